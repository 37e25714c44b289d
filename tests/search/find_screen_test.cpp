// What the find shows: where the matched line stands, which cells are recoloured, and the
// progress figure while it scans.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/find_harness.h"

namespace quire {
namespace {

using ::testing::StartsWith;

using testing::FillerBook;
using testing::FindHarness;

std::vector<int> Span(int first, int last) {
  std::vector<int> columns;
  for (int col = first; col <= last; ++col)
    columns.push_back(col);
  return columns;
}

TEST(FindScreen, MatchStandsOnRowTwelveExceptInTheFirstTenLines) {
  struct Case {
    int line;
    int top;
    int row;
  };
  const Case cases[] = {{1, 1, 2}, {10, 1, 11}, {11, 1, 12}, {12, 2, 12}, {200, 190, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FindHarness viewer(FillerBook(300, {{c.line, "needle"}}));
    viewer.Find("needle<Enter><Enter>");
    EXPECT_EQ(viewer.core.page.TopLine(), c.top);
    EXPECT_EQ(viewer.FoundRows(), std::vector<int>{c.row});
    EXPECT_THAT(viewer.Row(c.row), StartsWith("needle"));
  }
}

// Black on cyan, black on light grey on a monochrome screen, on the matched cells alone.
TEST(FindScreen, MatchIsDrawnInTheFindColour) {
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    FindHarness viewer(FillerBook(5, {{3, "a needle here"}}), colour);
    viewer.Find("needle<Enter><Enter>");
    EXPECT_EQ(viewer.FoundColumns(4), Span(3, 8));
  }
}

TEST(FindScreen, MatchMovesNeitherTheSideOffsetNorTheMarkedBlock) {
  FindHarness viewer(FillerBook(100, {{60, "a needle"}}));
  PageView& page = viewer.core.page;
  page.SetBlock({.BlockOn = true,
                 .BlockFollows = true,
                 .BlockAnchor = 23,
                 .BlockFirst = 23,
                 .BlockLast = 23});
  page.ShiftTo(1);
  viewer.Find("needle<Enter><Enter>");
  EXPECT_EQ(page.TopLine(), 50);
  EXPECT_EQ(page.HOffset(), 1);
  EXPECT_EQ(page.Block().BlockFirst, 23);
  EXPECT_EQ(page.Block().BlockLast, 23);
}

// One text or picture line at line 5 (row 6) of a small book.
struct HighlightCase {
  const char* name;
  std::string line;
  std::vector<RunSpec> picture;  // a picture line when not empty
  int margin;
  int hOffset;
  std::string typed;
  std::vector<int> columns;
  std::string shown;  // the characters in those cells
};

TEST(FindScreen, HighlightCoversTheMatchedCharactersWhereThePageViewShowsThem) {
  const std::string xs78(78, 'x'), xs75(75, 'x'), xs85(85, 'x');
  const HighlightCase cases[] = {
      {"margin", "hello world", {}, 3, 0, "world", Span(10, 14), "world"},
      {"screen-only prefix", "-C-hello world", {}, 3, 0, "world", Span(10, 14), "world"},
      {"program tag", "[X5:prog]run world", {}, 2, 0, "world", Span(7, 11), "world"},
      {"match across the tag", "[Xp]abc", {}, 0, 0, "p]ab", Span(1, 2), "ab"},
      {"tab", "a\tworld", {}, 1, 0, "world", Span(11, 15), "world"},
      {"attribute codes",
       "\x06"
       "bold\x05 world",
       {},
       0,
       0,
       "bold w",
       Span(1, 6),
       "bold w"},
      {"page-break mark", "ab|cd", {}, 0, 0, "b|c", {2, 3}, "bc"},
      {"fragments", "the quick brown fox jumps", {}, 2, 0, "fox", Span(19, 21), "fox"},
      {"scrolled", "hello world", {}, 3, 2, "world", Span(8, 12), "world"},
      {"scrolled past the start", "hello world", {}, 0, 8, "world", {2, 3}, "ld"},
      {"line that just fits", xs75 + "world", {}, 0, 0, "world", Span(76, 80), "world"},
      {"cut at column 80", xs78 + "world", {}, 0, 0, "world", {79}, "w"},
      {"beyond column 80", xs85 + "world", {}, 0, 0, "world", {}, ""},
      {"picture line", "", {{0x07, 'a', 3}, {0x07, 'b', 2}}, 4, 0, "ab", {3, 4}, "ab"},
      {"scrolled picture line", "", {{0x07, 'a', 50}, {0x07, 'b', 10}}, 0, 45, "ab", {5, 6}, "ab"},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    BookBuilder builder = FillerBook(4);
    builder.Margin(static_cast<uint8_t>(c.margin)).PageBreakChar('|');
    if (c.picture.empty()) {
      builder.Line(c.line);
    } else {
      builder.Picture(c.picture, false);
    }
    FindHarness viewer(builder);
    viewer.core.page.ShiftTo(static_cast<uint8_t>(c.hOffset));
    viewer.Find(c.typed + "<Enter><Enter>");
    ASSERT_EQ(viewer.search.SearchResumeLine, 6);
    EXPECT_EQ(viewer.FoundColumns(6), c.columns) << testing::ScreenDump(viewer.console());
    std::string shown;
    for (int col : viewer.FoundColumns(6))
      shown += viewer.Row(6)[static_cast<size_t>(col - 1)];
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(viewer.FoundRows().size(), c.columns.empty() ? 0u : 1u);
  }
}

// The screen is presented at each poll, before the figure of that poll is written, so a scan
// shows the figure of every poll point but its last.
TEST(FindScreen, ProgressIsShownEveryEightiethLine) {
  FindHarness viewer(FillerBook(400, {{400, "needle"}}));
  viewer.Find("needle<Enter><Enter>");
  const auto& terminal = viewer.terminal;
  EXPECT_TRUE(terminal.Showed(" Searching (    ) ", 1));
  for (const char* figure : {" 20%", " 40%", " 60%", " 80%"}) {
    EXPECT_TRUE(terminal.Showed(figure, 13)) << figure;
  }
  EXPECT_FALSE(terminal.Showed(" 19%", 13));  // 19.75 is rounded, not cut
  // The figure is drawn in the prompt colour, inside the label's parentheses.
  bool coloured = false;
  for (const auto& row : terminal.bottomRows) {
    if (testing::RigTerminal::CellsText(row).substr(11, 6) == "( 20%)") {
      coloured = row[12].attr == viewer.core.PromptColour();
    }
  }
  EXPECT_TRUE(coloured);
}

// Sections at lines 1, 79 and 279 of 400: a local find in the second section has a range of 200
// lines, where the poll points 80 and 160 give 0.5 and 40.5 percent.
TEST(FindScreen, ProgressRoundsHalvesUp) {
  BookBuilder builder;
  for (int n = 1; n <= 400; ++n) {
    if (n == 1) builder.Section("One");
    if (n == 79) builder.Section("Two");
    if (n == 279) builder.Section("Three");
    builder.Line("filler");
  }
  FindHarness viewer(builder);
  viewer.core.page.MoveTo(100, BlockMove::kStays);
  viewer.Find("absent<Enter>L");
  for (const char* figure : {"  1%", " 41%"}) {
    EXPECT_TRUE(viewer.terminal.Showed(figure, 13)) << figure;
  }
}

// After a global match on line 30, a local find in the second section (200 to 400) that fails
// leaves the repeat to start at line 31, before its range.
TEST(FindScreen, ProgressOfARepeatBeforeItsRangeStaysWithinZeroToHundred) {
  BookBuilder builder;
  for (int n = 1; n <= 400; ++n) {
    if (n == 1) builder.Section("One");
    if (n == 200) builder.Section("Two");
    builder.Line(n == 30 ? "needle" : "filler");
  }
  FindHarness viewer(builder);
  viewer.Find("needle<Enter>G");
  ASSERT_EQ(viewer.search.SearchResumeLine, 31);
  viewer.core.page.MoveTo(250, BlockMove::kStays);
  viewer.Find("needle<Enter>L");
  ASSERT_EQ(viewer.search.SearchFirstLine, 200);
  viewer.terminal.bottomRows.clear();
  viewer.Repeat();
  EXPECT_TRUE(viewer.terminal.Showed("(  0%)", 12));
  EXPECT_TRUE(viewer.terminal.Showed("( 20%)", 12));
  for (const auto& row : viewer.terminal.bottomRows) {
    const std::string text = testing::RigTerminal::CellsText(row);
    if (text.starts_with(" Searching (")) {
      EXPECT_EQ(text.substr(12, 4).find('-'), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace quire
