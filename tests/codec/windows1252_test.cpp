#include "codec/windows1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

TEST(Windows1252, GlyphsOfTheBytesLatin1LacksAndOfLatin1) {
  EXPECT_EQ(Windows1252Glyph(0x80), U'\u20AC');
  EXPECT_EQ(Windows1252Glyph(0x93), U'\u201C');
  EXPECT_EQ(Windows1252Glyph(0x9F), U'\u0178');
  EXPECT_EQ(Windows1252Glyph(0x81), U'\uFFFD');
  EXPECT_EQ(Windows1252Glyph(0xE9), U'\u00E9');
  EXPECT_EQ(Windows1252Glyph('a'), U'a');
}

TEST(Windows1252, ToldFromCodePage437ByTheLettersAndTheFrames) {
  struct Case {
    std::string text;
    bool windows1252;
  };
  const std::vector<Case> cases = {
      {"caf\xe9 au lait, M\xfcller, na\xefve", true},
      {"\x93quoted\x94 \x96 dash, 10\x80", true},  // punctuation alone is not between letters
      {"caf\x82 au lait", true},                   // 82h after a letter, but the word ends there
      {"M\x81ller", false},                        // code page 437's ü: undefined in 1252
      {"gr\x94\xe1"
       "e",
       false},  // 94h is a quote in 1252, ö in 437
      {"\xc9\xcd\xcd\xbb frame \xc8\xcd\xcd\xbc", false},
      {"plain ASCII", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadsAsWindows1252(c.text), c.windows1252) << c.text;
}

}  // namespace
}  // namespace quire
