// Popup windows and the cursor: rectangles saved and restored, single cells read, the cursor's
// place and shape, and a stack of at most ten framed boxes that close in reverse order leaving
// the screen and the cursor as they were.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "screen/screen_output.h"

namespace quire {

// What lay under one open popup, as SaveRect keeps it.
struct SavedArea {
  std::vector<ScreenCell> cells;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int cursorColumn = 1, cursorRow = 1;
  int cursorTop = 0, cursorBottom = 0;
};

inline constexpr int kMaxPopups = 10;

class Popups {
 public:
  Popups(Console& console, ScreenOutput& output) : console_(console), output_(output) {}

  void InitPopups();

  // The cells of a rectangle, each row with the cell beside it at both ends, so that a wide
  // character cut by an edge comes back whole: RestoreRect puts back the rectangle and, where a
  // saved wide character reaches past an edge, its other half.
  std::vector<ScreenCell> SaveRect(int x1, int y1, int x2, int y2) const;
  void RestoreRect(int x1, int y1, int x2, int y2, const std::vector<ScreenCell>& cells);
  void ReadCell(int column, int row, uint8_t& attribute, uint8_t& character) const;
  uint8_t CharAt(int column, int row) const;

  void CursorTo(int column, int row) { console_.ConsoleGoto(column, row); }
  int CursorX() const { return console_.ConsoleColumn(); }
  int CursorY() const { return console_.ConsoleRow(); }
  void ReadCursor(int& column, int& row, int& top, int& bottom) const;
  void PlaceCursor(int column, int row) { console_.PlaceCursor(column, row); }
  void SetCursorShape(int top, int bottom) { console_.SetCursorShape(top, bottom); }
  void ShowCursor();
  void HideCursor() { SetCursorShape(0, 0); }

  // Saves what lies under the box and draws it, with a shadow for styles 5 to 9. Returns false
  // and changes nothing when ten popups are already open.
  bool OpenPopup(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void ClosePopup();
  int PopupCount() const { return count_; }

  int NormalCursorTop = 6;
  uint8_t ShadowAttribute = 0x03;

 private:
  Console& console_;
  ScreenOutput& output_;
  std::array<std::unique_ptr<SavedArea>, kMaxPopups> stack_;
  int count_ = 0;
};

}  // namespace quire
