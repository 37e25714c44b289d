// Checks of the screen as whole rows: ScreenShows compares rows of glyphs, AttributesShow rows of
// attribute runs. A failure names the rows that differ and prints the rows as they stand, ready
// to paste as the expectation; PrintScreen prints them so for a test being written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/screen_text.h"

namespace quire::testing {

// The rows as shown against the rows expected, the first of them being row firstRow.
inline ::testing::AssertionResult RowsAre(const std::vector<std::string>& actual,
                                          const std::vector<std::string>& expected, int firstRow) {
  if (actual == expected) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const std::string shown = i < actual.size() ? actual[i] : "(no row)";
    const std::string wanted = i < expected.size() ? expected[i] : "(no row)";
    if (shown == wanted) continue;
    failure << "row " << firstRow + static_cast<int>(i) << "\n  expected: " << wanted
            << "\n  shown:    " << shown << "\n";
  }
  return failure << "the rows shown from row " << firstRow << ":\n" << AsExpectation(actual);
}

// Rows firstRow.. of the cells (of `rows` rows), as many as expected, against shown rows ("…|").
inline ::testing::AssertionResult ScreenShows(const Cells& cells, int rows,
                                              const std::vector<std::string>& expected,
                                              int firstRow = 1) {
  const int last = std::min(firstRow + static_cast<int>(expected.size()) - 1, rows);
  return RowsAre(ScreenGlyphs(cells, firstRow, last), expected, firstRow);
}
inline ::testing::AssertionResult ScreenShows(const Console& console,
                                              const std::vector<std::string>& expected,
                                              int firstRow = 1) {
  return ScreenShows(console.Cells(), console.ScreenRows(), expected, firstRow);
}

// Rows firstRow.. of the cells, as many as expected, against attribute runs.
inline ::testing::AssertionResult AttributesShow(const Cells& cells, int rows,
                                                 const std::vector<std::string>& expected,
                                                 int firstRow = 1) {
  const int last = std::min(firstRow + static_cast<int>(expected.size()) - 1, rows);
  return RowsAre(ScreenAttributes(cells, firstRow, last), expected, firstRow);
}
inline ::testing::AssertionResult AttributesShow(const Console& console,
                                                 const std::vector<std::string>& expected,
                                                 int firstRow = 1) {
  return AttributesShow(console.Cells(), console.ScreenRows(), expected, firstRow);
}

// Prints the whole screen, glyphs and attribute runs, as expectations to paste.
inline void PrintScreen(const Console& console) {
  const int rows = console.ScreenRows();
  std::printf("%s%s", AsExpectation(ScreenGlyphs(console.Cells(), 1, rows)).c_str(),
              AsExpectation(ScreenAttributes(console.Cells(), 1, rows)).c_str());
}

}  // namespace quire::testing
