// The vector newline count and search, against a byte-by-byte count at every length and alignment.
#include "text/newline_count.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quire::text {
namespace {

std::string RandomBytes(size_t n, std::mt19937& random, int newlineShare) {
  std::string bytes(n, '\0');
  for (char& c : bytes) {
    const int r = static_cast<int>(random() % 100);
    // The share is a percentage, but the random branch can yield a newline too, about once in 256
    // bytes. A share of 0 therefore still gives a few newlines, and 100 gives nothing else.
    c = r < newlineShare ? '\n' : static_cast<char>(random() % 256);
  }
  return bytes;
}

TEST(NewlineCount, AgreesWithACountByteByByte) {
  std::mt19937 random(7);
  for (const int share : {0, 2, 50, 100}) {
    const std::string bytes = RandomBytes(5000, random, share);
    for (size_t start = 0; start < 20; ++start) {
      // The lengths lie on and around multiples of 16 and 64, where whole vectors give way to
      // leftover bytes. The largest start and length reach 19 + 4980 = 4999, so substr cuts no
      // piece short of the 5000 bytes.
      for (const size_t length : {0, 1, 15, 16, 17, 63, 64, 65, 200, 4000, 4980}) {
        const std::string_view piece = std::string_view(bytes).substr(start, length);
        const auto expected = static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
        EXPECT_EQ(CountNewlines(piece), expected) << share << " " << start << "+" << length;
      }
    }
  }
  // More than 255 newlines in one counter lane before it is summed.
  EXPECT_EQ(CountNewlines(std::string(100000, '\n')), 100000u);
}

TEST(NewlineCount, FindsTheKthNewline) {
  std::mt19937 random(11);
  const std::string bytes = RandomBytes(3000, random, 5);
  for (size_t start = 0; start < 17; ++start) {
    const std::string_view piece = std::string_view(bytes).substr(start);
    std::vector<size_t> at;
    for (size_t i = 0; i < piece.size(); ++i) {
      if (piece[i] == '\n') at.push_back(i);
    }
    // k counts from 1, and the position is relative to the piece, not to bytes. Asking for newline
    // 0, or for one more than there are, gives npos.
    for (size_t k = 1; k <= at.size(); ++k)
      ASSERT_EQ(NthNewline(piece, k), at[k - 1]) << start << " " << k;
    EXPECT_EQ(NthNewline(piece, at.size() + 1), std::string_view::npos);
    EXPECT_EQ(NthNewline(piece, 0), std::string_view::npos);
  }
}

}  // namespace
}  // namespace quire::text
