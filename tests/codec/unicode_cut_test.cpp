// Letters and digits of every script, the punctuation a line does not break beside, the columns of
// a text, and cuts that keep whole clusters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/unicode.h"

namespace quire::unicode {
namespace {

TEST(UnicodeClasses, LettersDigitsAndPunctuation) {
  struct Case {
    char32_t c;
    bool letterOrDigit, opening, closing;
  };
  const std::vector<Case> cases = {
      {U'a', true, false, false},    {U'7', true, false, false},
      {0x0416, true, false, false},                                  // Ж
      {0x4E2D, true, false, false},                                  // 中
      {0x3007, true, false, false},                                  // 〇, a letter number
      {0x0661, true, false, false},                                  // Arabic-Indic digit one
      {0x00B9, false, false, false},                                 // ¹ is no digit
      {0x2603, false, false, false},                                 // ☃
      {U'(', false, true, false},    {0x300C, false, true, false},   // 「
      {0x201C, false, true, false},                                  // “
      {U')', false, false, true},    {0x3002, false, false, true},   // 。
      {0xFF0C, false, false, true},                                  // ，
      {0x201D, false, false, true},                                  // ”
      {U' ', false, false, false},   {0x0301, false, false, false},  // combining acute
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLetterOrDigit(c.c), c.letterOrDigit) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(IsOpeningPunctuation(c.c), c.opening) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(IsClosingPunctuation(c.c), c.closing) << std::hex << static_cast<uint32_t>(c.c);
  }
}

TEST(UnicodeCuts, WholeClustersWithinBytesAndColumns) {
  struct Case {
    std::string text;
    size_t maxBytes;
    int maxColumns;
    size_t kept;
  };
  const std::string zhe = "\xD0\x96", zhong = "\xE4\xB8\xAD";
  const std::vector<Case> cases = {
      {"abcdef", 4, 100, 4},
      {"abcdef", 100, 3, 3},
      {zhe + zhe + zhe, 5, 100, 4},      // not inside a letter
      {"a" + zhong + zhong, 100, 4, 4},  // a wide character past the columns stays out
      {"ab"
       "e\xCC\x81"
       "c",
       3, 100, 2},  // not between a letter and its accent
      {"ab"
       "e\xCC\x81"
       "c",
       5, 100, 5},
      {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"
       "x",
       7, 100, 0},  // a flag is one cluster
      {"a\xFF"
       "b",
       2, 100, 2},  // a byte that is not UTF-8 is a cluster
      {"", 10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeClusters(c.text, c.maxBytes, c.maxColumns, AmbiguousWidth::kNarrow), c.kept)
        << c.text;
  }
  EXPECT_EQ(TextWidth(zhe + zhong + "e\xCC\x81", AmbiguousWidth::kNarrow), 4);
  EXPECT_EQ(TextWidth(zhe + zhong, AmbiguousWidth::kWide), 4);
  EXPECT_EQ(TextWidth("", AmbiguousWidth::kNarrow), 0);
}

}  // namespace
}  // namespace quire::unicode
