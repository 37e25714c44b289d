// The find through the main loop: "F", the repeat keys "R" and Ctrl-L, and Enter repeating after
// a find until another key is pressed.
#include <gtest/gtest.h>

#include "search/find_harness.h"

namespace quire {
namespace {

using testing::FillerBook;
using testing::FindHarness;

// Needles on lines 3, 6, 9 and 12; all within the first 80 lines, so no scan reads a key ahead.
BookBuilder FourNeedles() {
  return FillerBook(60, {{3, "needle"}, {6, "needle"}, {9, "needle"}, {12, "needle"}});
}

TEST(FindLoop, EnterRepeatsUntilAnotherKey) {
  FindHarness viewer(FourNeedles());
  const Search& search = viewer.search;
  viewer.Press("Fneedle<Enter><Enter>");
  EXPECT_EQ(search.SearchResumeLine, 4);
  viewer.Press("<Enter>");
  EXPECT_EQ(search.SearchResumeLine, 7);
  viewer.Press("<Enter>");
  EXPECT_EQ(search.SearchResumeLine, 10);
  EXPECT_EQ(viewer.FoundRows(), std::vector<int>{10});

  viewer.Press("x");  // no command, but it ends the repeating
  EXPECT_FALSE(viewer.core.loop.EnterRepeats());
  viewer.Press("<Enter>");
  EXPECT_EQ(search.SearchResumeLine, 10);

  viewer.Press("r");
  EXPECT_EQ(search.SearchResumeLine, 13);
  viewer.Press("<C-L>");
  EXPECT_EQ(search.SearchResumeLine, 13);
  EXPECT_EQ(viewer.terminal.delays.size(), 1u);  // the repeat found nothing more
}

TEST(FindLoop, CancelledPromptLeavesEnterAlone) {
  FindHarness viewer(FourNeedles());
  viewer.Press("Fneedle<Enter><Enter>");
  viewer.Press("F<Esc>");
  EXPECT_FALSE(viewer.core.loop.EnterRepeats());
  EXPECT_EQ(viewer.search.SearchText, "needle");
  viewer.Press("<Enter>");
  EXPECT_EQ(viewer.search.SearchResumeLine, 4);
}

TEST(FindLoop, EnterAfterEscAtTheScopeQuestionSearchesTheNewText) {
  FindHarness viewer(FourNeedles());
  viewer.Press("Fneedle<Enter><Esc>");
  EXPECT_EQ(viewer.search.SearchResumeLine, 1);
  viewer.Press("<Enter>");
  EXPECT_EQ(viewer.search.SearchResumeLine, 4);
  EXPECT_EQ(viewer.FoundRows(), std::vector<int>{4});
}

TEST(FindLoop, RepeatKeysDoNothingWithoutSearchText) {
  FindHarness viewer(FourNeedles());
  viewer.Press("R<C-L>");
  EXPECT_TRUE(viewer.terminal.delays.empty());
  viewer.Press("F<Enter><Enter>");  // an empty text scans and fails once
  EXPECT_EQ(viewer.terminal.delays.size(), 1u);
  viewer.Press("<Enter>R<C-L>");
  EXPECT_EQ(viewer.terminal.delays.size(), 1u);
}

}  // namespace
}  // namespace quire
