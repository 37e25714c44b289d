/*
 * Runs a find as a loop over text::Finder, whose results Next turns into the steps of a LineFind.
 * A sure hit comes as a byte offset, which TextLines::CharsBefore turns into a place among the
 * line's drawn characters. An unsure line goes to ShownMatch, which shows its bytes and looks for
 * the raised key there. The source and the lines are held by reference and must outlive the find.
 */
#include "document/text_find.h"

#include <algorithm>
#include <optional>
#include <string>

#include "codec/cp437.h"
#include "text/byte_source.h"
#include "text/display_rows.h"
#include "text/find_needle.h"
#include "text/finder.h"
#include "text/shown_line.h"

namespace quire {
namespace {

char32_t Raised(char32_t c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// The key's characters, as a line shown holds them, a..z raised.
std::u32string RaisedKey(std::string_view key) {
  std::u32string chars;
  for (const char c : key)
    chars.push_back(Raised(Cp437Glyph(static_cast<uint8_t>(c))));
  return chars;
}

class TextFind final : public LineFind {
 public:
  // Members are built in the order they are declared, so needle_ must stay declared before
  // finder_, which is given it. The needle is made for the encoding the lines have at this moment.
  TextFind(text::ByteSource& source, TextLines& lines, std::string_view key, uint64_t start,
           LineNumber startLine, uint64_t end)
      : source_(source),
        lines_(lines),
        needle_(key, lines.Encoding().encoding),
        finder_(source, needle_, start, static_cast<uint32_t>(startLine), end),
        key_(RaisedKey(key)),
        start_(start),
        end_(end) {}

  Step Next(const IndexStop& stop) override {
    for (;;) {
      const text::Finder::Result found = finder_.Next({UINT64_MAX, stop});
      const auto line = static_cast<LineNumber>(found.line);
      switch (found.kind) {
        case text::Finder::Result::Kind::Found:
          return {Step::Kind::Found, line, lines_.CharsBefore(found.lineStart, found.offset)};
        case text::Finder::Result::Kind::Unsure:
          // Without a match the break leaves only the switch, and the loop asks the finder for its
          // next result.
          if (const std::optional<size_t> at = ShownMatch(found.lineStart))
            return {Step::Kind::Found, line, *at};
          break;
        case text::Finder::Result::Kind::End:
          return {Step::Kind::End};
        case text::Finder::Result::Kind::Paused:
          return {Step::Kind::Stopped};
      }
    }
  }

  int Percent() const override {
    // The end is held to the source's present size, since end_ may lie past it. With start 100,
    // end 300 and the finder at 150, done is 50 of 200, so 25. A finder still before the start
    // gives 0.
    const uint64_t end = std::min(end_, source_.Size());
    if (end <= start_) return 100;
    const uint64_t done = std::min(finder_.Position(), end) - std::min(finder_.Position(), start_);
    return static_cast<int>(done * 100 / (end - start_));
  }

 private:
  // The key in the line's first piece as it is drawn; nothing when it is not there.
  std::optional<size_t> ShownMatch(uint64_t lineStart) {
    const uint64_t from =
        lineStart == 0 ? std::min<uint64_t>(lines_.Encoding().markBytes, source_.Size()) : 0;
    // One byte more than a full piece is read, so a line that goes on can be told from one that
    // just fills the piece.
    std::string bytes(text::kPieceBytes + 1, '\0');
    bytes.resize(source_.Read(lineStart + from, bytes));
    // Without a newline find gives npos, the largest size_t, and min then leaves the size as it
    // is.
    bytes.resize(std::min(bytes.size(), bytes.find('\n')));
    bytes.resize(text::PieceLength(bytes, lines_.Encoding().encoding));
    std::u32string chars = text::ShowTextLine(bytes, lines_.Encoding().encoding).chars;
    std::transform(chars.begin(), chars.end(), chars.begin(), Raised);
    const size_t at = chars.find(key_);
    if (at == std::u32string::npos) return std::nullopt;
    return at;
  }

  text::ByteSource& source_;
  TextLines& lines_;
  text::FindNeedle needle_;
  text::Finder finder_;
  std::u32string key_;
  uint64_t start_;
  uint64_t end_;
};

}  // namespace

std::unique_ptr<LineFind> MakeTextFind(text::ByteSource& source, TextLines& lines,
                                       std::string_view key, uint64_t start, LineNumber startLine,
                                       uint64_t end) {
  return std::make_unique<TextFind>(source, lines, key, start, startLine, end);
}

}  // namespace quire
