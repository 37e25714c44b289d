// What -F writes when a document fits in the window: the lines as shown, their emphasis as SGR,
// nothing a terminal takes for a command; and when it does not fit, counting wrapped lines.
#include "app/fitting_text.h"

#include <gtest/gtest.h>

#include <string>

#include "book/book_builder.h"
#include "document/book_document.h"

namespace quire {
namespace {

std::optional<std::string> Fitting(const BookBuilder& builder, int lines, int columns,
                                   bool utf8 = true) {
  BookImage image(builder.Build());
  BookDocument document(image);
  return FittingText(document, lines, columns, utf8);
}

TEST(FittingText, ShowsTheLinesWithTheirEmphasisAndNoOtherControl) {
  BookBuilder book;
  book.Margin(2).PageBreakChar('~');
  book.Line(
      "plain \x06"
      "bold\x05 \x10"
      "it\x11 \x03"
      "ul\x04 \x06"
      "on to the end");
  book.Line("-C-screen only, shown~ without its mark");
  book.Line("[Xrun tool]the program line");
  book.Line("\xda\xc4\xbf \x1b\x07\x01");
  const std::string expected =
      "  plain \x1b[1mbold\x1b[0m \x1b[3mit\x1b[0m \x1b[4mul\x1b[0m \x1b[1mon to the end\x1b[0m\n"
      "  screen only, shown without its mark\n"
      "  the program line\n"
      "  \u250c\u2500\u2510 \u2190\u2022\u263a\n";
  EXPECT_EQ(Fitting(book, 24, 80), expected);
  const std::string narrow = Fitting(book, 24, 80, false).value_or("");
  EXPECT_EQ(narrow.find_first_of("\x07\x01"), std::string::npos) << narrow;
  EXPECT_EQ(narrow.substr(narrow.rfind("\n  ", narrow.size() - 2) + 1), "  +-+ <*o\n") << narrow;
}

TEST(FittingText, FitsInTheRowsLessOneCountingWrappedLines) {
  const std::string wide(100, 'w');
  struct Case {
    int lines, columns, textLines;
    bool wideLine, fits;
  };
  // 23 rows of 24; the wide line takes 2 rows of 80 or 50 columns (just), 3 of 40, 1 of 100.
  const Case cases[] = {
      {24, 80, 23, false, true}, {24, 80, 24, false, false}, {24, 80, 22, true, true},
      {24, 80, 23, true, false}, {24, 100, 23, true, true},  {24, 50, 22, true, true},
      {24, 50, 23, true, false}, {24, 40, 21, true, true},   {24, 40, 22, true, false},
      {1, 80, 1, false, false},  {30, 80, 0, false, true},
  };
  for (const Case& c : cases) {
    BookBuilder book;
    for (int n = 1; n <= c.textLines; ++n)
      book.Line(c.wideLine && n == 1 ? wide : "line " + std::to_string(n));
    const std::optional<std::string> text = Fitting(book, c.lines, c.columns);
    EXPECT_EQ(text.has_value(), c.fits) << c.lines << "x" << c.columns << ", " << c.textLines
                                        << (c.wideLine ? " with a wide line" : "");
  }
}

}  // namespace
}  // namespace quire
