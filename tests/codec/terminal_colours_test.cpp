/*
 * Checks how a PC text attribute byte, foreground in the low four bits and background in the high
 * four, becomes what a terminal cell shows at each colour depth. TerminalColour is tested on
 * single colours, LookOf on whole attributes, where its second argument decides whether bit 7
 * belongs to the background or means blinking. A sweep over all 256 attributes then ties the
 * colours to the hidden flag on the three coloured depths, and the monochrome test compares whole
 * CellLook values. The tests share no state, so their order does not matter.
 */
#include "codec/terminal_colours.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

TEST(TerminalColours, PcColoursOnEachDepth) {
  // PC order: black blue green cyan red magenta brown grey, then the bright forms.
  const int full[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  // The PC keeps blue in bit 0 and red in bit 2, the terminal the other way round, so 1 becomes 4
  // and 3 (cyan) becomes 6; the bright half adds 8 to the same order.
  const int sixteen[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(TerminalColour(pc, ColourDepth::kFull), full[pc]) << pc;
    EXPECT_EQ(TerminalColour(pc, ColourDepth::kSixteen), sixteen[pc]) << pc;
    // Eight colours have no bright half: light red, 12, is masked to 4 and gives plain red, 1.
    EXPECT_EQ(TerminalColour(pc, ColourDepth::kEight), sixteen[pc & 7]) << pc;
  }
}

TEST(TerminalColours, BitSevenBrightensTheBackgroundOrBlinks) {
  // CEh is yellow (14) on background 12. When bit 7 means blinking, the background keeps three
  // bits, 4, which is plain red.
  CellLook bright = LookOf(0xCE, false, ColourDepth::kSixteen);
  EXPECT_EQ(bright.bg, 9);  // light red
  EXPECT_EQ(bright.fg, 11);
  EXPECT_FALSE(bright.blink);
  CellLook blinking = LookOf(0xCE, true, ColourDepth::kSixteen);
  EXPECT_EQ(blinking.bg, 1);
  EXPECT_TRUE(blinking.blink);
}

TEST(TerminalColours, EightColoursShowBrightForegroundsAsBold) {
  // Foreground 14 folds to 6, terminal colour 3, and bold carries the brightness that the fold
  // drops.
  CellLook yellow = LookOf(0x1E, false, ColourDepth::kEight);
  EXPECT_EQ(yellow.fg, 3);
  EXPECT_EQ(yellow.bg, 4);
  EXPECT_TRUE(yellow.bold);
  EXPECT_FALSE(LookOf(0x17, false, ColourDepth::kEight).bold);
  // Dark grey on black is still seen; black on black is not.
  EXPECT_FALSE(LookOf(0x08, false, ColourDepth::kEight).hidden);
  // Masking alone would turn foreground 8 into black on black, so light grey stands in for it.
  EXPECT_EQ(LookOf(0x08, false, ColourDepth::kEight).fg, 7);
  EXPECT_TRUE(LookOf(0x00, false, ColourDepth::kEight).hidden);
  EXPECT_FALSE(LookOf(0x80, false, ColourDepth::kSixteen).hidden);
  EXPECT_TRUE(LookOf(0x88, false, ColourDepth::kSixteen).hidden);
  EXPECT_TRUE(LookOf(0x11, false, ColourDepth::kFull).hidden);
}

// Every attribute of every colour scheme is among these: two different PC colours never become
// one colour of the terminal.
TEST(TerminalColours, DifferentPcColoursStayApartOnEveryDepth) {
  for (ColourDepth depth : {ColourDepth::kEight, ColourDepth::kSixteen, ColourDepth::kFull}) {
    for (bool blink : {false, true}) {
      for (int attr = 0; attr < 256; ++attr) {
        const int fore = attr & 15;
        const int back = blink ? (attr >> 4) & 7 : attr >> 4;
        CellLook look = LookOf(static_cast<uint8_t>(attr), blink, depth);
        // Holds in both directions. 19h on eight colours would fold to blue on blue, so one side
        // has to move, while 11h has to stay equal.
        EXPECT_EQ(look.fg == look.bg, fore == back)
            << "attribute " << attr << " depth " << int(depth) << " blink " << blink;
        EXPECT_EQ(look.hidden, fore == back) << "attribute " << attr;
      }
    }
  }
  // Black on dark grey, the status bars of two schemes, on 8 colours: black on light grey.
  CellLook bar = LookOf(0x80, false, ColourDepth::kEight);
  EXPECT_EQ(bar.fg, 0);
  EXPECT_EQ(bar.bg, 7);
}

TEST(TerminalColours, MonochromeLooksLikeTheMonochromeAdapter) {
  struct Case {
    uint8_t attr;
    bool blink;
    CellLook look;
  };
  // Colours are not set here, so the expected look keeps the defaults of CellLook for them.
  auto look = [](bool bold, bool underline, bool reverse, bool blink, bool hidden) {
    CellLook l;
    l.bold = bold;
    l.underline = underline;
    l.reverse = reverse;
    l.blink = blink;
    l.hidden = hidden;
    return l;
  };
  // Underline comes from foreground 1 and reverse from 70h, not from just any background: 1Fh is
  // merely bold. Bit 7 has no effect unless it means blinking, as the two 87h cases show.
  for (const Case& c : {Case{0x07, false, look(false, false, false, false, false)},
                        Case{0x0F, false, look(true, false, false, false, false)},
                        Case{0x01, false, look(false, true, false, false, false)},
                        Case{0x09, false, look(true, true, false, false, false)},
                        Case{0x70, false, look(false, false, true, false, false)},
                        Case{0xF0, true, look(false, false, true, true, false)},
                        Case{0x87, true, look(false, false, false, true, false)},
                        Case{0x87, false, look(false, false, false, false, false)},
                        Case{0x00, false, look(false, false, false, false, true)},
                        Case{0x1F, false, look(true, false, false, false, false)}}) {
    // The cast prints the attribute as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(LookOf(c.attr, c.blink, ColourDepth::kNone), c.look) << int(c.attr);
  }
}

}  // namespace
}  // namespace quire
