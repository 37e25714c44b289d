// The optimal parse of a text line into characters and fragment codes: the fewest stored bytes
// the fragment table allows, found by dynamic programming from the line's end. The leading
// "-C-" or "[X...]" prefix is stored as it stands, since the page view reads it from the stored
// bytes, and no fragment may hold the page-break character, whose mark must stay visible.
#pragma once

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
  // A fragment that a compressed line may use: its code and its text, at least 2 characters.
  struct Candidate {
    uint8_t code;
    uint8_t length;
    char chars[6];
  };
  // Whether a text that begins with the candidate's first two characters goes on with the rest.
  static bool Matches(const Candidate& c, std::string_view text);
  static size_t Pair(uint8_t first, uint8_t second) { return size_t{first} << 8 | second; }
  // The candidates by their first two characters, each pair's in the order of their codes, and
  // where each pair's begin: those of pair p are [pairStart_[p], pairStart_[p + 1]).
  std::vector<Candidate> candidates_;
  std::vector<uint8_t> pairStart_;
};

}  // namespace quire
