// The columns that DrawLine gives for the characters of the decoded line: for lines of every kind
// drawn at many side offsets, every character it places is the one drawn in that cell, and every
// character drawn (marks aside) was placed; and the places where it places nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/screen_text.h"
#include "support/viewer_rig.h"
#include "viewer/page_view.h"

namespace quire::testing {
namespace {

// Draws each line of one mixed book at twelve side offsets and checks the column array that
// DrawLine fills against the console, first from character to cell, then from cell to character.
// The array is indexed by position in the decoded line; an entry is a screen column counted from
// 1, or 0 for a character that has no cell. The second test covers rows where the whole array must
// come back as zeros.
constexpr int kMargin = 3;
constexpr uint8_t kLeftMark = 0xAE, kRightMark = 0xAF;

BookBuilder MixedLines() {
  BookBuilder builder;
  builder.Margin(kMargin).PageBreakChar('|');
  // The long runs set up the right edge. With a margin of 3 text begins in column 4, so at offset
  // 0 the 77 'z' fill columns 4 to 80 and the '|' after them is the first character past the edge,
  // while the 76 'y' leave column 80 for the 'a'.
  for (const std::string& line : {
           std::string("the quick brown fox jumps over the lazy dog and then some more"),
           std::string("-C-screen only words here"),
           std::string("[Xprog.exe]Run the program"),
           std::string("[X\t-P :prog]tab in the tag"),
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
  // The literal is split because a hex escape takes in every hex digit that follows: "\x85def"
  // would be read as one number, not as a byte and three letters.
  builder.RawLine(
      "\x01"
      "abc\x85"
      "def");
  // The runs add up to 90 and 253 cells, so both pictures are wider than the screen and the second
  // still has cells left at offset 193.
  builder.Picture({{0x1E, '#', 30}, {0x2F, '=', 60}}, true);
  builder.Picture({{0x07, 'a', 3}, {0x07, 'c', 250}}, false);
  return builder;
}

TEST(TextColumns, NameTheCellsThatShowEachCharacter) {
  ViewerRig rig(MixedLines());
  rig.Start();
  ViewerCore& core = rig.core;
  const int lines = core.document.LineCount();
  // Offsets 1 to 5 move the left edge through the margin of 3 and into the first characters; 193
  // is the largest offset the view takes.
  for (int hOffset : {0, 1, 2, 3, 4, 5, 8, 10, 40, 75, 100, 193}) {
    core.page.ShiftTo(hOffset);
    for (int line = 1; line <= lines; ++line) {
      SCOPED_TRACE("line " + std::to_string(line) + ", offset " + std::to_string(hOffset));
      const int row = line + 1;
      TextColumns columns;
      core.page.DrawLine(line, row, columns);
      const std::string text = core.document.LineText(line, false).text;
      std::set<int> placed;
      for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == 0) continue;
        // This must stop the test, because the comparison below reads text[i].
        ASSERT_LT(i, text.size()) << "a column for a character past the text's end";
        EXPECT_TRUE(placed.insert(columns[i]).second) << "column " << int{columns[i]} << " twice";
        // The cast matters for bytes from 80h up, such as the 85h of the raw line: a signed char
        // would compare as a negative number.
        EXPECT_EQ(rig.console().Cell(columns[i], row).ch, static_cast<uint8_t>(text[i]))
            << "character " << i << " at column " << int{columns[i]} << "\n"
            << RowText(rig.console(), row);
      }
      for (int col = 1; col <= kScreenColumns; ++col) {
        const uint8_t ch = rig.console().Cell(col, row).ch;
        // A mark byte counts as a mark only in its own edge column; in any other cell it must have
        // been placed like other text.
        const bool mark = (col == 1 && ch == kLeftMark) || (col == 80 && ch == kRightMark);
        if (ch != ' ' && !mark) {
          EXPECT_TRUE(placed.count(col)) << "column " << col;
        }
      }
    }
  }
}

TEST(TextColumns, NoneWhereTheDrawnLineIsNotItsDecodedText) {
  ViewerRig rig(BookBuilder().RawLine("\x01\x1B\x1E#\x03").Line("text"));
  rig.Start();
  TextColumns columns;
  // Starting from 9 in every entry shows that DrawLine clears the array itself; a call that left
  // it alone would fail the comparison.
  columns.fill(9);
  rig.core.page.DrawLine(1, 2, columns);
  EXPECT_EQ(RowText(rig.console(), 2, 1, 4), "### ") << "drawn as a picture";
  EXPECT_EQ(columns, TextColumns{}) << "decoded as the literal text \x1B\x1E#\x03";
  columns.fill(9);
  rig.core.page.DrawLine(3, 4, columns);
  EXPECT_EQ(columns, TextColumns{}) << "a row past the book's end";
}

}  // namespace
}  // namespace quire::testing
