// Cells beyond code page 437: the UTF-8 writer (clusters, widths, stand-in bytes, clipping), the
// wide characters' two halves under every other write, Recolour, and popups over them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "screen/screen.h"
#include "support/memory_terminal.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::RowText;
using testing::Utf8Row;

// Per cell of columns first..last: its width, and '-' for no glyph of its own or 'g'.
std::string Widths(const Console& console, int row, int first, int last) {
  std::string widths;
  for (int col = first; col <= last; ++col)
    widths += static_cast<char>('0' + console.Cell(col, row).width);
  return widths;
}
std::string Own(const Console& console, int row, int first, int last) {
  std::string own;
  for (int col = first; col <= last; ++col)
    own += console.Cell(col, row).glyph == 0 ? '-' : 'g';
  return own;
}

// Every wide character on the screen has both halves, the right one repeating the lead's glyph.
::testing::AssertionResult PairsWhole(const Console& console) {
  for (int row = 1; row <= console.ScreenRows(); ++row) {
    for (int col = 1; col <= console.ScreenColumns(); ++col) {
      const ScreenCell cell = console.Cell(col, row);
      const bool lead = cell.width == 2, half = cell.width == 0;
      const ScreenCell next = col < console.ScreenColumns() ? console.Cell(col + 1, row) : cell;
      const ScreenCell before = col > 1 ? console.Cell(col - 1, row) : cell;
      if ((lead &&
           (col == console.ScreenColumns() || next.width != 0 || next.glyph != cell.glyph)) ||
          (half && (col == 1 || before.width != 2))) {
        return ::testing::AssertionFailure() << "half a pair at column " << col << ", row " << row;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class WideCellsTest : public ::testing::Test {
 protected:
  MemoryTerminal terminal{25};
  Screen screen{terminal};
  ScreenOutput& out = screen.output;
  Console& console = screen.console;
};

TEST_F(WideCellsTest, Utf8TextIsWrittenClusterByCluster) {
  struct Case {
    std::string_view text;
    std::string_view shown;   // as a UTF-8 terminal shows it
    std::string_view bytes;   // the code page 437 bytes of the cells
    std::string_view widths;  // each cell's width
    std::string_view own;     // which cells have a glyph of their own
  };
  for (const Case& c : {
           Case{"Привет", "Привет", "??????", "111111", "gggggg"},
           Case{"cafe\u0301", "café", "caf\x82", "1111", "----"},  // composed: code page 437
           Case{"中文", "中文", "????", "2020", "gggg"},
           Case{"a\xFF\xC3(", "a ├(", "a\xFF\xC3(", "1111", "----"},  // not UTF-8
           Case{"x\u200By", "xy", "xy", "11", "--"},  // nothing to show, no column taken
           Case{"a\u009B2Jb\u202E", "a2Jb", "a2Jb", "1111", "----"},  // C1 and bidi controls
           Case{"\U0001F1EB\U0001F1F7!", "\U0001F1EB\U0001F1F7!", "?\?!", "201", "gg-"},
           Case{"a\u0301\u0302", "\u00E1\u0302", "\xA0", "1", "g"},  // á with a mark on it
           Case{"\t1", "○1", "\t1", "11", "--"},
           Case{"\u03A9\u2126", "ΩΩ", "\xEA\xEA", "11", "--"},  // the ohm sign composes to Ω
       }) {
    SCOPED_TRACE(std::string(c.text));
    console.SetTextMode(3, false);
    const int used = out.PutUtf8(3, 2, c.text, 0x1F, 80);
    const int last = 2 + used;
    EXPECT_EQ(used, static_cast<int>(c.widths.size()));
    EXPECT_EQ(Utf8Row(console, 2, 3, last), c.shown);
    EXPECT_EQ(RowText(console, 2, 3, last), c.bytes);
    EXPECT_EQ(Widths(console, 2, 3, last), c.widths);
    EXPECT_EQ(Own(console, 2, 3, last), c.own);
    EXPECT_EQ(testing::RowAttributes(console, 2, 3, 3), "1F");
    EXPECT_EQ(RowText(console, 2, last + 1, last + 1), " ") << "nothing written past the text";
  }
}

TEST_F(WideCellsTest, TerminalsDisagreeOnTheWidthsOfEmojiAndFlags) {
  out.PutUtf8(1, 1, "\U0001F600\u2764\uFE0F\U0001F1EB\U0001F1F7\u4E2Da", 0x07, 80);
  std::string uncertain;
  for (int col = 1; col <= 9; ++col)
    uncertain += console.Cell(col, 1).uncertain ? 'u' : '-';
  EXPECT_EQ(uncertain, "uuuuuu---");
  EXPECT_EQ(Widths(console, 1, 1, 9), "202020201");
}

TEST(WideCellsLocaleTest, AmbiguousCharactersAreWideOnlyUnderACjkLocale) {
  for (const auto ambiguous : {unicode::AmbiguousWidth::kNarrow, unicode::AmbiguousWidth::kWide}) {
    MemoryTerminal terminal{25, true, ambiguous};
    Screen screen{terminal};
    const bool wide = ambiguous == unicode::AmbiguousWidth::kWide;
    EXPECT_EQ(screen.output.PutUtf8(1, 1, "αé", 0x07, 80), wide ? 4 : 2);
    EXPECT_EQ(RowText(screen.console, 1, 1, wide ? 4 : 2), wide ? "\xE0 \x82 " : "\xE0\x82");
    EXPECT_EQ(Widths(screen.console, 1, 1, wide ? 4 : 2), wide ? "2020" : "11");
    EXPECT_EQ(Utf8Row(screen.console, 1, 1, wide ? 4 : 2), "αé");
  }
}

// Clipped at maxColumns and at the screen's edges: a wide character that does not fit leaves a
// blank in the one column left.
TEST_F(WideCellsTest, Utf8TextIsClippedWithoutHalfAPair) {
  struct Case {
    int column, row, maxColumns;
    std::string_view text;
    int used;
    int first, last;  // the columns looked at
    std::string_view bytes, widths;
  };
  for (const Case& c : {
           Case{79, 3, 10, "中文", 2, 78, 80, " ??", "120"},
           Case{80, 3, 10, "中", 1, 79, 80, "  ", "11"},
           Case{1, 3, 3, "中文", 3, 1, 4, "??  ", "2011"},
           Case{0, 3, 10, "中文", 4, 1, 4, " ?? ", "1201"},
           Case{5, 3, 0, "中", 0, 4, 6, "   ", "111"},
           Case{1, 26, 10, "中文", 4, 1, 2, "  ", "11"},  // below the screen: nothing
       }) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row) + " in " +
                 std::to_string(c.maxColumns));
    console.SetTextMode(3, false);
    EXPECT_EQ(out.PutUtf8(c.column, c.row, c.text, 0x07, c.maxColumns), c.used);
    const int row = std::min(c.row, 25);
    EXPECT_EQ(RowText(console, row, c.first, c.last), c.bytes);
    EXPECT_EQ(Widths(console, row, c.first, c.last), c.widths);
    EXPECT_TRUE(PairsWhole(console));
  }
}

// Over "中文字" in columns 1..6: whatever writes over either half of a pair turns the other half
// into a blank of its attribute.
TEST_F(WideCellsTest, WritingOverHalfAPairBlanksTheOtherHalf) {
  struct Case {
    const char* what;
    void (*write)(ScreenOutput&, Console&);
    std::string_view bytes, widths, attributes;
  };
  const Case cases[] = {
      {"over a lead", [](ScreenOutput& o, Console&) { o.PutText(1, 1, 0x70, "x"); }, "x ????",
       "112020", "701E1E1E1E1E"},
      {"over a right half", [](ScreenOutput& o, Console&) { o.PutText(2, 1, 0x70, "x"); }, " x????",
       "112020", "1E701E1E1E1E"},
      {"across two pairs", [](ScreenOutput& o, Console&) { o.PutText(2, 1, 0x70, "xy"); }, " xy ??",
       "111120", "1E70701E1E1E"},
      {"a wide one between two", [](ScreenOutput& o, Console&) { o.PutUtf8(2, 1, "丁", 0x70, 2); },
       " ?? ??", "120120", "1E70701E1E1E"},
      {"a cell put",
       [](ScreenOutput&, Console& c) {
         c.PutCell(4, 1, {'x', 0x70});
       },
       "?? x??", "201120", "1E1E1E701E1E"},
      {"cells put",
       [](ScreenOutput&, Console& c) {
         const ScreenCell cells[] = {{'x', 0x70}, {'y', 0x70}};
         c.PutCells(4, 1, cells);
       },
       "?? xy ", "201111", "1E1E1E70701E"},
      {"the console's text",
       [](ScreenOutput&, Console& c) {
         c.ConsoleGoto(5, 1);
         c.ConsoleWrite("x");
       },
       "????x ", "202011", "1E1E1E1E071E"},
      {"blanks of a rectangle", [](ScreenOutput& o, Console&) { o.ClearRect(3, 1, 3, 1, 0, 4); },
       "??  ??", "201120", "1E1E401E1E1E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.SetTextMode(3, false);
    out.PutUtf8(1, 1, "中文字", 0x1E, 80);
    c.write(out, console);
    EXPECT_EQ(RowText(console, 1, 1, 6), c.bytes);
    EXPECT_EQ(Widths(console, 1, 1, 6), c.widths);
    EXPECT_EQ(testing::RowAttributes(console, 1, 1, 6), c.attributes);
    EXPECT_TRUE(PairsWhole(console));
  }
}

TEST_F(WideCellsTest, RecolourKeepsTheCharacterAndColoursBothHalves) {
  out.PutText(1, 1, 0x07, "ab");
  out.PutUtf8(3, 1, "中Ж", 0x07, 80);
  // A code page 437 cell: as reading its character and writing it back in the new colour did.
  out.Recolour(1, 1, 0x4E);
  Console reference{terminal};
  reference.PutCell(1, 1, {'a', 0x4E});
  EXPECT_EQ(console.Cell(1, 1), reference.Cell(1, 1));
  out.Recolour(4, 1, 0x2F);  // the right half recolours its lead too
  out.Recolour(5, 1, 0x3F);
  out.Recolour(0, 1, 0x3F);  // outside the screen: nothing
  EXPECT_EQ(testing::RowAttributes(console, 1, 1, 6), "4E072F2F3F07");
  EXPECT_EQ(Utf8Row(console, 1, 1, 5), "ab中Ж");
  EXPECT_EQ(Widths(console, 1, 1, 5), "11201");
  // Painting a rectangle's attributes keeps every glyph too.
  out.PaintRect(1, 1, 4, 1, 15, 1);
  EXPECT_EQ(Utf8Row(console, 1, 1, 5), "ab中Ж");
  EXPECT_EQ(testing::RowAttributes(console, 1, 1, 6), "1F1F1F1F3F07");
  EXPECT_TRUE(PairsWhole(console));
}

// Popups whose edges (and shadows) fall on either half of wide characters, over rows of them at
// both parities: closing gives back every cell, each pair whole all the while.
TEST_F(WideCellsTest, PopupsOverWideCharactersSaveAndRestoreWholePairs) {
  screen.Start();
  std::string line;
  for (int i = 0; i < 10; ++i)
    line += "中文字符";
  for (int row = 1; row <= 25; ++row) {
    const auto attr = static_cast<uint8_t>(row);
    out.PutText(1, row, attr, "x");
    out.PutUtf8(row % 3 == 0 ? 1 : 2, row, line, attr, 80);
    if (row % 3 == 2) out.PutText(21, row, attr, "yz");
  }
  const std::vector<ScreenCell> before = console.Cells();
  ASSERT_TRUE(PairsWhole(console));
  for (const auto& [x1, x2, style] : {std::tuple{11, 30, 6}, std::tuple{12, 31, 6},
                                      std::tuple{11, 31, 1}, std::tuple{12, 30, 7}}) {
    SCOPED_TRACE(std::to_string(x1) + ".." + std::to_string(x2) + " style " +
                 std::to_string(style));
    ASSERT_TRUE(screen.popups.OpenPopup(x1, 5, x2, 12, 15, 1, style));
    EXPECT_TRUE(PairsWhole(console));
    ASSERT_TRUE(screen.popups.OpenPopup(x1 + 5, 8, x2 + 9, 15, 14, 4, 6));
    EXPECT_TRUE(PairsWhole(console));
    screen.popups.ClosePopup();
    screen.popups.ClosePopup();
    EXPECT_EQ(console.Cells(), before);
  }
}

TEST_F(WideCellsTest, TheShadowDarkensWholeWideCharacters) {
  screen.Start();
  for (int row = 1; row <= 25; ++row)
    out.PutUtf8(1, row, "中文字符中文字符中文字符中文字符中文字符", 0x1F, 80);
  ASSERT_TRUE(screen.popups.OpenPopup(12, 5, 30, 9, 15, 1, 6));  // shadow on column 11: a lead
  EXPECT_EQ(testing::AttrAt(console, 11, 7), screen.popups.ShadowAttribute);
  EXPECT_EQ(testing::AttrAt(console, 12, 7), 0x1F) << "the frame's panel blanked the half";
  EXPECT_EQ(RowText(console, 7, 11, 12), "  ");
  // The shadow's row: pairs at 13..14 and 29..30 darkened whole, 31 (a lead) untouched.
  EXPECT_EQ(testing::RowAttributes(console, 10, 11, 14), "03030303");
  EXPECT_EQ(Widths(console, 10, 13, 14), "20");
  EXPECT_EQ(testing::RowAttributes(console, 10, 29, 32), "03031F1F");
  EXPECT_TRUE(PairsWhole(console));
}

// The console tells the terminal when its cells are code page 437 alone, and keeps its table of
// clusters to those on the screen.
TEST_F(WideCellsTest, PresentedImagesTellPlainCellsAndKeepTheirClusters) {
  out.PutText(1, 1, 0x07, "code page 437");
  console.Flush();
  EXPECT_TRUE(terminal.LastImage().plain);
  out.PutUtf8(1, 2, "Ж", 0x07, 80);
  console.Flush();
  EXPECT_FALSE(terminal.LastImage().plain);
  out.PutText(1, 2, 0x07, "J");
  console.Flush();
  EXPECT_TRUE(terminal.LastImage().plain) << "the last glyph is gone";

  // Many clusters written over one cell between two presentations.
  std::u32string marks;
  for (char32_t mark = 0x300; mark < 0x36F; ++mark)
    marks += mark;
  for (const char32_t first : marks) {
    for (const char32_t second : marks) {
      std::string text = "q";
      AppendUtf8(text, first);
      AppendUtf8(text, second);
      out.PutUtf8(1, 3, text, 0x07, 80);
    }
  }
  ASSERT_GT(console.Clusters().Size(), 4096u);
  const std::string shown = Utf8Row(console, 3, 1, 1);
  const uint32_t generation = console.Clusters().Generation();
  console.Flush();
  EXPECT_EQ(console.Clusters().Size(), 1u);
  EXPECT_NE(console.Clusters().Generation(), generation);
  EXPECT_EQ(Utf8Row(console, 3, 1, 1), shown);
  EXPECT_EQ(terminal.LastImage().clusters->Text(terminal.PresentedCells()[160].glyph), shown);
}

// With the table full until the next presentation, a cluster shows its first code point in the
// cluster's columns.
TEST_F(WideCellsTest, AFullTableOfClustersLeavesTheFirstCodePoint) {
  for (size_t i = console.Clusters().Size(); i < ScreenClusters::kMaxClusters; ++i)
    console.Clusters().Intern("filler " + std::to_string(i));
  out.PutUtf8(1, 1, "\U0001F1EB\U0001F1F7", 0x07, 80);
  EXPECT_EQ(console.Cell(1, 1).glyph, U'\U0001F1EB');
  EXPECT_EQ(Widths(console, 1, 1, 2), "20");
  EXPECT_TRUE(console.Cell(1, 1).uncertain);
}

}  // namespace
}  // namespace quire
