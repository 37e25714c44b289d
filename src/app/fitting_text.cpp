#include "app/fitting_text.h"

#include <optional>
#include <string_view>

#include "codec/cp437.h"

namespace quire {
namespace {

// The SGR parameter of an attribute code that switches emphasis on; none for one that switches
// it off.
std::optional<std::string_view> Emphasis(uint8_t code) {
  if (code == code::kBoldOn) return "1";
  if (code == code::kItalicOn) return "3";
  if (code == code::kUnderlineOn) return "4";
  return std::nullopt;
}

// One line as the page view shows it, with its width in columns: the margin (not before a
// picture), the prefix hidden, page-break marks left out; emphasis as it is switched, each
// code replacing the one before, and nothing switched on past the line's end.
class ShownLine {
 public:
  ShownLine(const Document& document, const DecodedLine& line, bool utf8) : utf8_(utf8) {
    if (line.kind != LineKind::Picture)
      Characters(std::string(static_cast<size_t>(document.Margin()), ' '));
    std::string_view text = line.text;
    if (line.kind != LineKind::Picture) text.remove_prefix(ReadLinePrefix(text).length);
    const std::optional<uint8_t> pageBreak = document.PageBreakChar();
    for (const char c : text) {
      const auto byte = static_cast<uint8_t>(c);
      if (line.kind != LineKind::Picture && IsAttributeCode(byte)) {
        Switch(Emphasis(byte));
      } else if (byte != pageBreak) {
        Characters(std::string_view(&c, 1));
      }
    }
    Switch(std::nullopt);
  }
  const std::string& Bytes() const { return bytes_; }
  int Width() const { return width_; }

 private:
  void Characters(std::string_view cp437) {
    for (const char c : cp437) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte >= 0x20 && byte < 0x7F) {
        bytes_ += c;
      } else if (utf8_) {
        AppendUtf8(bytes_, Cp437Glyph(byte));
      } else {
        bytes_ += Cp437Narrow(byte).ascii;
      }
      ++width_;
    }
  }
  void Switch(std::optional<std::string_view> emphasis) {
    if (on_) bytes_ += "\x1b[0m";
    on_ = emphasis.has_value();
    if (on_) bytes_ += "\x1b[" + std::string(*emphasis) + "m";
  }

  bool utf8_;
  bool on_ = false;
  int width_ = 0;
  std::string bytes_;
};

}  // namespace

std::optional<std::string> FittingText(Document& document, int lines, int columns, bool utf8) {
  if (columns < 1) return std::nullopt;
  const int rows = lines - 1;
  if (document.IndexTo(rows + 1, [] { return false; })) return std::nullopt;
  std::string text;
  int used = 0;
  for (LineNumber n = 1; n <= document.LineCount(); ++n) {
    const ShownLine shown(document, document.LineText(n, true), utf8);
    used += shown.Width() == 0 ? 1 : (shown.Width() + columns - 1) / columns;
    if (used > rows) return std::nullopt;
    text += shown.Bytes() + "\n";
  }
  return text;
}

}  // namespace quire
