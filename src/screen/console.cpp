// The console keeps the one cell buffer of the screen, the window, the cursor and the text
// attribute. Scrolls inside a full-width window are also told to the terminal as a hint, so that
// it can use its own scrolling when it presents the cells.
#include "screen/console.h"

#include <algorithm>
#include <utility>

namespace quire {
namespace {

constexpr ScreenCell kBlankCell{' ', 0x07};

}  // namespace

Console::Console(Terminal& terminal, int columns)
    : terminal_(terminal),
      spans_(columns == kTerminalColumns),
      columns_(spans_ ? terminal.Columns() : columns),
      rows_(terminal.Rows()),
      windowX2_(columns_),
      windowY2_(terminal.Rows()) {
  cells_.assign(static_cast<size_t>(columns_) * rows_, kBlankCell);
}

bool Console::InScreen(int column, int row) const {
  return column >= 1 && column <= columns_ && row >= 1 && row <= rows_;
}

const ScreenCell& Console::Cell(int column, int row) const {
  return cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)];
}

void Console::PutCell(int column, int row, ScreenCell cell) {
  if (InScreen(column, row)) cells_[static_cast<size_t>(row - 1) * columns_ + (column - 1)] = cell;
}

void Console::PutCells(int column, int row, std::span<const ScreenCell> cells) {
  if (row < 1 || row > rows_) return;
  const long first = std::max(column, 1);
  const long end = std::min(column + static_cast<long>(cells.size()), columns_ + 1L);
  if (first >= end) return;
  std::copy(cells.begin() + (first - column), cells.begin() + (end - column),
            cells_.begin() + static_cast<long>(row - 1) * columns_ + (first - 1));
}

int Console::VideoMode() const {
  return terminal_.HasColour() ? 3 : 7;
}

void Console::SetTextMode(int, bool) {
  rows_ = terminal_.Rows();
  if (spans_) columns_ = terminal_.Columns();
  cells_.assign(static_cast<size_t>(columns_) * rows_, kBlankCell);
  SetConsoleWindow(1, 1, columns_, rows_);
}

void Console::SetConsoleWindow(int x1, int y1, int x2, int y2) {
  windowX1_ = std::clamp(x1, 1, columns_);
  windowX2_ = std::clamp(x2, windowX1_, columns_);
  windowY1_ = std::clamp(y1, 1, rows_);
  windowY2_ = std::clamp(y2, windowY1_, rows_);
  cursorColumn_ = windowX1_;
  cursorRow_ = windowY1_;
}

void Console::ClearConsoleWindow() {
  for (int row = windowY1_; row <= windowY2_; ++row) {
    for (int col = windowX1_; col <= windowX2_; ++col)
      PutCell(col, row, {' ', ConsoleAttribute});
  }
  cursorColumn_ = windowX1_;
  cursorRow_ = windowY1_;
}

// Moves the window's rows from fromRow to its bottom by `lines` (1 up, −1 down) and blanks the
// row that opens.
void Console::ScrollWindowRows(int fromRow, int lines) {
  const ScreenCell blank{' ', ConsoleAttribute};
  auto copyRow = [&](int to, int from) {
    PutCells(windowX1_, to,
             std::span(&Cell(windowX1_, from), static_cast<size_t>(windowX2_ - windowX1_ + 1)));
  };
  auto blankRow = [&](int row) {
    for (int col = windowX1_; col <= windowX2_; ++col)
      PutCell(col, row, blank);
  };
  if (lines > 0) {
    for (int row = fromRow; row < windowY2_; ++row)
      copyRow(row, row + 1);
    blankRow(windowY2_);
  } else {
    for (int row = windowY2_; row > fromRow; --row)
      copyRow(row, row - 1);
    blankRow(fromRow);
  }
  if (windowX1_ == 1 && windowX2_ == columns_ && fromRow < windowY2_) {
    terminal_.NoteScroll(fromRow, windowY2_, lines);
  }
}

void Console::InsertConsoleLine() {
  ScrollWindowRows(cursorRow_, -1);
}

void Console::DeleteConsoleLine() {
  ScrollWindowRows(cursorRow_, 1);
}

void Console::ConsoleGoto(int column, int row) {
  int x = windowX1_ + column - 1;
  int y = windowY1_ + row - 1;
  if (column < 1 || row < 1 || x > windowX2_ || y > windowY2_) return;
  cursorColumn_ = x;
  cursorRow_ = y;
}

void Console::NewLine() {
  if (cursorRow_ < windowY2_) {
    ++cursorRow_;
  } else {
    ScrollWindowRows(windowY1_, 1);
  }
}

void Console::ConsoleWrite(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == 0x07) {
      terminal_.Bell();
    } else if (byte == '\r') {
      cursorColumn_ = windowX1_;
    } else if (byte == '\n') {
      NewLine();
    } else {
      PutCell(cursorColumn_, cursorRow_, {byte, ConsoleAttribute});
      if (++cursorColumn_ > windowX2_) {
        cursorColumn_ = windowX1_;
        NewLine();
      }
    }
  }
}

void Console::PlaceCursor(int column, int row) {
  if (!InScreen(column, row)) return;
  cursorColumn_ = column;
  cursorRow_ = row;
}

void Console::SetCursorShape(int top, int bottom) {
  cursorTop_ = top;
  cursorBottom_ = bottom;
}

void Console::TakeResize() {
  const int newRows = terminal_.Rows();
  const int newColumns = spans_ ? terminal_.Columns() : columns_;
  if (newRows == rows_ && newColumns == columns_) return;
  std::vector<ScreenCell> cells(static_cast<size_t>(newColumns) * newRows, kBlankCell);
  const int keptColumns = std::min(columns_, newColumns);
  for (int row = 0; row < std::min(rows_, newRows); ++row) {
    std::copy_n(cells_.begin() + static_cast<long>(row) * columns_, keptColumns,
                cells.begin() + static_cast<long>(row) * newColumns);
  }
  cells_ = std::move(cells);
  rows_ = newRows;
  columns_ = newColumns;
  const int column = cursorColumn_, row = std::min(cursorRow_, rows_);
  SetConsoleWindow(1, 1, columns_, rows_);
  PlaceCursor(column, row);
  if (resizeHandler_) resizeHandler_();
}

bool Console::KeyWaiting() {
  Flush();
  while (pendingKeys_.empty() && !pendingScan_ && terminal_.InputWaiting()) {
    InputEvent event = terminal_.ReadInput();
    if (event.key) {
      if (event.key->extended || event.key->code != 0) pendingKeys_.push_back(*event.key);
    } else if (event.endAsked) {
      endPending_ = true;  // taken at the next wait for a key, not in the middle of a command
    } else if (event.Resized()) {
      TakeResize();
    }
  }
  return pendingScan_ || !pendingKeys_.empty();
}

KeyPress Console::NextKey() {
  return *NextInput(false).key;
}

// A key or, when `clicks`, a click; resizes and the reader's end request are taken on the way.
InputEvent Console::NextInput(bool clicks) {
  for (;;) {
    if (std::exchange(endPending_, false) && endHandler_) endHandler_();
    if (!pendingKeys_.empty()) {
      KeyPress key = pendingKeys_.front();
      pendingKeys_.erase(pendingKeys_.begin());
      return InputEvent::OfKey(key);
    }
    Flush();
    InputEvent event = WaitForInput();
    if (event.key || (event.click && clicks)) return event;
    endPending_ = event.endAsked;
    if (event.Resized()) TakeResize();
  }
}

// Without idle work, a plain wait. With it: a key that is there comes first; otherwise a slice
// of the work, its changes shown, and the wait it asks for.
InputEvent Console::WaitForInput() {
  if (!idleWork_) return terminal_.ReadInput();
  for (;;) {
    if (std::optional<InputEvent> event = terminal_.WaitInput(-1, 0)) return *event;
    const IdleWait wait = idleWork_();
    Flush();
    if (std::optional<InputEvent> event = terminal_.WaitInput(wait.fd, wait.timeoutMs))
      return *event;
  }
}

InputEvent Console::ReadKeyOrClick() {
  for (;;) {
    InputEvent event = NextInput(true);
    // A plain NUL would read as the start of an extended key, as in ReadConsoleChar.
    if (event.click || event.key->extended || event.key->code != 0) return event;
  }
}

uint8_t Console::ReadConsoleChar() {
  if (pendingScan_) {
    pendingScan_ = false;
    return scanCode_;
  }
  KeyPress key = NextKey();
  // A plain NUL would read as the start of an extended key; no key of the viewer uses it.
  while (!key.extended && key.code == 0)
    key = NextKey();
  if (!key.extended) return key.code;
  pendingScan_ = true;
  scanCode_ = key.code;
  return 0;
}

void Console::DelayMs(int ms) {
  Flush();
  terminal_.DelayMs(ms);
}

void Console::Flush() {
  ScreenImage image;
  image.cells = cells_;
  image.columns = columns_;
  image.rows = rows_;
  image.cursorColumn = cursorColumn_;
  image.cursorRow = cursorRow_;
  image.cursorVisible = !(cursorTop_ == 0 && cursorBottom_ == 0);
  image.blink = blink_;
  terminal_.Present(image);
}

}  // namespace quire
