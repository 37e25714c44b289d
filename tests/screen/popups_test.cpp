/*
 * Opens and closes popups over a screen filled with known cells and checks that closing gives back
 * what was there. A popup saves the cells it covers, its shadow's included, together with the
 * cursor, and closing takes the one opened last. Each test keeps a copy of the cells from before
 * the first popup and compares the whole screen with it, which also shows damage outside the
 * popup.
 */
#include "screen/popups.h"

#include <gtest/gtest.h>

#include "screen/screen.h"
#include "support/memory_terminal.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::AttributeRuns;
using testing::AttributesShow;
using testing::ScreenShows;
using testing::ShownRow;

class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.Start();
    // Letter and attribute both follow the row number, so no two rows are alike and a row restored
    // in the wrong place is noticed. Row 6 holds g in 06h, row 10 holds k in 0Ah.
    for (int row = 1; row <= 25; ++row) {
      screen.output.PutText(1, row, static_cast<uint8_t>(row), std::string(80, 'a' + row % 26));
    }
  }
  MemoryTerminal terminal{25};
  Screen screen{terminal};
  Popups& popups = screen.popups;
  Console& console = screen.console;
};

TEST_F(PopupsTest, OpenAndCloseGiveBackCellsAndCursor) {
  const std::vector<ScreenCell> before = console.Cells();
  // The cursor is moved and hidden before opening, so that both place and shape differ from what
  // the popup sets and must be restored.
  popups.CursorTo(5, 9);
  popups.HideCursor();
  ASSERT_TRUE(popups.OpenPopup(8, 6, 72, 20, 15, 1, 1));
  EXPECT_EQ(ShownRow(console, 6),
            "ggggggg ┌─────────────────────────────────────────────────────────────┐ gggggggg|");
  // Columns 8 to 72 are 65 cells, including the blank column on each side of the frame. The 07h
  // around them is the fill of row 7.
  EXPECT_EQ(AttributeRuns(console, 7), "07*7 1F*65 07*8");
  popups.CursorTo(40, 12);
  popups.ShowCursor();
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
  EXPECT_EQ(console.CursorColumn(), 5);
  EXPECT_EQ(console.CursorRow(), 9);
  EXPECT_EQ(console.CursorTop(), 0);
  EXPECT_EQ(console.CursorBottom(), 0);
  popups.ClosePopup();  // none open: harmless
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, ShadowStylesShadeTheLeftAndBottomEdges) {
  const std::vector<ScreenCell> before = console.Cells();
  ASSERT_TRUE(popups.OpenPopup(10, 5, 30, 9, 15, 1, 6));
  // Style 6 draws style 1; the shadow keeps the characters under it.
  EXPECT_TRUE(ScreenShows(
      console,
      {
          "fffffffff ┌─────────────────┐ ffffffffffffffffffffffffffffffffffffffffffffffffff|",
          "ggggggggg │                 │ gggggggggggggggggggggggggggggggggggggggggggggggggg|",
          "hhhhhhhhh │                 │ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh|",
          "iiiiiiiii │                 │ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii|",
          "jjjjjjjjj └─────────────────┘ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj|",
          "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk|",
      },
      5));
  // The shadow is the popup's area moved one column left and one row down. It therefore leaves out
  // the top row, shows as column 9 on rows 6 to 9, and covers columns 9 to 29 on row 10.
  EXPECT_TRUE(AttributesShow(console,
                             {
                                 "05*9 1F*21 05*50",
                                 "06*8 03*1 1F*21 06*50",
                                 "07*8 03*1 1F*21 07*50",
                                 "08*8 03*1 1F*21 08*50",
                                 "09*8 03*1 1F*21 09*50",
                                 "0A*8 03*21 0A*51",
                             },
                             5));
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);

  ASSERT_TRUE(popups.OpenPopup(1, 5, 20, 9, 15, 1, 7));  // at column 1: no shadow
  EXPECT_TRUE(ScreenShows(
      console,
      {
          " ╔════════════════╗ ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff|",
          " ║                ║ gggggggggggggggggggggggggggggggggggggggggggggggggggggggggggg|",
          " ║                ║ hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh|",
          " ║                ║ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii|",
          " ╚════════════════╝ jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj|",
      },
      5));
  // Without a column to the left the whole shadow is left out, the row below the popup included.
  // Style 7 draws the double frame of style 2.
  EXPECT_EQ(AttributeRuns(console, 10), "0A*80");
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, NestedPopupsCloseInReverseAndAnEleventhIsRefused) {
  const std::vector<ScreenCell> before = console.Cells();
  // Each popup lies one cell further right and down and overlaps the one before, so its saved
  // cells contain parts of earlier popups. Closing in reverse order is what brings the first
  // screen back.
  for (int i = 0; i < kMaxPopups; ++i)
    ASSERT_TRUE(popups.OpenPopup(2 + i, 2 + i, 40 + i, 12 + i, 7, 0, 6));
  const std::vector<ScreenCell> full = console.Cells();
  EXPECT_FALSE(popups.OpenPopup(1, 1, 80, 25, 7, 0, 1));
  // A refused popup must neither draw nor count. Otherwise the closes below would not match the
  // popups that were opened.
  EXPECT_EQ(console.Cells(), full);
  EXPECT_EQ(popups.PopupCount(), kMaxPopups);
  for (int i = 0; i < kMaxPopups; ++i)
    popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, PopupsReachingPastTheScreenAreClipped) {
  const std::vector<ScreenCell> before = console.Cells();
  // The right edge is five columns past the screen. Saving and restoring must cut it at the same
  // place, or cells would shift into the next row.
  ASSERT_TRUE(popups.OpenPopup(60, 20, 85, 25, 7, 0, 5));
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, CellsAndCursorShapes) {
  uint8_t attribute = 0, character = 0;
  // Both results are bytes of the same type, and the attribute comes first; swapping them would
  // still compile.
  popups.ReadCell(3, 4, attribute, character);
  EXPECT_EQ(attribute, 4);
  EXPECT_EQ(character, 'e');
  EXPECT_EQ(popups.CharAt(3, 4), 'e');
  popups.ShowCursor();
  EXPECT_EQ(console.CursorTop(), 6);
  EXPECT_EQ(console.CursorBottom(), 7);
}

}  // namespace
}  // namespace quire
