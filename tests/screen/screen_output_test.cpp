/*
 * Checks the drawing calls of ScreenOutput by reading back the characters and attributes they
 * leave in the console, and the display probes by what they answer for a colour and a monochrome
 * terminal. Most calls take corners or a start position counted from 1, then colours and a text or
 * style. They differ in what happens at the edge: text runs on into the next row, while rectangles
 * are cut at the last column.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "support/memory_terminal.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::GlyphRow;
using testing::RowAttributes;
using testing::RowText;

// Does not start the screen: drawing works on the console's cells at once, and the test of the
// probes calls Start itself.
class ScreenOutputTest : public ::testing::Test {
 protected:
  MemoryTerminal terminal{25};
  Screen screen{terminal};
  ScreenOutput& out = screen.output;
  Console& console = screen.console;
};

TEST(MakeAttributeTest, CombinesWithoutMasking) {
  EXPECT_EQ(MakeAttribute(15, 1), 0x1F);
  EXPECT_EQ(MakeAttribute(0, 7), 0x70);
  // The background goes into the upper four bits: 12 * 16 + 14 = 206, which is CEh.
  EXPECT_EQ(MakeAttribute(14, 12), 0xCE);
  EXPECT_EQ(MakeAttribute(17, 0), 0x11);  // a foreground above 15 spills into the background
}

TEST(RowOfCharTest, CountsAndTheSingleCharacterAbove80) {
  EXPECT_EQ(RowOfChar(0, 'x'), "");
  EXPECT_EQ(RowOfChar(80, 'x'), std::string(80, 'x'));
  // RowOfChar gives a single character for a count above 80, not 80 of them. StringOfChar has no
  // such limit and gives all 255.
  EXPECT_EQ(RowOfChar(81, 'x'), "x");
  EXPECT_EQ(StringOfChar('y', 255).size(), 255u);
  EXPECT_EQ(StringOfChar('y', 0), "");
}

TEST_F(ScreenOutputTest, PutTextRunsOnIntoTheNextRowAndStopsAtTheLastCell) {
  // Columns 75 to 80 take six characters, and the other four start row 4.
  out.PutText(75, 3, 0x1F, "0123456789");
  EXPECT_EQ(RowText(console, 3, 75, 80), "012345");
  EXPECT_EQ(RowText(console, 4, 1, 4), "6789");
  EXPECT_EQ(RowAttributes(console, 4, 1, 4), "1F1F1F1F");
  out.PutText(78, 25, 0x70, "abcdef");  // the last cell of the screen ends the run
  EXPECT_EQ(RowText(console, 25, 78, 80), "abc");
  out.PutText(1, 0, 0x70, "zz");           // above the screen: nothing
  out.PutText(1, 40, 0x70, "zz");          // below it: nothing
  // If the position were worked out as one running offset, the last four characters would land in
  // row 1. The check below is for that.
  out.PutText(75, 0, 0x70, "0123456789");  // from above the screen: no run into row 1
  EXPECT_EQ(RowText(console, 1, 1, 4), "    ");
}

TEST_F(ScreenOutputTest, PutCharsAndPaintCellsChangeOneHalfOfTheCell) {
  out.PutText(1, 2, 0x1F, "aaaa");
  out.PutChars(2, 2, "bb");
  out.PaintCells(3, 2, 0x4E, 2);
  // A count of 0 paints nothing; otherwise the first cell would turn to 00h.
  out.PaintCells(1, 2, 0x00, 0);
  EXPECT_EQ(RowText(console, 2, 1, 4), "abba");
  EXPECT_EQ(RowAttributes(console, 2, 1, 4), "1F1F4E4E");
}

TEST_F(ScreenOutputTest, RectanglesFillClearAndStopAtColumn80) {
  out.FillRect(2, 2, 4, 3, 14, 1, 0xB1);
  EXPECT_EQ(GlyphRow(console, 2, 1, 5), " ▒▒▒ ");
  EXPECT_EQ(RowAttributes(console, 3, 2, 4), "1E1E1E");
  // Colours 7 on 4 give 47h. Columns 81 to 90 are dropped, where text would have run on into row
  // 6.
  out.ClearRect(70, 5, 90, 5, 7, 4);
  for (int col = 70; col <= 80; ++col)
    EXPECT_EQ(console.Cell(col, 5).attr, 0x47);
  EXPECT_EQ(console.Cell(1, 6).attr, 0x07);  // nothing spilled into the next row
  out.PaintRect(1, 8, 3, 7, 1, 1);           // y1 > y2: nothing
  EXPECT_EQ(RowAttributes(console, 7, 1, 3), "070707");
}

TEST_F(ScreenOutputTest, FramesOfEveryStyle) {
  struct Case {
    int style;
    std::string top, middle, bottom;
  };
  // Style 0 draws blanks and styles 1 to 4 are the line frames. 65 is taken as a character code,
  // so the whole frame is made of A.
  const Case cases[] = {
      {0, "    ", "    ", "    "}, {1, "┌──┐", "│  │", "└──┘"}, {2, "╔══╗", "║  ║", "╚══╝"},
      {3, "╓──╖", "║  ║", "╙──╜"}, {4, "╒══╕", "│  │", "╘══╛"}, {65, "AAAA", "A  A", "AAAA"},
  };
  for (const Case& c : cases) {
    // Wipes the frame before it and sets the inside to 07h, which the last check relies on.
    out.ClearRect(1, 1, 80, 25, 7, 0);
    out.DrawFrame(10, 5, 13, 7, 15, 1, c.style);
    EXPECT_EQ(GlyphRow(console, 5, 10, 13), c.top) << c.style;
    EXPECT_EQ(GlyphRow(console, 6, 10, 13), c.middle) << c.style;
    EXPECT_EQ(GlyphRow(console, 7, 10, 13), c.bottom) << c.style;
    EXPECT_EQ(console.Cell(11, 6).attr, 0x07) << "the inside stays";
  }
}

TEST_F(ScreenOutputTest, NarrowFrames) {
  out.DrawFrame(10, 5, 11, 6, 7, 0, 1);  // x2 = x1 + 1: corners only
  EXPECT_EQ(GlyphRow(console, 5, 10, 12), "┌┐ ");
  out.ClearRect(1, 1, 80, 25, 7, 0);
  // Left and right corners share column 10 and the right ones win, while the single horizontal
  // falls on column 11.
  out.DrawFrame(10, 5, 10, 6, 7, 0, 1);  // x2 = x1: one horizontal, right corners on top
  EXPECT_EQ(GlyphRow(console, 5, 10, 11), "┐─");
  EXPECT_EQ(GlyphRow(console, 6, 10, 11), "┘─");
}

TEST_F(ScreenOutputTest, FramedPanelLeavesAColumnEachSide) {
  out.FillRect(1, 1, 80, 25, 7, 0, 'x');
  // Of columns 8 to 12 the outer two stay blank and the frame stands in 9 to 11. All five take the
  // panel's colour, and the x cells beyond are untouched.
  out.FramedPanel(8, 6, 12, 8, 15, 1, 1);
  EXPECT_EQ(GlyphRow(console, 6, 7, 13), "x ┌─┐ x");
  EXPECT_EQ(GlyphRow(console, 7, 7, 13), "x │ │ x");
  EXPECT_EQ(RowAttributes(console, 7, 8, 12), "1F1F1F1F1F");
}

TEST_F(ScreenOutputTest, CentringPutsTheOddColumnRight) {
  // 70 columns are free, 35 on each side, so the text starts at 36. With 11 characters 69 are
  // free: 34 go left and 35 right, and the text starts at 35.
  out.PutCentred(1, 80, 2, 7, 0, std::string(10, 'a'));
  EXPECT_EQ(console.Cell(36, 2).ch, 'a');
  EXPECT_EQ(console.Cell(35, 2).ch, ' ');
  out.PutCentred(1, 80, 3, 7, 0, std::string(11, 'b'));
  EXPECT_EQ(console.Cell(35, 3).ch, 'b');
  out.PutCentred(10, 12, 4, 7, 0, "toolong");  // wider than the area: from x1, not cut
  EXPECT_EQ(RowText(console, 4, 10, 16), "toolong");
}

TEST_F(ScreenOutputTest, ProbesAnswerColour) {
  // The probes are asked after Start, as in the monochrome test below.
  screen.Start();
  EXPECT_EQ(out.DetectDisplay(), Display::kColour);
  EXPECT_TRUE(out.IsColourDisplay());
  out.EnableBrightBackground();
  EXPECT_FALSE(console.Blink());
  out.EnableBlink();
  EXPECT_TRUE(console.Blink());
  screen.popups.ShowCursor();
  EXPECT_EQ(screen.console.CursorTop(), 6);
  EXPECT_EQ(screen.console.CursorBottom(), 7);
}

TEST(MonochromeScreenTest, ProbesAnswerMonochrome) {
  MemoryTerminal terminal(25, false);
  Screen screen(terminal);
  screen.Start();
  EXPECT_EQ(screen.output.CurrentVideoMode(), 7);
  EXPECT_EQ(screen.output.DetectDisplay(), Display::kMono);
  EXPECT_FALSE(screen.output.IsColourDisplay());
  EXPECT_TRUE(screen.keyboard.MonoScreen);
  // The state after Start is remembered, because the test is about neither call changing it,
  // whichever value it has.
  const bool blink = screen.console.Blink();
  screen.output.EnableBrightBackground();
  EXPECT_EQ(screen.console.Blink(), blink) << "a monochrome display keeps its attribute bit";
  screen.output.EnableBlink();
  EXPECT_EQ(screen.console.Blink(), blink);
  screen.popups.ShowCursor();
  EXPECT_EQ(screen.console.CursorTop(), 12);
  EXPECT_EQ(screen.console.CursorBottom(), 13);
}

}  // namespace
}  // namespace quire
