// The section menu: its colours for each menu style and display, and what it does to the view.
#include "menu/section_menu.h"

#include <gtest/gtest.h>

#include "support/menu_rig.h"
#include "support/screen_text.h"

namespace quire::testing {
namespace {

// In an attribute byte the high four bits are the background and the low four the text, so 0x9F is
// text colour 15 on background 9.
struct ColourCase {
  int style;
  bool colour;
  uint8_t normal;
  uint8_t highlight;
  const char* barStart;  // the first glyph of the left side bar
  const char* barEnd;    // its last glyph
  int styleAfter;        // MenuStyle in the book after the menu opened
};

class MenuColoursByStyle : public ::testing::TestWithParam<ColourCase> {};

TEST_P(MenuColoursByStyle, MenuShowsTheSchemeOfItsStyle) {
  const ColourCase& c = GetParam();
  BookBuilder book = SectionBook(6, 10);
  // The book brings its own pair of menu colours in every case, but the pair 0x2E and 0x4F is
  // expected just for styles 51 and 1. The other styles must ignore it.
  book.MenuStyle(static_cast<uint8_t>(c.style)).MenuColours(0x2E, 0x4F).Heading("Contents");
  MenuRig m(book, 25, c.colour);
  m.OpenUntilWaiting("");
  const Console& con = m.console();
  EXPECT_EQ(AttrAt(con, 36, 11), c.highlight) << "the highlighted first title";
  EXPECT_EQ(AttrAt(con, 36, 12), c.normal) << "the second title";
  EXPECT_EQ(AttrAt(con, 5, 20), c.normal) << "the filled screen";
  EXPECT_EQ(AttrAt(con, 1, 20), c.normal) << "the frame";
  // The heading takes colour 14 on the background of the normal attribute: 0x9F gives 0x9E.
  EXPECT_EQ(AttrAt(con, 40, 2), MakeAttribute(14, c.normal >> 4)) << "the heading";
  EXPECT_EQ(GlyphRow(con, 1, 1, 1), c.barStart);
  // The left bar ends at column 20. Its first and last glyphs together tell a graded bar, which
  // goes from light to full, from one with a single shade.
  EXPECT_EQ(GlyphRow(con, 1, 20, 20), c.barEnd);
  // A style above 50 is replaced in the book itself, so after opening with 51 the book says 1. The
  // other styles stay as they were.
  EXPECT_EQ(m.rig.book.MenuStyle(), c.styleAfter);
  // Background colours from 8 up use the bit that otherwise means blinking, so 0x9F looks right
  // only with blinking off. The check is limited to colour displays.
  if (c.colour) {
    EXPECT_FALSE(con.Blink()) << "bright backgrounds are on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MenuColoursByStyle,
    ::testing::Values(
        // Style 0 is scheme 10 with graded bars; 50 the same scheme with full blocks.
        ColourCase{0, true, 0x9F, 0xF0, "░", "█", 0},
        ColourCase{50, true, 0x9F, 0xF0, "█", "█", 50},
        // Style 8: white on brown, black on yellow.
        ColourCase{8, true, 0x6F, 0xE0, "░", "█", 8},
        // Above 50: stored back as 1, the book's own menu colours with graded bars.
        ColourCase{51, true, 0x2E, 0x4F, "░", "█", 1}, ColourCase{1, true, 0x2E, 0x4F, "░", "█", 1},
        ColourCase{12, true, 0x07, 0x30, "░", "░", 12},
        ColourCase{23, true, 0x07, 0x40, "▒", "▒", 23},
        ColourCase{34, true, 0x4F, 0x30, "▓", "▓", 34},
        ColourCase{45, true, 0x2F, 0x02, "█", "█", 45},
        ColourCase{16, true, 0x02, 0x70, "░", "░", 16},
        ColourCase{17, true, 0x02, 0x20, "░", "░", 17},
        ColourCase{9, true, 0x9F, 0x0F, "░", "█", 9},
        // Monochrome: bright white on black, black on light grey, whatever the style.
        ColourCase{8, false, 0x0F, 0x70, "░", "█", 8},
        ColourCase{0, false, 0x0F, 0x70, "░", "█", 0}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
      // Styles 0 and 8 occur on both displays, so the display must be part of the name to keep it
      // unique.
      return "Style" + std::to_string(info.param.style) +
             (info.param.colour ? "OnColour" : "OnMonochrome");
    });

TEST(SectionMenu, AcceptMovesTheViewToTheSection) {
  MenuRig m(SectionBook(6, 10));
  m.rig.core.page.ShiftTo(2);
  m.Open("<Down><Down><Down><Enter>");
  EXPECT_EQ(m.rig.core.page.TopLine(), 10);
  EXPECT_EQ(m.rig.core.page.HOffset(), 2);
  // The shift is taken back so that the text can be read from column 1.
  m.rig.core.page.ShiftTo(0);
  m.rig.core.page.RedrawPage();
  EXPECT_EQ(RowText(m.console(), 2, 1, 9), "S4 line 1");
}

TEST(SectionMenu, AcceptingTheCurrentSectionGoesBackToItsStart) {
  MenuRig m(SectionBook(6, 10));
  m.menu.SelectedSection = 2;
  m.rig.core.page.MoveTo(6, BlockMove::kStays);
  m.Open("<Enter>");
  EXPECT_EQ(m.rig.core.page.TopLine(), 4);
}

TEST(SectionMenu, CancelKeepsTheViewAndRedraws) {
  MenuRig m(SectionBook(6, 10));
  m.rig.core.page.MoveTo(5, BlockMove::kStays);
  m.Open("<Down>C");
  EXPECT_EQ(m.rig.core.page.TopLine(), 5);
  EXPECT_EQ(m.menu.SelectedSection, 2) << "the last highlighted title is kept";
  const Console& c = m.console();
  EXPECT_EQ(RowText(c, 2, 1, 9), "S2 line 2") << ScreenDump(c);
  EXPECT_EQ(RowText(c, 25, 1, 4), " L: ");
  EXPECT_EQ(AttrAt(c, 1, 25), m.rig.core.Scheme().BarColour);
}

TEST(SectionMenu, OpensOnTheSectionLastHighlighted) {
  MenuRig m(SectionBook(6, 10));
  m.Open("<Down><Down><Enter>");
  m.OpenUntilWaiting("");
  // The list of six starts on row 11, so item 3 is on row 13.
  EXPECT_EQ(AttrAt(m.console(), 36, 13), 0xF0) << "item 3 highlighted";
  EXPECT_EQ(AttrAt(m.console(), 36, 11), 0x9F);
}

TEST(SectionMenu, BookWithoutSectionsOnlyRedraws) {
  MenuRig m(NumberedBook(40));
  m.rig.core.page.MoveTo(7, BlockMove::kStays);
  // No key is queued and the call still returns, so without sections the menu never waits for one.
  m.Open("");
  EXPECT_EQ(m.rig.core.page.TopLine(), 7);
  EXPECT_EQ(RowText(m.console(), 2, 1, 6), "Line 7");
}

TEST(SectionMenu, MarkedBlockFollowsTheJump) {
  MenuRig m(SectionBook(20, 10));
  m.rig.core.page.SwitchMarking();
  m.Open("<End><Enter>");
  EXPECT_EQ(m.rig.core.page.TopLine(), 58);
  EXPECT_EQ(m.rig.core.page.Block().BlockFirst, 23);
  EXPECT_EQ(m.rig.core.page.Block().BlockLast, 60);
}

}  // namespace
}  // namespace quire::testing
