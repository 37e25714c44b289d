/*
 * Walks the text one UTF-8 sequence at a time and either copies it or writes an escape in its
 * place; each pass removes at least one byte, so the loop ends.
 */
#include "codec/message_text.h"

#include <cstdint>
#include <cstdio>

#include "codec/cp437.h"

namespace quire {
namespace {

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
      // Only one byte goes, so decoding resumes at the next: E2 41 gives \xE2 and then A.
      text.remove_prefix(1);
      continue;
    }
    if ((codePoint >= 0x80 && codePoint <= 0x9F) || codePoint == 0x2028 || codePoint == 0x2029) {
      AppendEscape(out, "U+%04X", static_cast<unsigned>(codePoint));
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace quire
