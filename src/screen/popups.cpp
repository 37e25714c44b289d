// Popups save the cells under their box (and its shadow) and the cursor, and give both back when
// they close, most recent first.
#include "screen/popups.h"

#include <algorithm>

namespace quire {

// Picks the cursor's top line to pair with the bottom line ShowCursor chooses: 12 with 13 on a
// mono display, 6 with 7 on a colour one.
void Popups::InitPopups() {
  NormalCursorTop = output_.DetectDisplay() == Display::kMono ? 12 : 6;
  ShadowAttribute = MakeAttribute(3, 0);
}

// Cells are stored row by row, width + 2 to a row: x1 = 5, x2 = 8 stores columns 4 to 9. Positions
// off the screen are filled with default cells, so every row keeps the same length.
std::vector<ScreenCell> Popups::SaveRect(int x1, int y1, int x2, int y2) const {
  const int width = (x2 - x1 + 1) & 0xFF;
  std::vector<ScreenCell> cells;
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1 - 1; col <= x1 + width; ++col)
      cells.push_back(console_.InScreen(col, row) ? console_.Cell(col, row) : ScreenCell{});
  }
  return cells;
}

void Popups::RestoreRect(int x1, int y1, int x2, int y2, const std::vector<ScreenCell>& cells) {
  // Must match the width in SaveRect, 8-bit wrap included, or the row offsets below would drift.
  const int width = (x2 - x1 + 1) & 0xFF;
  const size_t saved = static_cast<size_t>(width) + 2;
  const std::span<const ScreenCell> all(cells);
  for (int row = y1; row <= y2; ++row) {
    const size_t index = static_cast<size_t>(row - y1) * saved;
    // A list too short for the rectangle ends the restore at its first incomplete row.
    if (index + saved > all.size()) break;
    const std::span<const ScreenCell> line = all.subspan(index, saved);
    // The cells beside the rectangle come back only as the other half of a character in it.
    const bool left = width > 0 && line[1].width == 0 && line[0].width == 2;
    // line[0] is column x1 - 1, so line[width] is the last cell inside the rectangle.
    const bool right = width > 0 && line[width].width == 2 && line[saved - 1].width == 0;
    const size_t first = left ? 0 : 1;
    // For width 4 this writes 4 cells from x1, 5 when one edge splits a wide character, and 6 when
    // both do.
    console_.PutCells(
        x1 - 1 + static_cast<int>(first), row,
        line.subspan(first, static_cast<size_t>(width) + (right ? 1 : 0) + 1 - first));
  }
}

void Popups::ReadCell(int column, int row, uint8_t& attribute, uint8_t& character) const {
  const ScreenCell cell =
      console_.InScreen(column, row) ? console_.Cell(column, row) : ScreenCell{};
  attribute = cell.attr;
  character = cell.ch;
}

uint8_t Popups::CharAt(int column, int row) const {
  uint8_t attribute = 0, character = 0;
  ReadCell(column, row, attribute, character);
  return character;
}

void Popups::ReadCursor(int& column, int& row, int& top, int& bottom) const {
  column = console_.CursorColumn();
  row = console_.CursorRow();
  top = console_.CursorTop() & 0x0F;
  bottom = console_.CursorBottom() & 0x0F;
}

void Popups::ShowCursor() {
  SetCursorShape(NormalCursorTop, output_.DetectDisplay() == Display::kMono ? 13 : 7);
}

bool Popups::OpenPopup(int x1, int y1, int x2, int y2, int fore, int back, int style) {
  if (count_ == kMaxPopups) return false;
  // A box reaching past the screen is cut at its edge, so that closing restores all it drew.
  x2 = std::min(x2, console_.ScreenColumns());
  y2 = std::min(y2, console_.ScreenRows());
  // The shadow falls in column x1 - 1, so a box at column 1 gets none, whatever its style.
  const bool shadowed = style >= 5 && style <= 9 && x1 > 1;
  auto area = std::make_unique<SavedArea>();
  area->x1 = shadowed ? x1 - 1 : x1;
  area->y1 = y1;
  area->x2 = x2;
  area->y2 = shadowed ? y2 + 1 : y2;
  // Cells and cursor must be saved before anything is drawn, with the area already widened for the
  // shadow.
  area->cells = SaveRect(area->x1, area->y1, area->x2, area->y2);
  ReadCursor(area->cursorColumn, area->cursorRow, area->cursorTop, area->cursorBottom);
  stack_[count_++] = std::move(area);

  // Styles 5 to 9 use frames 0 to 4, so style 7 draws frame 2.
  output_.FramedPanel(x1, y1, x2, y2, fore, back, style >= 5 && style <= 9 ? style - 5 : style);
  if (shadowed) {
    auto shade = [&](int col, int row) { output_.Recolour(col, row, ShadowAttribute); };
    // The left column takes the corner at y2 + 1, and the bottom run starts at x1. Recolour skips
    // a shadow row below the screen.
    for (int row = y1 + 1; row <= y2 + 1; ++row)
      shade(x1 - 1, row);
    for (int col = x1; col <= x2 - 1; ++col)
      shade(col, y2 + 1);
  }
  return true;
}

// Does nothing when no popup is open.
void Popups::ClosePopup() {
  if (count_ == 0) return;
  std::unique_ptr<SavedArea> area = std::move(stack_[--count_]);
  RestoreRect(area->x1, area->y1, area->x2, area->y2, area->cells);
  PlaceCursor(area->cursorColumn, area->cursorRow);
  SetCursorShape(area->cursorTop, area->cursorBottom);
}

}  // namespace quire
