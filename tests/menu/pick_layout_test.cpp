// The cursor keys of the pick list in each layout, and the shaded bars of each menu style range.
#include "menu/pick_layout.h"

#include <gtest/gtest.h>

#include "screen/keyboard.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::Glyphs;

// Items count from 1. The count selects the layout, from and to are the highlighted items before
// and after the key.
struct MoveCase {
  int count;
  int from;
  uint8_t key;
  int to;
};

class PickMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(PickMoves, KeyMovesHighlight) {
  const MoveCase& c = GetParam();
  // The second argument stays at 10, so the differences between the cases come from the count
  // alone.
  const PickLayout layout = ComputePickLayout(c.count, 10);
  // The key is converted to int for the message, since a uint8_t would be printed as a character.
  EXPECT_EQ(MoveSelection(layout, c.from, c.key), c.to)
      << "N = " << c.count << ", from " << c.from << ", scan code " << int(c.key);
}

// A sideways move adds or subtracts the height of the columns it passes. With 17 items, Right from
// 3 gives 3 + 9 = 12, and from 9 it gives 18, capped at 17. With 34 items the columns hold 1 to
// 12, 13 to 23 and 24 to 34. Right from 12 gives 12 + 12 = 24, which is already the top of the
// third column because the second is one shorter. Right from 34 gives 34 - 23 = 11, and Left from
// 12 gives 35, capped at 34.
INSTANTIATE_TEST_SUITE_P(AllLayouts, PickMoves,
                         ::testing::Values(
                             // One column: Up and Down wrap, Left and Right do nothing.
                             MoveCase{6, 4, scan::kHome, 1}, MoveCase{6, 2, scan::kEnd, 6},
                             MoveCase{6, 1, scan::kUp, 6}, MoveCase{6, 3, scan::kUp, 2},
                             MoveCase{6, 6, scan::kDown, 1}, MoveCase{6, 3, scan::kDown, 4},
                             MoveCase{6, 3, scan::kLeft, 3}, MoveCase{6, 3, scan::kRight, 3},
                             MoveCase{6, 3, scan::kPgDn, 3}, MoveCase{16, 16, scan::kDown, 1},
                             // Two columns of 9 and 8: sideways keys swap columns, capped at N.
                             MoveCase{17, 3, scan::kRight, 12}, MoveCase{17, 3, scan::kLeft, 12},
                             MoveCase{17, 12, scan::kRight, 3}, MoveCase{17, 12, scan::kLeft, 3},
                             MoveCase{17, 9, scan::kRight, 17}, MoveCase{17, 9, scan::kLeft, 17},
                             MoveCase{17, 17, scan::kDown, 1}, MoveCase{17, 1, scan::kUp, 17},
                             MoveCase{32, 16, scan::kRight, 32},
                             // Three columns, N = 34: h1 = 12, k = 23.
                             MoveCase{34, 12, scan::kRight, 24}, MoveCase{34, 1, scan::kRight, 13},
                             MoveCase{34, 13, scan::kRight, 24}, MoveCase{34, 23, scan::kRight, 34},
                             MoveCase{34, 24, scan::kRight, 1}, MoveCase{34, 34, scan::kRight, 11},
                             MoveCase{34, 1, scan::kLeft, 24}, MoveCase{34, 12, scan::kLeft, 34},
                             MoveCase{34, 13, scan::kLeft, 1}, MoveCase{34, 24, scan::kLeft, 13},
                             MoveCase{34, 34, scan::kLeft, 23}, MoveCase{34, 34, scan::kEnd, 34},
                             MoveCase{56, 56, scan::kDown, 1}, MoveCase{56, 19, scan::kRight, 38}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                           const MoveCase& c = info.param;
                           // GoogleTest wants unique names of letters, digits and underscores,
                           // such as N17_RightFrom3. A key not listed in this chain is named PgDn,
                           // so a case with a new key needs its own branch here.
                           const char* key = c.key == scan::kHome    ? "Home"
                                             : c.key == scan::kEnd   ? "End"
                                             : c.key == scan::kUp    ? "Up"
                                             : c.key == scan::kDown  ? "Down"
                                             : c.key == scan::kLeft  ? "Left"
                                             : c.key == scan::kRight ? "Right"
                                                                     : "PgDn";
                           return "N" + std::to_string(c.count) + "_" + key + "From" +
                                  std::to_string(c.from);
                         });

// Only 55 and 56 titles reach row 24, the bottom row of a 24-row screen: they move up one row
// when the frame's top (row 1) or the title panel (down to row T + 2) leaves the row above free.
TEST(PickLayout, TitlesOnTheBottomRowMoveUpWhereTheTopLeavesRoom) {
  struct Case {
    int count, rows, topRow;
    int firstRow, lastRow;  // of column 1 after fitting
  };
  const Case cases[] = {
      {56, 24, 1, 5, 23}, {56, 24, 4, 5, 23}, {55, 24, 3, 5, 23},
      {56, 24, 5, 6, 24},  // three headings: the panel ends on row 5, the titles stay
      {56, 25, 1, 6, 24}, {56, 43, 1, 6, 24},  // taller screens keep the rows they always had
      {54, 24, 1, 6, 23}, {32, 24, 1, 8, 23}, {16, 24, 1, 8, 23},
      {2, 24, 1, 13, 14},
  };
  for (const Case& c : cases) {
    const PickLayout layout = FitToScreen(ComputePickLayout(c.count, 10), c.rows, c.topRow);
    const std::string name = "N = " + std::to_string(c.count) + ", " + std::to_string(c.rows) +
                             " rows, top row " + std::to_string(c.topRow);
    EXPECT_EQ(ItemPosition(layout, 1).row, c.firstRow) << name;
    EXPECT_EQ(ItemPosition(layout, layout.h1).row, c.lastRow) << name;
    EXPECT_EQ(LastItemRow(layout), c.lastRow) << name;
    EXPECT_LE(ItemPosition(layout, layout.count).row, c.lastRow) << name;
  }
}

// The left bar has 20 glyphs and the right one 19, which leaves 41 of the 80 columns for the panel
// between them.
TEST(ShadeBars, EachStyleRangeHasItsBars) {
  // The right bar mirrors the left one but has 10 light glyphs at its outer edge instead of 11.
  const std::string graded = "░░░░░░░░░░░▒▒▒▒▒▓▓▓█", gradedRight = "█▓▓▓▒▒▒▒▒░░░░░░░░░░";
  struct Case {
    int style;
    std::string left, right;
  };
  // The styles stand at the edges of the ranges: 10 and 11, 20 and 21, 40 and 41 each fall on two
  // sides of a change. Of the step to the dark shade only the upper side, 31, is listed.
  const Case cases[] = {
      {0, graded, gradedRight},
      {10, graded, gradedRight},
      {11, "░░░░░░░░░░░░░░░░░░░░", "░░░░░░░░░░░░░░░░░░░"},
      {20, "░░░░░░░░░░░░░░░░░░░░", "░░░░░░░░░░░░░░░░░░░"},
      {21, "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒", "▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒"},
      {31, "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓", "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓"},
      {40, "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓", "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓"},
      {41, "████████████████████", "███████████████████"},
      {255, "████████████████████", "███████████████████"},
  };
  for (const Case& c : cases) {
    const SideBars bars = ShadeBars(c.style);
    // The style goes into the message because the loop would otherwise not tell which row of the
    // table failed.
    EXPECT_EQ(Glyphs(bars.left), c.left) << "style " << c.style;
    EXPECT_EQ(Glyphs(bars.right), c.right) << "style " << c.style;
  }
}

}  // namespace
}  // namespace quire
