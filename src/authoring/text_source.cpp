#include "authoring/text_source.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <stdexcept>
#include <utility>

#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "codec/cp437.h"

namespace quire::authoring {

namespace {

constexpr int kNarrowest = 20;  // the fewest columns a deeply indented paragraph is filled to
constexpr size_t kLongestSectionLine = 255;

struct TextLine {
  int line;
  std::string_view bytes;  // as in the file, CR of a CR LF taken off
  std::u32string chars;    // decoded, tabs not yet expanded
};

// UTF-8 when every line is; else every byte as its code page 437 character, with one warning at
// the first malformed sequence.
bool ReadsAsUtf8(std::string_view source, BookWriter& writer) {
  const std::optional<TextPlace> malformed = FirstMalformedUtf8(source);
  if (malformed) {
    writer.Warn(malformed->line, malformed->column,
                "the text is not valid UTF-8; it is read byte for byte as code page 437");
  }
  return !malformed;
}

std::u32string Chars(std::string_view bytes, bool utf8) {
  if (utf8) {
    SourceReport valid;  // the whole text is known to be valid
    return DecodeUtf8(0, bytes, valid).chars;
  }
  std::u32string chars;
  for (const char b : bytes) {
    const auto byte = static_cast<uint8_t>(b);
    const bool control = byte == '\t' || byte == '\f' || byte == '\r';
    chars.push_back(control ? byte : Cp437Glyph(byte));
  }
  return chars;
}

size_t Indent(std::u32string_view chars) {
  const size_t first = chars.find_first_not_of(U' ');
  return first == std::u32string_view::npos ? chars.size() : first;
}

class TextCompiler {
 public:
  TextCompiler(const AuthoringOptions& options, BookWriter& writer, bool utf8)
      : options_(options), writer_(writer), utf8_(utf8) {
    if (options.sectionPattern.empty()) return;
    try {
      pattern_.emplace(options.sectionPattern);
    } catch (const std::regex_error&) {
      throw std::invalid_argument("--sections: " + options.sectionPattern +
                                  " is not a regular expression");
    }
  }

  // One line of the file; each form feed in it ends a piece and is a page break.
  void Take(const FileLine& file) {
    const TextLine line{file.line, file.bytes, Chars(file.bytes, utf8_)};
    const std::u32string& c = line.chars;
    size_t from = 0;
    for (size_t ff = c.find(U'\f'); ff != std::u32string::npos; ff = c.find(U'\f', from)) {
      if (ff > from) Piece(line, from, c.substr(from, ff - from));
      Flush();
      writer_.MayCut();
      writer_.PageBreak(line.line);
      from = ff + 1;
    }
    if (from < c.size() || from == 0) Piece(line, from, c.substr(from));
  }

  // The paragraph's last lines.
  void Flush() {
    if (std::exchange(paragraphLines_, 0) == 0) return;
    if (!reflower_) StartReflow();
    std::vector<SourceWord> done;
    reflower_->Finish(done);
    Write(done);
    reflower_.reset();
    written_ = 0;
  }

 private:
  // A line is blank when its stored text is (blanks of other widths included).
  void Piece(const TextLine& line, size_t from, const std::u32string& chars) {
    const std::u32string text = ExpandTabs(chars);
    const std::string bytes = writer_.Bytes(text, line.line, static_cast<int>(from) + 1);
    const size_t first = bytes.find_first_not_of(' ');
    if (first == std::string::npos) {
      Flush();
      writer_.MayCut();
      writer_.Line(line.line, std::string());
      return;
    }
    if (pattern_ && IsSectionLine(line.bytes)) {
      Flush();
      const size_t last = bytes.find_last_not_of(' ');
      writer_.Heading(1, bytes.substr(first, last + 1 - first), line.line,
                      static_cast<int>(from + Indent(text)) + 1);
      writer_.Line(line.line, bytes);
      return;
    }
    if (options_.verbatim) {
      Flush();
      writer_.MayCut();
      writer_.Line(line.line, bytes);
      return;
    }
    // The paragraph is reflowed as it is read: its first line after the first indent, the others
    // after the second, which is known once the second line is here.
    if (paragraphLines_++ == 0) {
      firstIndent_ = hangingIndent_ = Indent(text);
      pending_ = {bytes, line.line};
      return;
    }
    if (!reflower_) {
      hangingIndent_ = Indent(text);
      StartReflow();
    }
    std::vector<SourceWord> done;
    reflower_->Add(bytes, line.line, done);
    Write(done);
  }

  void StartReflow() {
    reflower_.emplace(Columns(firstIndent_), Columns(hangingIndent_), BookWriter::kPageBreak);
    std::vector<SourceWord> done;
    reflower_->Add(pending_.text, pending_.line, done);
    pending_ = {};
    Write(done);
  }

  // Lines of the paragraph, the first of them after the first indent.
  void Write(const std::vector<SourceWord>& lines) {
    for (const SourceWord& line : lines) {
      const bool first = written_++ == 0;
      if (first) writer_.MayCut();
      writer_.Line(line.line, std::string(first ? firstIndent_ : hangingIndent_, ' ') + line.text);
    }
  }

  // Only a line that fits in a book line is tried: a heading is short, and the regex engine
  // recurses once per character, so a very long line could exhaust the stack.
  bool IsSectionLine(std::string_view bytes) const {
    return bytes.size() <= kLongestSectionLine &&
           std::regex_search(bytes.begin(), bytes.end(), *pattern_);
  }

  int Columns(size_t indent) const {
    return std::max(kNarrowest, writer_.Width() - static_cast<int>(indent));
  }

  const AuthoringOptions& options_;
  BookWriter& writer_;
  bool utf8_;
  std::optional<std::regex> pattern_;
  int paragraphLines_ = 0;
  size_t firstIndent_ = 0, hangingIndent_ = 0;
  SourceWord pending_;  // the first line of the paragraph, until the second tells its indent
  std::optional<Reflower> reflower_;
  size_t written_ = 0;  // lines of the paragraph written
};

}  // namespace

CompiledBook CompileText(std::string_view source, const AuthoringOptions& options) {
  BookWriter writer(options);
  WriteText(source, options, writer);
  return writer.Finish();
}

// Line by line, so that a limit stops the work where it is crossed.
void WriteText(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  writer.NameTitle(options.name);
  TextCompiler compiler(options, writer, ReadsAsUtf8(source, writer));
  FileLines lines(source);
  for (auto line = lines.Next(); line && !writer.Report().Stopped(); line = lines.Next())
    compiler.Take(*line);
  compiler.Flush();
}

}  // namespace quire::authoring
