// The geometry of the section pick list and its cursor keys. The titles stand in one column
// (up to 16), two (17 to 32) or three (33 and more); every column starts on the row below r0 and
// is placed by the common title width; the positions follow the screen's height only where a
// 24-row screen has no room for them (FitToScreen).
// Items are numbered from 1; column 1 holds items 1..h1, column 2 the next ones up to h1 * 2 or
// k, column 3 the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quire {

// Titles in three columns are cut to this width so that the columns do not touch.
inline constexpr int kThreeColumnTitleWidth = 22;
// The widest title one or two columns show.
inline constexpr int kTitleWidth = 40;
// The most titles one list shows: as many sections as a book's header holds.
inline constexpr int kMostPickItems = 56;

struct PickLayout {
  int count = 0;           // N, the number of items
  int columns = 1;         // 1 to 3
  std::array<int, 3> x{};  // first screen column of each column of titles
  int h1 = 0;              // items in column 1
  int k = 0;               // the last item of column 2 (three columns only)
  int r0 = 0;              // the row just above the first item of every column
};

struct ItemPlace {
  int column = 0;
  int row = 0;
};

// 1, 2 or 3 columns for n items.
int PickColumns(int n);
// The layout of n items of titleWidth characters; for three columns titleWidth must already be
// at most kThreeColumnTitleWidth.
PickLayout ComputePickLayout(int n, int titleWidth);
// Where item 1..count stands.
ItemPlace ItemPosition(const PickLayout& layout, int item);
// The row of the lowest item, the last of column 1 (no column is longer).
int LastItemRow(const PickLayout& layout);
// The layout on a screen of screenRows rows whose frame or title panel reaches down to topRow.
// Only a 24-row screen is short enough for the lowest items to stand on the bottom row, where the
// frame and the help line are: they move up one row when the top still leaves them room, else
// they keep their rows (and the help line gives way, see LastItemRow).
PickLayout FitToScreen(PickLayout layout, int screenRows, int topRow);
// The item that an extended key (Home, End, Up, Down, Left, Right) moves the highlight to from
// item; any other scan code leaves it where it is.
int MoveSelection(const PickLayout& layout, int item, uint8_t scanCode);

// The shaded bars left (20 characters) and right (19) of the title panel for a menu style.
struct SideBars {
  std::string left;
  std::string right;
};
SideBars ShadeBars(int menuStyle);

}  // namespace quire
