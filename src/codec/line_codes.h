// The codes inside a line of text as every document gives it: the attribute codes that switch
// emphasis on and off, the other control bytes of the stored line format, the kinds of line and
// the prefixes that make them, a decoded line; and a text field as shown. A book's decoder makes
// them from its stored bytes; the viewer, find, printing and sending read them whatever the
// document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quire {

// Attribute codes inside text lines, and the other bytes the line format gives a meaning.
namespace code {
inline constexpr uint8_t kBoldOn = 0x06, kBoldOff = 0x05, kItalicOn = 0x10, kItalicOff = 0x11,
                         kUnderlineOn = 0x03, kUnderlineOff = 0x04, kTab = 0x09, kFormFeed = 0x0C,
                         kLineEnd = 0x0D, kLiteral = 0x01, kColourPicture = 0x1B,
                         kPlainPicture = 0x00;
}
constexpr bool IsAttributeCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kBoldOff || b == code::kItalicOn ||
         b == code::kItalicOff || b == code::kUnderlineOn || b == code::kUnderlineOff;
}
// The code that closes emphasis opened by the code `on`.
constexpr uint8_t OffCode(uint8_t on) {
  return on == code::kBoldOn     ? code::kBoldOff
         : on == code::kItalicOn ? code::kItalicOff
                                 : code::kUnderlineOff;
}

// What a line is. A text line that begins with "-C-" is a screen-only line: shown without these
// three characters, left out of printing and sending. One that begins with "[X" is a program
// line, a launcher entry whose tag, up to and including the first "]", is not shown.
enum class LineKind : uint8_t { Text, Picture, ScreenOnly, Program };

// The prefix a text line hides on screen and the kind it gives the line.
struct LinePrefix {
  LineKind kind = LineKind::Text;  // Text, ScreenOnly or Program
  size_t length = 0;               // characters of the prefix, 0 for a plain text line
};
// The one test for the hidden prefixes, on a text line's characters (after any literal marker):
// "-C-", or "[X" up to and including the first "]" after it (to the line's end when there is
// none). A 0Dh ends the line as the end of `text` does.
inline LinePrefix ReadLinePrefix(std::string_view text) {
  if (text.size() < 2 || (text[0] != '-' && text[0] != '[')) return {};
  if (text.starts_with("-C-")) return {LineKind::ScreenOnly, 3};
  if (!text.starts_with("[X")) return {};
  const size_t end = text.find_first_of("]\r", 2);
  if (end == std::string_view::npos) return {LineKind::Program, text.size()};
  return {LineKind::Program, text[end] == ']' ? end + 1 : end};
}

// The most characters a decoded line holds.
inline constexpr size_t kMaxLineText = 255;

// A decoded line: its text (at most kMaxLineText characters) and its kind.
struct DecodedLine {
  std::string text;
  LineKind kind = LineKind::Text;
};

// A text field as shown: without the blanks that pad it to its slot.
inline std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

}  // namespace quire
