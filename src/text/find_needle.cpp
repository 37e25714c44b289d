/*
 * Builds the bytes to search for from the typed key, then sets from those bytes and the encoding
 * which document bytes make a raw match doubtful.
 */
#include "text/find_needle.h"

#include <algorithm>

#include "codec/cp437.h"

namespace quire::text {
namespace {

char Raised(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsControlByte(char c) {
  return static_cast<uint8_t>(c) < 0x20 || c == 0x7F;
}

}  // namespace

FindNeedle::FindNeedle(std::string_view key, TextEncoding encoding) {
  for (const char c : key) {
    const auto byte = static_cast<uint8_t>(c);
    // In UTF-8 such a byte is sought as the glyph it stands for: 80h, a C with cedilla, becomes
    // C3h 87h. Other bytes go in singly, with a..z raised.
    if (encoding == TextEncoding::Utf8 && (byte >= 0x80 || IsControlByte(c))) {
      AppendUtf8(bytes_, Cp437Glyph(byte));
    } else {
      bytes_ += Raised(c);
    }
  }
  const bool controls = std::any_of(bytes_.begin(), bytes_.end(), IsControlByte);
  unsure_.tabs = controls || bytes_.find(' ') != std::string::npos;
  unsure_.crBeforeLf = controls;
  if (encoding == TextEncoding::Utf8) {
    const bool plain = std::none_of(bytes_.begin(), bytes_.end(),
                                    [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    unsure_.high = !plain || bytes_.find('?') != std::string::npos;
    unsure_.c1 = true;
  }
}

}  // namespace quire::text
