// The optimal parse of a text line into characters and fragment codes: the fewest stored bytes
// the fragment table allows, found by dynamic programming from the line's end. The leading
// "-C-" or "[X...]" prefix is stored as it stands, since the page view reads it from the stored
// bytes, and no fragment may hold the page-break character, whose mark must stay visible.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quire {

class LineCompressor {
 public:
  explicit LineCompressor(uint8_t pageBreakChar);

  // The stored bytes of a text line holding no byte 7Fh to FEh.
  std::string Compress(std::string_view text) const;

 private:
  std::array<std::vector<uint8_t>, 256> byFirstChar_;  // fragment codes by their first character
};

}  // namespace quire
