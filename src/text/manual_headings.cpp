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

bool StartsAsManualPage(std::string_view bytes, TextEncoding encoding) {
  bool afterBlank = true;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const ShownLine line = ShowTextLine(bytes.substr(0, end), encoding);
    if (afterBlank && IsHeadingShaped(line.chars)) return HeadingText(line.chars) == U"NAME";
    afterBlank = IsBlankLine(line.chars);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return false;
}

}  // namespace quire::text
