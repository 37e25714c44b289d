// Find in a UTF-8 book: the text and the lines folded by Unicode's rules, the match recoloured on
// the columns of its clusters, wide characters on both their halves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/find_harness.h"

namespace quire::testing {
namespace {

BookBuilder Utf8Lines(const std::vector<std::string>& lines) {
  BookBuilder builder;
  builder.Encoding(TextEncoding::Utf8);
  for (const std::string& line : lines)
    builder.Line(line);
  return builder;
}

struct Case {
  const char* name;
  std::string text;
  int resumeLine;  // the line after the match
  std::vector<int> columns;
};

TEST(Utf8Find, FoldsCaseByUnicodeAndHighlightsTheClustersColumns) {
  const BookBuilder book = Utf8Lines({
      "plain filler",
      "\xD0\x9E\xD1\x82\xD0\xB2\xD0\xB5\xD1\x82: \xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 "
      "\xD0\xBC\xD0\xB8\xD1\x80",                           // Ответ: ПРИВЕТ мир
      "\xE4\xB8\xAD\xE6\x96\x87 \xD0\xBF\xD1\x80\xD0\xB8",  // 中文 при
      "Gro\xC3\x9F"
      "e Stra\xC3\x9F"
      "e",  // Große Straße
  });
  const std::vector<Case> cases = {
      {"cyrillic, lower case for capitals",
       "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       3,
       {8, 9, 10, 11, 12, 13}},
      {"cyrillic, capitals for lower case", "\xD0\x9C\xD0\x98\xD0\xA0", 3, {15, 16, 17}},
      {"a wide character on both halves", "\xE6\x96\x87", 4, {3, 4}},
      {"no match: the text runs past the line's end", "\xD0\x9F\xD0\xA0\xD0\x98 ", 0, {}},
      {"one letter folded to two", "STRASSE", 5, {7, 8, 9, 10, 11, 12}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    FindHarness viewer(book);
    viewer.search.FindGiven(test.text);
    EXPECT_EQ(viewer.search.SearchKey, unicode::FoldCase(test.text));
    if (test.resumeLine == 0) {
      EXPECT_TRUE(viewer.FoundRows().empty());
      continue;
    }
    EXPECT_EQ(viewer.search.SearchResumeLine, test.resumeLine);
    EXPECT_EQ(viewer.FoundColumns(test.resumeLine), test.columns);
  }
}

TEST(Utf8Find, RepeatGoesOnToTheNextLineThatHoldsIt) {
  FindHarness viewer(
      Utf8Lines({"x", "\xD0\x9F\xD0\xA0\xD0\x98", "\xE4\xB8\xAD \xD0\xBF\xD1\x80\xD0\xB8"}));
  viewer.search.FindGiven("\xD0\xBF\xD1\x80\xD0\xB8");  // при
  EXPECT_EQ(viewer.FoundColumns(3), (std::vector<int>{1, 2, 3}));
  viewer.Repeat();
  EXPECT_EQ(viewer.search.SearchResumeLine, 4);
  EXPECT_EQ(viewer.FoundColumns(4), (std::vector<int>{4, 5, 6}));
}

}  // namespace
}  // namespace quire::testing
