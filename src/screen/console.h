// The console: the one screen of ScreenColumns × ScreenRows cells (80 columns for a book, the
// terminal's width for a screen that spans it) that direct writes and console output share, seen
// through a window with a cursor and a text attribute, plus the keyboard and the clock. The console
// is the only writer of its cells. It presents them to the terminal whenever the program waits (for
// a key, a key test that finds none, a delay), never while it is busy.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "terminal/terminal.h"

namespace quire {

// The column count of a console that spans the terminal: its width follows the terminal's.
inline constexpr int kTerminalColumns = 0;

// How the waits for a key go on after a slice of the work done while the program waits: until a
// key, or also until `fd` (-1: none) is readable or timeoutMs (-1: no limit; 0: at once, when
// no key waits) have passed, when the next slice follows.
struct IdleWait {
  int fd = -1;
  int timeoutMs = -1;
};

class Console {
 public:
  explicit Console(Terminal& terminal, int columns = kScreenColumns);

  // The screen model: cells row by row, 1-based absolute coordinates.
  int ScreenColumns() const { return columns_; }
  bool SpansTerminal() const { return spans_; }
  int ScreenRows() const { return rows_; }
  bool InScreen(int column, int row) const;
  // The cell at (column, row); only for coordinates inside the screen.
  const ScreenCell& Cell(int column, int row) const;
  const std::vector<ScreenCell>& Cells() const { return cells_; }
  // The only writes of the cells: one cell, or cells from (column, row) on along its row. What
  // falls outside the screen is left out.
  void PutCell(int column, int row, ScreenCell cell);
  void PutCells(int column, int row, std::span<const ScreenCell> cells);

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
  // Called after the terminal changed its size (the cells already have the new size).
  void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }
  // Work done in slices while the program waits for a key, none while a key is there; empty for
  // none. It may change the cells, which are shown before the wait goes on.
  void SetIdleWork(std::function<IdleWait()> work) { idleWork_ = std::move(work); }
  // Called when the reader asks to end while the terminal is too small to show the screen; it
  // does not return.
  void SetEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }
  Terminal& terminal() { return terminal_; }

 private:
  void TakeResize();
  KeyPress NextKey();
  InputEvent NextInput(bool clicks);
  InputEvent WaitForInput();
  void ScrollWindowRows(int fromRow, int lines);
  void NewLine();

  Terminal& terminal_;
  std::vector<ScreenCell> cells_;
  bool spans_;  // the columns follow the terminal's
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
  std::function<IdleWait()> idleWork_;
  bool endPending_ = false;
};

}  // namespace quire
