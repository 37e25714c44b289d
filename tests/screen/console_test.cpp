/*
 * Drives a Console over an in-memory terminal and pins down how its cells, window, cursor and keys
 * behave at their limits. Writes land in the console's own cells, and the terminal sees them when
 * the console waits for a key, delays or is flushed, so a test reads whichever side it needs.
 * Columns and rows count from 1, while the presented cells are one flat array counted from 0, row
 * after row. Keys and resizes are queued in the terminal before the call that takes them in.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/screen_output.h"
#include "support/memory_terminal.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::RowText;
using testing::ShownRow;

// ShownRow ends a row with a bar, so the expected text needs it after the 80 blanks.
const std::string kBlankRow =
    "                                                                                |";

class ConsoleTest : public ::testing::Test {
 protected:
  // Gives each row its own letter, so a moved or lost row can be told by its first cell: row 2 is
  // B, row 24 is X, row 25 is Y.
  void FillRows() {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        console.PutCell(col, row, {static_cast<uint8_t>('A' + (row - 1) % 26), 0x07});
      }
    }
  }
  // The terminal is declared before the console because members are built in that order and the
  // console is built on it.
  MemoryTerminal terminal{25};
  Console console{terminal};
};

TEST_F(ConsoleTest, InsertAndDeleteLineStayInsideTheWindow) {
  FillRows();
  console.ConsoleAttribute = 0x1E;
  // Setting the window also puts the cursor in its top left cell, so the insert below works on
  // screen row 2 without a ConsoleGoto. Rows 1 and 25 lie outside the window and must keep A and
  // Y.
  console.SetConsoleWindow(1, 2, 80, 24);
  console.InsertConsoleLine();
  EXPECT_EQ(RowText(console, 1, 1, 1), "A");
  EXPECT_EQ(ShownRow(console, 2), kBlankRow);
  EXPECT_EQ(console.Cell(1, 2).attr, 0x1E);
  EXPECT_EQ(RowText(console, 3, 1, 1), "B");
  EXPECT_EQ(RowText(console, 24, 1, 1), "W");  // row 24 (X) was lost
  EXPECT_EQ(RowText(console, 25, 1, 1), "Y");

  console.DeleteConsoleLine();  // back as before, but the bottom row of the window is blank
  EXPECT_EQ(RowText(console, 2, 1, 1), "B");
  EXPECT_EQ(RowText(console, 23, 1, 1), "W");
  EXPECT_EQ(ShownRow(console, 24), kBlankRow);
  EXPECT_EQ(RowText(console, 25, 1, 1), "Y");
  // One scroll for the insert and one for the delete: a window of the full width reaches the
  // terminal as a scroll even when it leaves out some rows.
  EXPECT_EQ(terminal.Scrolls(), 2);
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
  console.ConsoleGoto(5, 7);
  console.ConsoleGoto(1, 26);
  console.ConsoleGoto(81, 1);
  console.ConsoleGoto(0, 3);
  EXPECT_EQ(console.ConsoleColumn(), 5);
  EXPECT_EQ(console.ConsoleRow(), 7);
  // A new window homes the cursor. ConsoleRow counts from the window's top and CursorRow from the
  // screen's, hence 1 and 2 for the same place.
  console.SetConsoleWindow(1, 2, 80, 24);
  EXPECT_EQ(console.ConsoleRow(), 1);
  EXPECT_EQ(console.CursorRow(), 2);
}

TEST_F(ConsoleTest, WriteWrapsRingsAndScrollsAtTheBottom) {
  console.ConsoleAttribute = 0x4F;
  console.ConsoleGoto(79, 1);
  // The literal is split because a hex escape takes in all hex digits that follow: "\x07c" would
  // be one character. The bell takes no cell, so c comes right after b, wrapped to row 2.
  console.ConsoleWrite(
      "ab\x07"
      "c");
  EXPECT_EQ(RowText(console, 1, 79, 80), "ab");
  EXPECT_EQ(RowText(console, 2, 1, 1), "c");
  EXPECT_EQ(console.Cell(1, 2).attr, 0x4F);
  EXPECT_EQ(terminal.Bells(), 1);

  console.ConsoleGoto(10, 25);
  console.ConsoleWrite("x\r\ny");  // CR to column 1, LF on the last row scrolls up
  EXPECT_EQ(RowText(console, 24, 10, 10), "x");
  EXPECT_EQ(RowText(console, 25, 1, 1), "y");
  // The c written to row 2 above has moved up with the rest of the screen.
  EXPECT_EQ(RowText(console, 1, 1, 1), "c");
}

TEST_F(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
  terminal.QueueKeys("a<F1><x00>b");
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.ReadConsoleChar(), 'a');
  EXPECT_EQ(console.ReadConsoleChar(), 0);
  EXPECT_EQ(console.ReadConsoleChar(), 0x3B);
  EXPECT_EQ(console.ReadConsoleChar(), 'b');  // a plain NUL is no key
  EXPECT_FALSE(console.KeyWaiting());
}

TEST_F(ConsoleTest, WaitingPresentsTheScreenAndDelaysAdvanceTheClock) {
  console.PutCell(3, 3, {'Q', 0x1F});
  // The delay presents the screen as well as moving the clock on, so the Q is visible to the
  // terminal without a Flush.
  console.DelayMs(1500);
  EXPECT_EQ(terminal.NowMs(), 1500u);
  ASSERT_EQ(terminal.PresentedCells().size(), 80u * 25u);
  // Column 3 of row 3 is index (3 - 1) * 80 + (3 - 1) = 162.
  EXPECT_EQ(terminal.PresentedCells()[2 * 80 + 2], (ScreenCell{'Q', 0x1F}));
  console.SetCursorShape(0, 0);
  // Called for its side effect: asking for a key presents the screen again, now with the cursor
  // hidden by shape 0, 0.
  console.KeyWaiting();
  EXPECT_FALSE(terminal.LastImage().cursorVisible);
}

TEST_F(ConsoleTest, ResizeKeepsTheCellsAndCallsTheHandler) {
  console.PutCell(1, 25, {'Z', 0x07});
  int calls = 0;
  console.SetResizeHandler([&] { ++calls; });
  // The resize is taken in while the console reads the key, so the handler has run by the time 'k'
  // is returned.
  terminal.QueueResize(43);
  terminal.QueueKeys("k");
  EXPECT_EQ(console.ReadConsoleChar(), 'k');
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(console.ScreenRows(), 43);
  EXPECT_EQ(console.Cell(1, 25).ch, 'Z');
  EXPECT_EQ(console.Cell(1, 43).ch, ' ');
}

// Cells written where the screen is not are left out, and nothing else changes.
TEST_F(ConsoleTest, WritesAreClippedAtTheScreensEdges) {
  struct Case {
    int column, row;
    std::string text;  // one character: PutCell; more: PutCells
    int shownColumn, shownRow;
    std::string shown;  // what the screen gains there; nothing elsewhere
  };
  // A start left of the screen drops the leading cells: from column -1, a and b fall on columns -1
  // and 0, and c lands on column 1. Where nothing is shown, the shown position is just a cell on
  // the edge.
  const Case cases[] = {
      {-1, 3, "abcde", 1, 3, "cde"}, {78, 3, "abcde", 78, 3, "abc"}, {1, 0, "abc", 1, 1, ""},
      {1, 26, "abc", 1, 25, ""},     {81, 4, "abc", 80, 4, ""},      {-5, 4, "abc", 1, 4, ""},
      {0, 4, "x", 1, 4, ""},         {81, 4, "x", 80, 4, ""},        {80, 25, "x", 80, 25, "x"},
  };
  for (const Case& c : cases) {
    // Resets the screen to blanks in 07h, so that the 1Fh cells counted below come from this case
    // alone.
    console.SetTextMode(3, false);
    std::vector<ScreenCell> cells;
    for (const char ch : c.text)
      cells.push_back({static_cast<uint8_t>(ch), 0x1F});
    if (cells.size() == 1) {
      console.PutCell(c.column, c.row, cells[0]);
    } else {
      console.PutCells(c.column, c.row, cells);
    }
    const std::string where =
        c.text + " at " + std::to_string(c.column) + "," + std::to_string(c.row);
    // For an empty text this is one less than the first column, which makes RowText read an empty
    // range.
    const int last = c.shownColumn + static_cast<int>(c.shown.size()) - 1;
    EXPECT_EQ(RowText(console, c.shownRow, c.shownColumn, last), c.shown) << where;
    // Counting over the whole screen catches a cell that wrapped into another row, which the look
    // at the expected place would miss.
    const auto changed = std::count_if(console.Cells().begin(), console.Cells().end(),
                                       [](ScreenCell cell) { return cell.attr != 0x07; });
    EXPECT_EQ(changed, static_cast<long>(c.shown.size())) << where;
  }
}

// A console of 120 columns: every edge is at column 120, and the terminal is given 120-column
// images.
TEST(WideConsoleTest, TheScreensEdgeIsItsLastColumn) {
  MemoryTerminal terminal{25};
  Console console{terminal, 120};
  ScreenOutput out{console};
  EXPECT_EQ(console.ScreenColumns(), 120);
  EXPECT_TRUE(console.InScreen(120, 25));
  EXPECT_FALSE(console.InScreen(121, 1));

  console.ConsoleGoto(119, 1);
  console.ConsoleWrite("abc");
  EXPECT_EQ(RowText(console, 1, 119, 120), "ab");
  EXPECT_EQ(RowText(console, 2, 1, 1), "c");
  // PutText runs on into the next row, so z lands on row 6. PutCells below cuts at the edge
  // instead: r is dropped and row 8 stays blank.
  out.PutText(118, 5, 0x1F, "wxyz");
  EXPECT_EQ(RowText(console, 5, 118, 120), "wxy");
  EXPECT_EQ(RowText(console, 6, 1, 1), "z");
  const ScreenCell row[] = {{'p', 0x70}, {'q', 0x70}, {'r', 0x70}};
  console.PutCells(119, 7, row);
  EXPECT_EQ(RowText(console, 7, 119, 120), "pq");
  EXPECT_EQ(RowText(console, 8, 1, 1), " ");

  console.SetConsoleWindow(1, 1, 200, 25);  // clamped to the 120 columns: the whole width
  console.ConsoleGoto(1, 1);
  console.DeleteConsoleLine();
  EXPECT_EQ(terminal.Scrolls(), 1) << "a scroll of the whole width is a hint to the terminal";
  EXPECT_EQ(RowText(console, 1, 1, 1), "c");
  EXPECT_EQ(RowText(console, 4, 118, 120), "wxy");

  console.Flush();
  EXPECT_EQ(terminal.LastImage().columns, 120);
  ASSERT_EQ(terminal.PresentedCells().size(), 120u * 25u);
  EXPECT_EQ(terminal.PresentedCells()[3 * 120 + 119], (ScreenCell{'y', 0x1F}));
}

TEST(KeyScriptTest, NamesBecomeKeyPairs) {
  // Each pair is a code and whether it is extended. Plain and control keys give characters, as
  // Ctrl-S gives 13h; function, Alt and paging keys give scan codes. <lt> writes the bracket that
  // otherwise opens a name, and <s85> gives a scan code in hex.
  const std::vector<KeyPress> keys = ParseKeys("x<Enter><F10><S-F1><C-S><A-C><PgDn><lt><s85>");
  const std::vector<KeyPress> expected = {{'x', false}, {13, false},   {0x44, true},
                                          {0x54, true}, {0x13, false}, {0x2E, true},
                                          {0x51, true}, {'<', false},  {0x85, true}};
  EXPECT_EQ(keys, expected);
  EXPECT_THROW(ParseKeys("<Nope>"), std::invalid_argument);
  EXPECT_THROW(ParseKeys("<Enter"), std::invalid_argument);
}

}  // namespace
}  // namespace quire
