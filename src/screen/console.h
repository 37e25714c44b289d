// The console: the one screen of ScreenColumns × ScreenRows cells (80 columns for a book) that
// direct writes and console output share, seen through a window with a cursor and a text
// attribute, plus the keyboard and the clock. The console is the only writer of its cells. It
// presents them to the terminal whenever the program waits (for a key, a key test that finds
// none, a delay), never while it is busy. A wide character takes two cells, its lead and its
// right half; a write over either half turns the other one into a blank of its attribute.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "terminal/screen_clusters.h"
#include "terminal/terminal.h"

namespace quire {

class Console {
 public:
  explicit Console(Terminal& terminal, int columns = kScreenColumns);

  // The screen model: cells row by row, 1-based absolute coordinates.
  int ScreenColumns() const { return columns_; }
  int ScreenRows() const { return rows_; }
  bool InScreen(int column, int row) const;
  // The cell at (column, row); only for coordinates inside the screen.
  const ScreenCell& Cell(int column, int row) const;
  const std::vector<ScreenCell>& Cells() const { return cells_; }
  // The only writes of the cells: one cell, or cells from (column, row) on along its row. What
  // falls outside the screen is left out, and so is half of a wide character whose other half
  // is neither written nor kept: it becomes a blank of its attribute.
  void PutCell(int column, int row, ScreenCell cell);
  void PutCells(int column, int row, std::span<const ScreenCell> cells);
  // The clusters that glyph cells number, and how wide ambiguous characters are.
  ScreenClusters& Clusters() { return *clusters_; }
  const ScreenClusters& Clusters() const { return *clusters_; }
  unicode::AmbiguousWidth Ambiguous() const { return ambiguous_; }

  // Text modes: 3 (80 columns, colour) or 7 (monochrome); the terminal decides which one the
  // screen is in. SetTextMode resets the window to the whole screen.
  int VideoMode() const;
  void SetTextMode(int mode, bool tall);
  bool HasColour() const { return terminal_.HasColour(); }

  void SetConsoleWindow(int x1, int y1, int x2, int y2);
  void ClearConsoleWindow();
  void InsertConsoleLine();
  void DeleteConsoleLine();
  void ConsoleGoto(int column, int row);  // relative to the window; outside it ignored
  int ConsoleColumn() const { return cursorColumn_ - windowX1_ + 1; }
  int ConsoleRow() const { return cursorRow_ - windowY1_ + 1; }
  void ConsoleWrite(std::string_view text);
  uint8_t ConsoleAttribute = 0x07;

  // The cursor as the video hardware keeps it: absolute position and shape, (0, 0) hidden.
  void PlaceCursor(int column, int row);
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  void SetCursorShape(int top, int bottom);
  int CursorTop() const { return cursorTop_; }
  int CursorBottom() const { return cursorBottom_; }

  // Bit 7 of the attribute: blink (true) or bright background (false).
  void SetBlink(bool blink) { blink_ = blink; }
  bool Blink() const { return blink_; }

  bool KeyWaiting();
  // The next keyboard character, waiting for one; an extended key gives 0, then its scan code.
  uint8_t ReadConsoleChar();
  // The next key, or a click of the mouse (for the waiting places that take clicks; every other
  // wait drops them).
  InputEvent ReadKeyOrClick();
  void DelayMs(int ms);
  uint64_t NowMs() { return terminal_.NowMs(); }

  // Shows the cells on the terminal now.
  void Flush();
  // Called after the terminal changed its height (the cells already have the new size).
  void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
  // Called when the reader asks to end while the terminal is too small to show the screen; it
  // does not return.
  void SetEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }
  Terminal& terminal() { return terminal_; }

 private:
  void TakeResize();
  KeyPress NextKey();
  InputEvent NextInput(bool clicks);
  void ScrollWindowRows(int fromRow, int lines);
  void NewLine();
  ScreenCell& At(int column, int row) {
    return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
  }
  void MendPairs(int row, int first, int last);

  Terminal& terminal_;
  std::vector<ScreenCell> cells_;
  std::shared_ptr<ScreenClusters> clusters_;
  unicode::AmbiguousWidth ambiguous_;
  bool mayHoldGlyphs_ = false;  // a cell that is not Plain() was written since the last look
  int columns_;
  int rows_;
  int windowX1_ = 1, windowY1_ = 1, windowX2_, windowY2_;
  int cursorColumn_ = 1, cursorRow_ = 1;
  int cursorTop_ = 6, cursorBottom_ = 7;
  bool blink_ = true;
  std::vector<KeyPress> pendingKeys_;  // keys taken from the terminal by KeyWaiting
  bool pendingScan_ = false;
  uint8_t scanCode_ = 0;
  std::function<void()> resizeHandler_;
  std::function<void()> endHandler_;
  bool endPending_ = false;
};

}  // namespace quire
