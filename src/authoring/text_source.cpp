#include "authoring/text_source.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <stdexcept>

#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "authoring/text_encoding.h"
#include "codec/cp437.h"

namespace quire::authoring {

namespace {

constexpr int kNarrowest = 20;  // the fewest columns a deeply indented paragraph is filled to
constexpr size_t kLongestSectionLine = 255;

struct TextLine {
  int line;
  std::string bytes;     // as in the file, CR of a CR LF taken off
  std::u32string chars;  // decoded, tabs not yet expanded
};

std::vector<TextLine> SplitLines(std::string_view source) {
  std::vector<TextLine> lines;
  for (FileLine& l : SplitFileLines(source))
    lines.push_back({l.line, std::move(l.bytes), {}});
  return lines;
}

// UTF-8 when every line is; else every byte as its code page 437 character, with one warning at
// the first malformed sequence.
void Decode(std::vector<TextLine>& lines, BookWriter& writer) {
  SourceReport utf8;
  for (TextLine& l : lines) {
    l.chars = DecodeUtf8(l.line, l.bytes, utf8).chars;
    if (utf8.HasErrors()) break;
  }
  try {
    utf8.Finish();
    return;
  } catch (const SourceErrors& e) {
    const SourceMessage& first = e.Messages().front();
    writer.Warn(first.line, first.column,
                "the text is not valid UTF-8; it is read byte for byte as code page 437");
  }
  for (TextLine& l : lines) {
    l.chars.clear();
    for (const char b : l.bytes) {
      const auto byte = static_cast<uint8_t>(b);
      const bool control = byte == '\t' || byte == '\f' || byte == '\r';
      l.chars.push_back(control ? byte : Cp437Glyph(byte));
    }
  }
}

size_t Indent(std::u32string_view chars) {
  const size_t first = chars.find_first_not_of(U' ');
  return first == std::u32string_view::npos ? chars.size() : first;
}

class TextCompiler {
 public:
  TextCompiler(const AuthoringOptions& options, BookWriter& writer)
      : options_(options), writer_(writer) {
    if (options.sectionPattern.empty()) return;
    try {
      pattern_.emplace(options.sectionPattern);
    } catch (const std::regex_error&) {
      throw std::invalid_argument("--sections: " + options.sectionPattern +
                                  " is not a regular expression");
    }
  }

  void Compile(const std::vector<TextLine>& lines) {
    for (const TextLine& line : lines)
      Take(line);
    Flush();
  }

 private:
  // One line of the file; each form feed in it ends a piece and is a page break.
  void Take(const TextLine& line) {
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
    if (paragraphLines_ == 0) firstIndent_ = Indent(text);
    if (paragraphLines_ <= 1) hangingIndent_ = Indent(text);
    ++paragraphLines_;
    AppendWords(paragraph_, bytes, line.line);
  }

  // Only a line that fits in a book line is tried: a heading is short, and the regex engine
  // recurses once per character, so a very long line could exhaust the stack.
  bool IsSectionLine(const std::string& bytes) const {
    return bytes.size() <= kLongestSectionLine && std::regex_search(bytes, *pattern_);
  }

  // The paragraph reflowed: its first line after the first indent, the others after the second.
  void Flush() {
    paragraphLines_ = 0;
    if (paragraph_.empty()) return;
    writer_.MayCut();
    const bool utf8 = writer_.IsUtf8();
    const SourceWord first =
        Reflow(paragraph_, Columns(firstIndent_), BookWriter::kPageBreak, utf8)[0];
    writer_.Line(first.line, std::string(firstIndent_, ' ') + first.text);
    const std::vector<SourceWord> rest(
        paragraph_.begin() + static_cast<ptrdiff_t>(Words(first.text)), paragraph_.end());
    for (const SourceWord& line :
         Reflow(rest, Columns(hangingIndent_), BookWriter::kPageBreak, utf8))
      writer_.Line(line.line, std::string(hangingIndent_, ' ') + line.text);
    paragraph_.clear();
  }

  int Columns(size_t indent) const {
    return std::max(kNarrowest, writer_.Width() - static_cast<int>(indent));
  }

  static size_t Words(const std::string& line) {
    size_t words = 0;
    for (size_t i = 0; i < line.size(); ++i)
      words += line[i] != ' ' && (i == 0 || line[i - 1] == ' ') ? 1 : 0;
    return words;
  }

  const AuthoringOptions& options_;
  BookWriter& writer_;
  std::optional<std::regex> pattern_;
  std::vector<SourceWord> paragraph_;
  int paragraphLines_ = 0;
  size_t firstIndent_ = 0, hangingIndent_ = 0;
};

}  // namespace

CompiledBook CompileText(std::string_view source, const AuthoringOptions& options) {
  BookWriter writer(options);
  WriteText(source, options, writer);
  return writer.Finish();
}

void WriteText(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  writer.UseEncoding(ChosenEncoding(source, options.encoding, true));
  const std::optional<std::string> composed = Composed(source, writer.Encoding(), true);
  if (composed) source = *composed;
  writer.NameTitle(options.name);
  std::vector<TextLine> lines = SplitLines(source);
  Decode(lines, writer);
  TextCompiler(options, writer).Compile(lines);
}

}  // namespace quire::authoring
