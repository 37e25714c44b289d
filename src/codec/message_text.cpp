#include "codec/message_text.h"

#include <cstdint>
#include <cstdio>

#include "codec/cp437.h"

namespace quire {
namespace {

// C1 controls, the line and paragraph separators, and the bidirectional controls (embeddings,
// overrides, isolates and marks), which would reorder what a terminal shows around them.
bool ShownAsCodePoint(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

std::string ShownInMessage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto [length, codePoint] = DecodeUtf8Sequence(text);
    if (length == 0 || codePoint < 0x20 || codePoint == 0x7F) {
      AppendEscape(out, "\\x%02X", static_cast<uint8_t>(text[0]));
      text.remove_prefix(1);
      continue;
    }
    if (ShownAsCodePoint(codePoint)) {
      AppendEscape(out, "U+%04X", static_cast<unsigned>(codePoint));
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace quire
