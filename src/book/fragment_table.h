// The fragment table: 128 word fragments of 0 to 6 characters, one for each fragment code 7Fh to
// FEh (entry c − 7Fh belongs to code c). The generator and the viewer share it; a book made with
// it can only be read with it, so it never changes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quire {

struct Fragment {
  uint8_t length;
  char chars[6];
  constexpr std::string_view Text() const { return std::string_view(chars, length); }
};

inline constexpr uint8_t kFirstFragmentCode = 0x7F;
inline constexpr uint8_t kLastFragmentCode = 0xFE;
constexpr bool IsFragmentCode(uint8_t b) { return b >= kFirstFragmentCode && b <= kLastFragmentCode; }

// The entries, chosen by a frequency analysis of English prose (docs/book-format.md).
inline constexpr std::array<Fragment, 128> FragmentTable = {{
    // filled in with the 128 entries
}};

inline std::string_view FragmentText(uint8_t code) {
  return FragmentTable[code - kFirstFragmentCode].Text();
}

}  // namespace quire
