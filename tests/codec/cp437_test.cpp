#include "codec/cp437.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

TEST(Cp437, GlyphsOfThePcScreen) {
  struct Glyph {
    uint8_t byte;
    char32_t codePoint;
  };
  for (Glyph g : {Glyph{0x00, U' '}, Glyph{0x01, U'☺'}, Glyph{0x1F, U'▼'}, Glyph{0x41, U'A'},
                  Glyph{0x7F, U'⌂'}, Glyph{0x82, U'é'}, Glyph{0xB0, U'░'}, Glyph{0xC9, U'╔'},
                  Glyph{0xDB, U'█'}, Glyph{0xDF, U'▀'}, Glyph{0xE1, U'ß'}, Glyph{0xFE, U'■'},
                  Glyph{0xFF, U' '}}) {
    EXPECT_EQ(Cp437Glyph(g.byte), g.codePoint) << int(g.byte);
  }
}

TEST(Cp437, EveryGlyphLeadsBackToItsByte) {
  for (int b = 1; b < 255; ++b) {
    EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(static_cast<uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(Cp437FromUnicode(U' '), 0x20);
  EXPECT_EQ(Cp437FromUnicode(U'\u00A0'), 0xFF);
  EXPECT_EQ(Cp437FromUnicode(U'€'), std::nullopt);
  EXPECT_EQ(Cp437FromUnicode(0), std::nullopt);
}

TEST(Cp437, NarrowStandInsArePrintableAndLineDrawingUsesTheAlternateSet) {
  for (int b = 0; b < 256; ++b) {
    NarrowGlyph g = Cp437Narrow(static_cast<uint8_t>(b));
    EXPECT_TRUE(g.ascii >= ' ' && g.ascii <= '~') << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(g.ascii, b);
    }
  }
  struct Drawn {
    uint8_t byte;
    char acs;
    char ascii;
  };
  for (Drawn d :
       {Drawn{0xDA, 'l', '+'}, Drawn{0xC9, 'l', '+'}, Drawn{0xBF, 'k', '+'}, Drawn{0xD9, 'j', '+'},
        Drawn{0xC4, 'q', '-'}, Drawn{0xBA, 'x', '|'}, Drawn{0xC5, 'n', '+'}, Drawn{0xB0, 'h', '#'},
        Drawn{0xB1, 'a', '#'}, Drawn{0xDB, '0', '#'}, Drawn{0x18, '-', '^'}, Drawn{0x82, 0, 'e'},
        Drawn{0x00, 0, ' '}}) {
    EXPECT_EQ(Cp437Narrow(d.byte).acs, d.acs) << int(d.byte);
    EXPECT_EQ(Cp437Narrow(d.byte).ascii, d.ascii) << int(d.byte);
  }
}

}  // namespace
}  // namespace quire
