#include "authoring/text_source.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <stdexcept>
#include <utility>

#include "authoring/book_encoding.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "codec/cp437.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

namespace {

constexpr int kNarrowest = 20;  // the fewest columns a deeply indented paragraph is filled to
constexpr size_t kLongestSectionLine = 255;

constexpr size_t kStretch = size_t{1} << 16;  // bytes of a line decoded at a time

// A piece of a line (up to a form feed) as stored bytes, and its indent.
struct StoredPiece {
  std::string bytes;
  size_t indent = 0;  // blanks it begins with, tabs expanded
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

// The number of characters the bytes hold.
size_t CharCount(std::string_view bytes, bool utf8) {
  if (!utf8) return bytes.size();
  return static_cast<size_t>(std::count_if(
      bytes.begin(), bytes.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

// Where a stretch of at most kStretch bytes from `at` ends: at the start of a character (in
// valid UTF-8 at most three bytes back).
size_t StretchEnd(std::string_view bytes, size_t at, bool utf8) {
  size_t end = std::min(at + kStretch, bytes.size());
  while (utf8 && end < bytes.size() && (static_cast<uint8_t>(bytes[end]) & 0xC0) == 0x80)
    --end;
  return end;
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

  // One line of the file; each form feed in it ends a piece and is a page break. `column` is the
  // character a piece begins with, counted from 0.
  void Take(const FileLine& line) {
    const std::string_view b = line.bytes;
    size_t from = 0, column = 0;
    for (size_t ff = b.find('\f'); ff != std::string_view::npos; ff = b.find('\f', from)) {
      if (ff > from) Piece(line, column, b.substr(from, ff - from));
      Flush();
      writer_.MayCut();
      writer_.PageBreak(line.line);
      column += CharCount(b.substr(from, ff - from), utf8_) + 1;
      from = ff + 1;
    }
    if (from < b.size() || from == 0) Piece(line, column, b.substr(from));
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
  // The stored bytes of a piece that begins at `column`, decoded a stretch at a time, so that a
  // long line never stands in memory as characters all at once. Tabs are expanded from the
  // piece's start.
  StoredPiece Stored(int line, size_t column, std::string_view bytes) {
    StoredPiece piece;
    bool leading = true;
    size_t expanded = 0;
    for (size_t at = 0; at < bytes.size();) {
      const size_t end = StretchEnd(bytes, at, utf8_);
      const std::u32string text = ExpandTabs(Chars(bytes.substr(at, end - at), utf8_), expanded);
      if (leading) piece.indent += Indent(text);
      leading = leading && Indent(text) == text.size();
      piece.bytes += writer_.Bytes(text, line, static_cast<int>(column + expanded) + 1);
      expanded += text.size();
      at = end;
    }
    return piece;
  }

  // A line is blank when its stored text is (blanks of other widths included).
  void Piece(const FileLine& line, size_t from, std::string_view source) {
    const StoredPiece piece = Stored(line.line, from, source);
    const std::string& bytes = piece.bytes;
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
                      static_cast<int>(from + piece.indent) + 1);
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
      firstIndent_ = hangingIndent_ = piece.indent;
      pending_ = {bytes, line.line};
      return;
    }
    if (!reflower_) {
      hangingIndent_ = piece.indent;
      StartReflow();
    }
    std::vector<SourceWord> done;
    reflower_->Add(bytes, line.line, done);
    Write(done);
  }

  void StartReflow() {
    reflower_.emplace(Columns(firstIndent_), Columns(hangingIndent_), BookWriter::kPageBreak,
                      writer_.IsUtf8());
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
  writer.UseEncoding(ChosenEncoding(source, options.encoding, true));
  const std::optional<std::string> composed = Composed(source, writer.Encoding(), true);
  if (composed) source = *composed;
  writer.NameTitle(options.name);
  TextCompiler compiler(options, writer, ReadsAsUtf8(source, writer));
  FileLines lines(source);
  for (auto line = lines.Next(); line && !writer.Report().Stopped(); line = lines.Next())
    compiler.Take(*line);
  compiler.Flush();
}

}  // namespace quire::authoring
