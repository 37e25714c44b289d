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

// Byte 0 stays out of the loop because its glyph is a space, and a space leads back to 0x20, so
// the round trip cannot hold for it. Code points without a byte, U+0000 among them, give nullopt
// rather than a substitute.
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
  // An acs of 0 means that the alternate set has nothing for the byte and only ascii can be used,
  // as for é, which becomes e. Single and double lines share one entry: 0xDA and 0xC9 both give l.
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

// Every fault a sequence can have, beside the valid forms of each length and the limits.
TEST(Utf8, SequencesDecodeOrAreRefused) {
  // A length of 0 means refused, and codePoint is then not compared.
  struct Case {
    std::string_view bytes;
    int length;
    char32_t codePoint;
  };
  for (const Case c : {
           Case{"A", 1, U'A'},
           Case{"\xC3\xA9x", 2, U'\u00E9'},
           Case{"\xE2\x94\x80", 3, U'\u2500'},
           Case{"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
           Case{"\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
           Case{"\x80", 0, 0},              // a continuation byte first
           Case{"\xC0\x80", 0, 0},          // overlong NUL
           Case{"\xE0\x80\xAF", 0, 0},      // overlong "/"
           Case{"\xED\xA0\x80", 0, 0},      // a surrogate
           Case{"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
           Case{"\xF5\x80\x80\x80", 0, 0},  // a byte that begins nothing
           Case{"\xE2\x94", 0, 0},          // cut off by the end
           Case{"\xE2\x28\xA1", 0, 0},      // a missing continuation
           Case{"", 0, 0},
       }) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const Utf8Sequence sequence = DecodeUtf8Sequence(c.bytes);
    EXPECT_EQ(sequence.length, c.length);
    if (c.length > 0) {
      EXPECT_EQ(sequence.codePoint, c.codePoint);
      std::string encoded;
      AppendUtf8(encoded, c.codePoint);
      // Only the decoded sequence is compared: the first case but one has an x after é, so length
      // 2 cuts it off.
      EXPECT_EQ(encoded, c.bytes.substr(0, static_cast<size_t>(c.length))) << "and back";
    }
  }
  // The length is told from the lead byte alone, so 0xE2 gives 3 although decoding E2 94 by itself
  // gives 0.
  EXPECT_EQ(Utf8SequenceLength(0xE2), 3) << "the length a cut-off sequence would have";
}

}  // namespace
}  // namespace quire
