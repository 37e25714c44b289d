// What the find finds: case folding, the first occurrence per line, the repeat, the range, the
// failure messages and the inputs at the edges.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "search/find_harness.h"

namespace quire {
namespace {

using ::testing::StartsWith;

using testing::FillerBook;
using testing::FindHarness;
using testing::RigTerminal;

// The command row while the find waited, as a shown row.
std::string MessageRow(const FindHarness& viewer, size_t delay = 0) {
  // at() throws when the find asked for fewer delays than `delay` + 1, so a message that never
  // came ends the test here instead of reading past the vector.
  return testing::ShownRow(viewer.terminal.delays.at(delay).bottomRow, 1);
}

// The failure messages, centred on the command row.
const std::string kGlobalFailed =
    "                         - Global search unsuccessful -                         |";
// An odd column goes to the right: this message is 29 characters wide, which leaves 51 of the 80
// columns, 25 before it and 26 after. The global one above has 30 and stands between 25 and 25.
const std::string kLocalFailed =
    "                         - Local search unsuccessful -                          |";
const std::string kRepeatGlobalFailed =
    "                    - Repeat (global) search unsuccessful -                     |";
const std::string kRepeatLocalFailed =
    "                     - Repeat (local) search unsuccessful -                     |";

TEST(FindText, FoldsOnlyTheLettersAToZ) {
  struct Case {
    std::string line;
    std::string typed;
    bool found;
  };
  // In the backtick case the real "a@b" stands at the end of the line with no " is" after it, so
  // "a@b is" could match just at "a`b is", and that needs a fold that treats ` and @ as one
  // letter.
  const Case cases[] = {
      {"The Quick Brown Fox", "quick", true},
      {"the quick brown fox", "QUICK", true},
      {"MiXeD CaSe WoRd", "mixed case", true},
      {"braces {Y} stay", "{y}", true},
      {"a`b is not a@b", "a@b is", false},  // ` and @ differ only in bit 5
      {"a{b", "a[b", false},                // so do { and [
      {"a longer line: a{b", "a[b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.typed);
    FindHarness viewer(FillerBook(40, {{30, c.line}}));
    viewer.Find(c.typed + "<Enter><Enter>");
    // The resume line is the line after the match, so 30 gives 31. A failed first find leaves it
    // at 1.
    EXPECT_EQ(viewer.search.SearchResumeLine, c.found ? 31 : 1);
    EXPECT_EQ(viewer.core.page.TopLine(), c.found ? 20 : 1);
    EXPECT_EQ(viewer.terminal.delays.empty(), c.found);
  }
}

TEST(FindText, CodesAbove127MatchOnlyThemselves) {
  // 84h is a small a with diaeresis and 8Eh its capital; E1h has the low bits of "a", C1h those
  // of "A". No one can type them, so the search state is set directly and repeated.
  struct Case {
    std::string text;
    bool found;
  };
  // A hex escape takes in every hex digit that follows it. These end where they should because "r"
  // and "R" are no hex digits; a letter from a to f right after the code would become part of it.
  const Case cases[] = {{"\x84rger", true}, {"\x8eRGER", false}, {"\xe1", true}, {"\xc1", false}};
  for (const Case& c : cases) {
    FindHarness viewer(FillerBook(40, {{30, "\x84rger and \xe1 more"}}).Compressed(false));
    Search& search = viewer.search;
    // Repeat asks nothing and works from the stored state, so the range, the text and its
    // upper-cased key must all be set by hand. The range is 0 before a first find, and the resume
    // line is already 1.
    search.SearchFirstLine = 1;
    search.SearchLastLine = 40;
    search.SearchText = c.text;
    search.SearchKey = UpperCased(c.text);
    viewer.Repeat();
    // The mask keeps the traced code positive where char is signed: 84h is shown as 132, not as
    // -124.
    EXPECT_EQ(search.SearchResumeLine, c.found ? 31 : 1) << static_cast<int>(c.text[0] & 0xFF);
  }
}

TEST(FindText, RepeatGoesOnFromTheNextLineWithoutWrappingAround) {
  FindHarness viewer(FillerBook(60, {{5, "needle and needle"}, {6, "needle"}, {40, "needle"}}));
  viewer.Find("needle<Enter><Enter>");
  EXPECT_EQ(viewer.search.SearchResumeLine, 6);
  // The second needle of the line would stand in columns 12 to 17. It stays in the text colour,
  // since one occurrence per line is reported.
  EXPECT_EQ(viewer.FoundColumns(6), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  viewer.Repeat();  // the second needle of line 5 is never reported
  EXPECT_EQ(viewer.search.SearchResumeLine, 7);
  // The whole list of rows is compared, so this also proves that the highlight of the earlier
  // match on row 6 is gone.
  EXPECT_EQ(viewer.FoundRows(), std::vector<int>{7});

  viewer.Repeat();
  EXPECT_EQ(viewer.search.SearchResumeLine, 41);
  EXPECT_EQ(viewer.core.page.TopLine(), 30);

  viewer.Repeat();  // nothing after line 40, and no wrap-around to line 5
  // A failed repeat leaves the resume line and the view as the last match set them, so repeating
  // again fails in the same way.
  EXPECT_EQ(viewer.search.SearchResumeLine, 41);
  EXPECT_EQ(viewer.core.page.TopLine(), 30);
  ASSERT_EQ(viewer.terminal.delays.size(), 1u);
  EXPECT_EQ(MessageRow(viewer), kRepeatGlobalFailed);
}

// Sections at lines 1, 30 and 60 of 90, "a needle here" on the lines named.
BookBuilder ThreeSections(std::initializer_list<int> needles = {10, 45, 70}) {
  BookBuilder builder;
  for (int n = 1; n <= 90; ++n) {
    // Section must come before the Line call of the same number, because a section starts at the
    // line added next. That gives section two the range 30 to 59.
    if (n == 1) builder.Section("One");
    if (n == 30) builder.Section("Two");
    if (n == 60) builder.Section("Three");
    const bool needle = std::find(needles.begin(), needles.end(), n) != needles.end();
    builder.Line(needle ? "a needle here" : "filler " + std::to_string(n));
  }
  return builder;
}

TEST(FindText, LocalFindKeepsToTheSectionInViewAndGlobalToTheBook) {
  FindHarness viewer(ThreeSections());
  Search& search = viewer.search;
  viewer.core.page.MoveTo(35, BlockMove::kStays);

  viewer.Find("needle<Enter>L");
  EXPECT_FALSE(search.SearchGlobal);
  EXPECT_EQ(search.SearchFirstLine, 30);
  EXPECT_EQ(search.SearchLastLine, 59);
  EXPECT_EQ(search.SearchResumeLine, 46);

  viewer.Repeat();  // line 70 lies in the next section
  EXPECT_EQ(search.SearchResumeLine, 46);
  EXPECT_EQ(MessageRow(viewer), kRepeatLocalFailed);

  // Enter keeps the remembered answer, and a local find starts at the section's first line.
  viewer.terminal.bottomRows.clear();
  viewer.Find("needle<Enter><Enter>");
  EXPECT_TRUE(viewer.terminal.Showed(" <G>lobal or <L>ocal search? L ", 1));
  EXPECT_FALSE(search.SearchGlobal);
  EXPECT_EQ(search.SearchResumeLine, 46);

  viewer.Find("needle<Enter>g");
  EXPECT_TRUE(search.SearchGlobal);
  EXPECT_EQ(search.SearchFirstLine, 1);
  EXPECT_EQ(search.SearchLastLine, 90);
  EXPECT_EQ(search.SearchResumeLine, 11);
}

TEST(FindText, PromptsOnTheCommandRow) {
  FindHarness viewer(FillerBook(40, {{30, "needle"}}));
  viewer.search.SearchText = "old";
  // Taken before the find, because the question overwrites the start of this row; the rest of it
  // is compared with this copy below.
  const std::string statusRow = viewer.Row(25);
  viewer.Find("<Enter>L");
  const RigTerminal& terminal = viewer.terminal;
  EXPECT_TRUE(terminal.Showed(" Text to find: old", 1));  // the last text is the default
  const std::string question = " <G>lobal or <L>ocal search? G ";
  // Without this flag the test would pass when the question was never shown, since the checks in
  // the loop would simply not run.
  bool asked = false;
  for (size_t i = 0; i < terminal.bottomRows.size(); ++i) {
    const std::string text = RigTerminal::CellsText(terminal.bottomRows[i]);
    if (!text.starts_with(question)) continue;
    asked = true;
    EXPECT_EQ(text.substr(question.size()), statusRow.substr(question.size()));  // not cleared
    EXPECT_EQ(terminal.bottomRows[i][1].attr, viewer.core.PromptColour());
    // The question has 31 characters and ends in a space, so the "G" is the 30th. Columns count
    // from 1, while the cells of a row are indexed from 0.
    EXPECT_EQ(terminal.cursors[i].column, static_cast<int>(question.size()) - 1);  // on the "G"
    EXPECT_EQ(terminal.cursors[i].row, 25);
    EXPECT_TRUE(terminal.cursors[i].visible);
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(viewer.console().CursorTop(), 0);  // hidden again
  EXPECT_EQ(viewer.console().CursorBottom(), 0);
}

TEST(FindText, ScopeQuestionTakesOnlyItsFourKeys) {
  FindHarness viewer(ThreeSections());
  viewer.core.page.MoveTo(35, BlockMove::kStays);
  // Extended keys whose scan codes are the bytes of "G" and "L" (Home, Left) and other letters
  // are ignored; "l" answers.
  viewer.Find("needle<Enter><Home><Left>xql");
  EXPECT_FALSE(viewer.search.SearchGlobal);
  EXPECT_EQ(viewer.search.SearchFirstLine, 30);
  EXPECT_EQ(viewer.terminal.KeysLeft(), 0u);
}

TEST(FindText, FailureMessagesStandInYellowOnBlackForOneAndAHalfSeconds) {
  struct Case {
    bool repeat;
    char scope;
    std::string row, attributes;
  };
  // Each run is an attribute in hex and its number of cells, and the runs of a row add up to 80,
  // as in 20 + 39 + 21. 0E is yellow on black.
  const Case cases[] = {
      {false, 'G', kGlobalFailed, "07*25 0E*30 07*25"},
      {false, 'L', kLocalFailed, "07*25 0E*29 07*26"},
      {true, 'G', kRepeatGlobalFailed, "07*20 0E*39 07*21"},
      {true, 'L', kRepeatLocalFailed, "07*21 0E*38 07*21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    FindHarness viewer(ThreeSections({45}));
    viewer.core.page.MoveTo(35, BlockMove::kStays);
    viewer.Find(std::string(c.repeat ? "needle" : "absent") + "<Enter>" + c.scope);
    if (c.repeat) viewer.Repeat();
    ASSERT_EQ(viewer.terminal.delays.size(), 1u);
    EXPECT_EQ(viewer.terminal.delays[0].ms, 1500);
    EXPECT_EQ(MessageRow(viewer), c.row);
    // The message yellow on black, the rest of the row in the text colour.
    EXPECT_EQ(viewer.core.TextColour(), 0x07);
    EXPECT_EQ(testing::AttributeRuns(viewer.terminal.delays[0].bottomRow, 1), c.attributes);
    EXPECT_EQ(viewer.core.page.TopLine(), 35);  // where it was, or where the first find put it
    EXPECT_THAT(viewer.Row(25), StartsWith(" L: "));  // the command row is back
  }
}

TEST(FindText, EscAtThePromptChangesNothing) {
  FindHarness viewer(FillerBook(40, {{30, "needle"}}));
  viewer.search.SearchText = "old";
  viewer.Find("new<Esc>");
  EXPECT_EQ(viewer.search.SearchText, "old");
  EXPECT_FALSE(viewer.enterRepeats);
  // Still the value from before any find: Esc at the text prompt leaves before a range is worked
  // out.
  EXPECT_EQ(viewer.search.SearchFirstLine, 0);
  EXPECT_FALSE(viewer.terminal.Showed(" Searching (", 1));
  EXPECT_TRUE(viewer.terminal.delays.empty());
  EXPECT_THAT(viewer.Row(25), StartsWith(" L: "));
}

TEST(FindText, UpOrDownAtThePromptConfirmsTheText) {
  for (const char* key : {"<Up>", "<Down>"}) {
    SCOPED_TRACE(key);
    FindHarness viewer(FillerBook(40, {{30, "needle"}}));
    // The arrow key stands in for the first Enter; the Enter after it answers the scope question.
    viewer.Find(std::string("needle") + key + "<Enter>");
    EXPECT_TRUE(viewer.enterRepeats);
    EXPECT_EQ(viewer.search.SearchResumeLine, 31);
  }
}

TEST(FindText, EscAtTheScopeQuestionKeepsTheTextAndTheRangeButSearchesNothing) {
  FindHarness viewer(ThreeSections());
  viewer.core.page.MoveTo(35, BlockMove::kStays);
  // Makes local the remembered answer. Esc gives no answer of its own, so the range below is that
  // of section two.
  viewer.search.SearchGlobal = false;
  viewer.Find("needle<Enter><Esc>");
  const Search& search = viewer.search;
  EXPECT_EQ(search.SearchText, "needle");
  EXPECT_EQ(search.SearchKey, "NEEDLE");
  // Enter may repeat although nothing was scanned, because the new text is already stored; the
  // next Enter then searches for it.
  EXPECT_TRUE(viewer.enterRepeats);
  EXPECT_EQ(viewer.core.screen.keyboard.PromptKey, 27);
  EXPECT_EQ(search.SearchFirstLine, 30);
  EXPECT_EQ(search.SearchLastLine, 59);
  // Esc does not move the resume line to the start of the new range, which is 30.
  EXPECT_EQ(search.SearchResumeLine, 1);
  EXPECT_EQ(viewer.core.page.TopLine(), 35);
  EXPECT_FALSE(viewer.terminal.Showed(" Searching (", 1));
  EXPECT_THAT(viewer.Row(25), StartsWith(" L: "));
}

TEST(FindText, KeysDuringTheScan) {
  struct Case {
    std::string key;
    bool stops;
  };
  const Case cases[] = {{"<Esc>", true}, {"x", false}, {"<s1B>", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    FindHarness viewer(FillerBook(200, {{150, "needle"}}));
    viewer.Find("needle<Enter><Enter>" + c.key);
    EXPECT_EQ(viewer.terminal.KeysLeft(), 0u);  // read at line 80, whatever it was
    // The key is taken in each case, but only Esc ends the scan. A stopped scan keeps the resume
    // line at 1 and shows no failure message.
    EXPECT_EQ(viewer.search.SearchResumeLine, c.stops ? 1 : 151);
    EXPECT_EQ(viewer.core.page.TopLine(), c.stops ? 1 : 140);
    EXPECT_TRUE(viewer.terminal.delays.empty());
    EXPECT_THAT(viewer.Row(25), StartsWith(" L: "));
    EXPECT_THAT(viewer.Row(2), StartsWith("plain filler of line 1"));
  }
}

TEST(FindText, EmptyTextScansTheRangeAndFails) {
  FindHarness viewer(FillerBook(40));
  // The first Enter accepts the empty default. An empty text must not count as found on every
  // line, as std::string::find would have it.
  viewer.Find("<Enter><Enter>");
  EXPECT_TRUE(viewer.search.SearchText.empty());
  EXPECT_TRUE(viewer.enterRepeats);
  ASSERT_EQ(viewer.terminal.delays.size(), 1u);
  EXPECT_EQ(MessageRow(viewer), kGlobalFailed);
}

// The prompt's field takes 37 characters, so a text this long can only be the state itself.
TEST(FindText, TextOfEightyCharactersIsHighlightedUpToTheScreenEdge) {
  const std::string text(80, 'q');
  // The margin moves the text to column 3, so its 80 characters would reach column 82. The line is
  // cut at the screen edge, which leaves columns 3 to 79 to highlight.
  FindHarness viewer(FillerBook(40, {{30, text}}).Margin(2));
  Search& search = viewer.search;
  search.SearchText = text;
  search.SearchKey = UpperCased(text);
  search.SearchFirstLine = 1;
  search.SearchLastLine = 40;
  viewer.Repeat();
  EXPECT_EQ(search.SearchResumeLine, 31);
  EXPECT_EQ(viewer.FoundRows(), std::vector<int>{12});
  std::vector<int> expected;
  for (int col = 3; col <= 79; ++col)
    expected.push_back(col);  // column 80 shows the "»"
  EXPECT_EQ(viewer.FoundColumns(12), expected);
}

TEST(FindText, TextOnlyInsideAHiddenPrefixIsFoundButNotHighlighted) {
  struct Case {
    std::string line;
    std::string typed;
    std::vector<int> columns;
  };
  // The search runs over the stored line, the highlight over what is shown. Of "g]vis" the first
  // two characters are in the hidden tag, so just "vis" is coloured, in columns 1 to 3.
  const Case cases[] = {
      {"-C-shown", "-c-", {}},
      {"[Xprog]visible", "[xprog]", {}},
      {"[Xprog]visible", "g]vis", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + " / " + c.typed);
    FindHarness viewer(FillerBook(40, {{30, c.line}}));
    viewer.Find(c.typed + "<Enter><Enter>");
    EXPECT_EQ(viewer.search.SearchResumeLine, 31);
    EXPECT_EQ(viewer.core.page.TopLine(), 20);
    EXPECT_EQ(viewer.FoundColumns(12), c.columns);
    EXPECT_EQ(viewer.FoundRows().size(), c.columns.empty() ? 0u : 1u);
  }
}

TEST(FindText, MatchInTheLastLine) {
  FindHarness viewer(FillerBook(100, {{100, "the end needle"}}));
  viewer.Find("needle<Enter><Enter>");
  // The top line is not held back to keep the screen full: 100 - 10 = 90, with empty rows below
  // the last line.
  EXPECT_EQ(viewer.core.page.TopLine(), 90);
  EXPECT_EQ(viewer.FoundColumns(12), (std::vector<int>{9, 10, 11, 12, 13, 14}));
  // One past the last line. The repeat starts outside the book here and must fail without reading
  // a line.
  EXPECT_EQ(viewer.search.SearchResumeLine, 101);
  viewer.Repeat();
  EXPECT_EQ(viewer.search.SearchResumeLine, 101);
  EXPECT_EQ(MessageRow(viewer), kRepeatGlobalFailed);
}

TEST(FindText, LocalFindWithoutSectionsSearchesTheWholeBook) {
  FindHarness viewer(FillerBook(50, {{3, "needle"}}));
  viewer.core.page.MoveTo(20, BlockMove::kStays);
  viewer.Find("needle<Enter>L");
  EXPECT_EQ(viewer.search.SearchFirstLine, 1);
  EXPECT_EQ(viewer.search.SearchLastLine, 50);
  EXPECT_EQ(viewer.search.SearchResumeLine, 4);
  EXPECT_EQ(viewer.core.page.TopLine(), 1);
}

TEST(FindText, BookOfOneLine) {
  FindHarness viewer(FillerBook(1, {{1, "only needle"}}));
  viewer.Find("needle<Enter><Enter>");
  EXPECT_EQ(viewer.core.page.TopLine(), 1);
  EXPECT_EQ(viewer.FoundColumns(2), (std::vector<int>{6, 7, 8, 9, 10, 11}));
  viewer.Repeat();
  // Delays add up over the life of the viewer: the failed repeat is number 0 and the failed new
  // find below is number 1.
  EXPECT_EQ(MessageRow(viewer, 0), kRepeatGlobalFailed);
  viewer.Find("absent<Enter><Enter>");
  EXPECT_EQ(MessageRow(viewer, 1), kGlobalFailed);
  EXPECT_EQ(viewer.core.page.TopLine(), 1);
}

// A text given before the start is found as "F" with that text and a global scope finds it,
// whatever scope and view there were, and the state it leaves is that find's.
TEST(FindText, AGivenTextIsFoundAsAGlobalFindFromTheFirstLine) {
  const BookBuilder book = FillerBook(60, {{5, "a Needle"}, {45, "needle again"}});
  FindHarness typed(book);
  typed.Find("needle<Enter><Enter>");
  FindHarness given(book);
  given.search.SearchGlobal = false;
  given.core.page.MoveTo(50, BlockMove::kStays);
  given.search.FindGiven("needle");
  for (FindHarness* viewer : {&typed, &given}) {
    const Search& search = viewer->search;
    EXPECT_EQ(search.SearchText, "needle");
    EXPECT_EQ(search.SearchKey, "NEEDLE");
    EXPECT_TRUE(search.SearchGlobal);
    EXPECT_EQ(search.SearchFirstLine, 1);
    EXPECT_EQ(search.SearchLastLine, 60);
    EXPECT_EQ(search.SearchResumeLine, 6);
    EXPECT_EQ(viewer->core.page.TopLine(), 1);
    EXPECT_EQ(viewer->FoundColumns(6), (std::vector<int>{3, 4, 5, 6, 7, 8}));
  }
  given.Repeat();
  EXPECT_EQ(given.search.SearchResumeLine, 46);
  EXPECT_EQ(given.core.page.TopLine(), 35);
}

TEST(FindText, AGivenTextIsCutToThePromptsLengthAndItsFailureIsTold) {
  FindHarness viewer(FillerBook(40));
  viewer.search.FindGiven(std::string(100, 'x'));
  EXPECT_EQ(viewer.search.SearchText, std::string(80, 'x'));
  EXPECT_EQ(viewer.core.page.TopLine(), 1);
  ASSERT_EQ(viewer.terminal.delays.size(), 1u);
  EXPECT_EQ(MessageRow(viewer), kGlobalFailed);
}

}  // namespace
}  // namespace quire
