// Pick list geometry: the column formulas, the key table and the side bars of the title panel.
#include "menu/pick_layout.h"

#include <algorithm>

#include "screen/keyboard.h"

namespace quire {
namespace {

// Rounds up for a of 0 or more: CeilDiv(34, 3) is 36 / 3 = 12.
int CeilDiv(int a, int b) {
  return (a + b - 1) / b;
}

// The list is centred about row 14, then nudged as a whole: 6 items start on row 11 instead of 12,
// and 16 items get r0 = 14 - 8 + 1 = 7 and end on row 23.
PickLayout OneColumn(int n, int w) {
  PickLayout layout{.count = n, .columns = 1};
  layout.x[0] = 41 - w / 2;
  layout.h1 = n;
  layout.r0 = 14 - n / 2;
  if (n < 7) --layout.r0;
  if (n == 16) ++layout.r0;
  return layout;
}

// Column 1 takes the odd item: 17 items split into 9 and 8. Past 30 items h1 is 16 and r0 would
// drop to 6; the extra row keeps it at 7, where 30 items have it.
PickLayout TwoColumns(int n, int w) {
  PickLayout layout{.count = n, .columns = 2};
  layout.h1 = n / 2;
  if (n - layout.h1 > layout.h1) ++layout.h1;
  layout.x[0] = 21 - w / 2;
  layout.x[1] = 61 - w / 2;
  layout.r0 = 14 - layout.h1 / 2;
  if (n > 30) ++layout.r0;
  return layout;
}

PickLayout ThreeColumns(int n, int w) {
  PickLayout layout{.count = n, .columns = 3};
  layout.h1 = CeilDiv(n, 3);
  // What column 1 leaves is halved with the odd item in column 2, so no column is longer than the
  // one before it: 35 items give h1 = 12, k = 12 + 12 = 24 and 11 items in column 3.
  layout.k = layout.h1 + CeilDiv(n - layout.h1, 2);
  layout.x[0] = 17 - w / 2;
  layout.x[1] = 41 - w / 2;
  layout.x[2] = 65 - w / 2;
  layout.r0 = 14 - layout.h1 / 2;
  return layout;
}

// Left and Right jump between columns on the same row where there is one.
int SidewaysTwoColumns(const PickLayout& l, int s) {
  // The clamp serves a shorter second column: with 17 items h1 is 9, and item 9 goes to 17, not
  // 18.
  return s > l.h1 ? s - l.h1 : std::min(s + l.h1, l.count);
}

// Column 1 wraps round to column 3, clamped to the last item: with 35 items, 12 + 24 = 36 becomes
// 35.
int LeftThreeColumns(const PickLayout& l, int s) {
  if (s <= l.h1) return std::min(s + l.k, l.count);
  if (s <= l.k) return s - l.h1;
  return s - l.k + l.h1;
}

int RightThreeColumns(const PickLayout& l, int s) {
  if (s <= l.h1) return s + l.h1;
  if (s <= l.k) return std::min(s - l.h1 + l.k, l.count);
  return s - l.k;
}

int Sideways(const PickLayout& l, int s, bool right) {
  switch (l.columns) {
    case 2:
      return SidewaysTwoColumns(l, s);
    case 3:
      return right ? RightThreeColumns(l, s) : LeftThreeColumns(l, s);
    default:
      return s;
  }
}

// Runs of shade characters that make up one bar.
struct BarRun {
  uint8_t character;
  int count;
};

struct BarStyle {
  int lastStyle;  // the highest MenuStyle that uses these bars
  std::array<BarRun, 4> left;
  std::array<BarRun, 4> right;
};

constexpr uint8_t kLight = 176, kMedium = 177, kDark = 178, kFull = 219;

// ShadeBars takes the first entry that fits, so lastStyle must rise from entry to entry. Runs left
// out have count 0 and add nothing; the others must total 20 on the left and 19 on the right, as
// 11 + 5 + 3 + 1 and 1 + 3 + 5 + 10 do.
constexpr std::array<BarStyle, 5> kBarStyles = {{
    {10,
     {{{kLight, 11}, {kMedium, 5}, {kDark, 3}, {kFull, 1}}},
     {{{kFull, 1}, {kDark, 3}, {kMedium, 5}, {kLight, 10}}}},
    {20, {{{kLight, 20}}}, {{{kLight, 19}}}},
    {30, {{{kMedium, 20}}}, {{{kMedium, 19}}}},
    {40, {{{kDark, 20}}}, {{{kDark, 19}}}},
    {255, {{{kFull, 20}}}, {{{kFull, 19}}}},
}};

std::string BarText(const std::array<BarRun, 4>& runs) {
  std::string text;
  for (const BarRun& run : runs)
    text.append(static_cast<size_t>(run.count), run.character);
  return text;
}

}  // namespace

int PickColumns(int n) {
  return n <= 16 ? 1 : n <= 32 ? 2 : 3;
}

PickLayout ComputePickLayout(int n, int titleWidth) {
  switch (PickColumns(n)) {
    case 1:
      return OneColumn(n, titleWidth);
    case 2:
      return TwoColumns(n, titleWidth);
    default:
      return ThreeColumns(n, titleWidth);
  }
}

ItemPlace ItemPosition(const PickLayout& layout, int item) {
  if (item <= layout.h1) return {layout.x[0], layout.r0 + item};
  // k stays 0 with two columns, so without the test of columns their second column would be placed
  // at x[2].
  if (layout.columns == 2 || item <= layout.k) return {layout.x[1], layout.r0 + item - layout.h1};
  return {layout.x[2], layout.r0 + item - layout.k};
}

int LastItemRow(const PickLayout& layout) {
  return layout.r0 + layout.h1;
}

PickLayout FitToScreen(PickLayout layout, int screenRows, int topRow) {
  // With 56 items r0 is 5 and the last row 24; on 24 rows r0 becomes 4 if topRow is at most 4, and
  // the first item, now on row 5, is still below topRow.
  if (LastItemRow(layout) >= screenRows && layout.r0 > topRow) --layout.r0;
  return layout;
}

// Expects item in 1..count. Up and Down follow the numbering, so they run from the foot of one
// column to the head of the next and wrap at both ends.
int MoveSelection(const PickLayout& layout, int item, uint8_t scanCode) {
  switch (scanCode) {
    case scan::kHome:
      return 1;
    case scan::kEnd:
      return layout.count;
    case scan::kUp:
      return item == 1 ? layout.count : item - 1;
    case scan::kDown:
      return item == layout.count ? 1 : item + 1;
    case scan::kLeft:
      return Sideways(layout, item, false);
    case scan::kRight:
      return Sideways(layout, item, true);
    default:
      return item;
  }
}

SideBars ShadeBars(int menuStyle) {
  const BarStyle* chosen = &kBarStyles.back();
  for (const BarStyle& style : kBarStyles) {
    if (menuStyle <= style.lastStyle) {
      chosen = &style;
      break;
    }
  }
  return {BarText(chosen->left), BarText(chosen->right)};
}

}  // namespace quire
