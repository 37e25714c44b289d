/*
 * Makes text fit to show inside a message. ShownInMessage decodes one sequence at a time with
 * DecodeUtf8, copies printable ones as they are and replaces control characters and undecodable
 * bytes with visible escapes.
 */
#include "platform/message_text.h"

#include <cstdint>
#include <cstdio>

namespace quire {
namespace {

// Length of the valid UTF-8 sequence at the start of `text` and its code point; 0 when the first
// byte does not start one.
int DecodeUtf8(std::string_view text, char32_t& codePoint) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  int length = 0;
  char32_t value = 0;
  // The smallest value that needs this length. Overlong forms fall below it: C0 AF would decode to
  // 2Fh, under 80h, and is refused.
  char32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which would otherwise read past the end of a sequence that is cut
  // short.
  if (text.size() < static_cast<size_t>(length)) return 0;
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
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
    char32_t codePoint = 0;
    const int length = DecodeUtf8(text, codePoint);
    if (length == 0 || codePoint < 0x20 || codePoint == 0x7F) {
      AppendEscape(out, "\\x%02X", static_cast<uint8_t>(text[0]));
      // Just one byte is dropped, so decoding starts afresh at the next: FF 41 is shown as \xFF
      // followed by A.
      text.remove_prefix(1);
      continue;
    }
    // These are valid UTF-8 but act as controls or line breaks, so they are shown by code point:
    // C2 85 becomes U+0085.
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
