// ShownColumns against the page view itself: for lines of every kind, drawn at many side
// offsets, each decoded character that ShownColumns places must be the one the page view drew in
// that cell, and every character the page view drew must have been placed.
#include "search/shown_columns.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "search/find_harness.h"

namespace quire {
namespace {

using testing::FindHarness;

// The same margin goes to the book builder and to ShownColumns; if the two differed, the computed
// columns would no longer match the drawn page.
constexpr int kMargin = 3;
constexpr uint8_t kLeftMark = 0xAE, kRightMark = 0xAF;

BookBuilder MixedLines() {
  BookBuilder builder;
  builder.Margin(kMargin).PageBreakChar('|');
  for (const std::string& line : {
           // The runs of 70 to 77 equal letters bring a word, a page break character or a tab
           // close to the right edge of the 80-column screen.
           std::string("the quick brown fox jumps over the lazy dog and then some more"),
           std::string("-C-screen only words here"),
           std::string("[Xprog.exe]Run the program"),
           std::string("[X no closing bracket at all"),
           std::string("\ttabbed\tand\ttabbed again\t"),
           std::string("\x06"
                       "bold\x05 and \x10"
                       "italic\x11 end"),
           std::string("page|break|marks|"),
           std::string("within without nation station ") + "within without nation station " +
               "within without nation station the end",
           std::string(70, 'x') + " therefore the nation",
           std::string(76, 'y') + "ab|",
           std::string(77, 'z') + "|",
           std::string(72, 't') + "\tX",
           std::string(""),
           std::string("-C-"),
       }) {
    builder.Line(line);
  }
  // The literal is split because a hex escape takes in every hex digit after it: "\x01abc" would
  // be one escape, not the byte 01h followed by "abc".
  builder.RawLine(
      "\x01"
      "abc\x85"
      "def");
  builder.Picture({{0x1E, '#', 30}, {0x2F, '=', 60}}, true);
  // 3 + 250 = 253 cells, so even at offset 193 there are still 60 cells to show.
  builder.Picture({{0x07, 'a', 3}, {0x07, 'c', 250}}, false);
  return builder;
}

TEST(ShownColumns, AgreeWithThePageView) {
  FindHarness viewer(MixedLines());
  ViewerCore& core = viewer.core;
  const int lines = core.book.LineCount();
  for (int hOffset : {0, 1, 2, 3, 4, 5, 8, 10, 40, 75, 100, 193}) {
    core.page.HOffset = static_cast<uint8_t>(hOffset);
    core.page.RedrawPage();
    for (int line = 1; line <= lines; ++line) {
      SCOPED_TRACE("line " + std::to_string(line) + ", offset " + std::to_string(hOffset));
      const int row = line + 1;
      const std::string text = core.text.LineText(static_cast<uint16_t>(line), false);
      const std::vector<int> columns =
          ShownColumns(core.text, static_cast<uint16_t>(line), kMargin, hOffset);
      // Fatal, because the loop below indexes columns by positions in text.
      ASSERT_EQ(columns.size(), text.size());
      std::set<int> placed;
      for (size_t i = 0; i < text.size(); ++i) {
        // Screen columns count from 1, which leaves 0 to mean that the character is not shown.
        if (columns[i] == 0) continue;
        placed.insert(columns[i]);
        EXPECT_EQ(viewer.console().Cell(columns[i], row).ch, static_cast<uint8_t>(text[i]))
            << "character " << i << " at column " << columns[i] << "\n"
            << viewer.Row(row);
      }
      for (int col = 1; col <= kScreenColumns; ++col) {
        const uint8_t ch = viewer.console().Cell(col, row).ch;
        const bool mark = (col == 1 && ch == kLeftMark) || (col == 80 && ch == kRightMark);
        // A drawn space looks the same as an empty cell, so blanks prove nothing in this
        // direction.
        if (ch != ' ' && !mark) {
          EXPECT_TRUE(placed.count(col)) << "column " << col;
        }
      }
    }
  }
}

// Lines count from 1, so 0 and LineCount() + 1 are the nearest numbers outside.
TEST(ShownColumns, NothingForLinesOutsideTheBook) {
  FindHarness viewer(MixedLines());
  EXPECT_TRUE(ShownColumns(viewer.core.text, 0, kMargin, 0).empty());
  EXPECT_TRUE(ShownColumns(viewer.core.text, viewer.core.book.LineCount() + 1, kMargin, 0).empty());
}

}  // namespace
}  // namespace quire
