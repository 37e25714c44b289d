#include "text/manual_headings.h"

namespace quire::text {

bool IsHeadingShaped(std::u32string_view chars) {
  if (chars.empty() || chars[0] == ' ') return false;
  bool letter = false;
  for (const char32_t c : chars) {
    if (c >= 'A' && c <= 'Z') {
      letter = true;
    } else if (!(c >= '0' && c <= '9') && c != ' ' && c != '-') {
      return false;
    }
  }
  return letter;
}

bool IsBlankLine(std::u32string_view chars) {
  return chars.find_first_not_of(U' ') == std::u32string_view::npos;
}

std::u32string_view HeadingText(std::u32string_view chars) {
  const size_t last = chars.find_last_not_of(U' ');
  return chars.substr(0, last == std::u32string_view::npos ? 0 : last + 1);
}

// Only a line that begins with a capital (bold by overstrike too) or an escape sequence can be a
// heading, and one of blanks, tabs and a CR alone is blank: the other lines are not shown, so
// that a long text without headings is passed over at once.
bool StartsAsManualPage(std::string_view bytes, TextEncoding encoding) {
  bool afterBlank = true;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    const char first = line.empty() ? ' ' : line.front();
    if ((first >= 'A' && first <= 'Z') || first == '\x1B') {
      const ShownLine shown = ShowTextLine(line, encoding);
      if (afterBlank && IsHeadingShaped(shown.chars)) return HeadingText(shown.chars) == U"NAME";
      afterBlank = IsBlankLine(shown.chars);
    } else {
      afterBlank = line.find_first_not_of(" \t\r") == std::string_view::npos;
    }
  }
  return false;
}

}  // namespace quire::text
