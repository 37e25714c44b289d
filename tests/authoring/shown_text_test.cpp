// A text as a terminal shows it: control sequences as emphasis or left out, lines kept as they
// are, never a command, and a manual page's headings as sections.
#include "authoring/shown_text.h"

#include <gtest/gtest.h>

#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "book/book_image.h"

namespace quire::authoring {
namespace {

// Compiles short terminal texts to book images and checks the lines, section titles and errors
// that come out. Compile validates the image before handing it on, so a malformed one is recorded
// as a failure even where a test looks at something else. Line cases read the image through
// DecodedLines with attribute codes kept, while heading cases read titles and start lines through
// SectionTitles. The line limit test calls CompileShownText itself, because it sets strict and
// expects an exception in place of a book.
CompiledBook Compile(const std::string& text) {
  AuthoringOptions options;
  options.name = "out";
  const CompiledBook written = CompileShownText(text, options);
  EXPECT_EQ(ValidateImage(written.image), std::nullopt);
  return written;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // decoded, with attribute codes
};

TEST(ShownText, BecomesTheseLines) {
  const std::string longLine(300, 'x');
  const Case cases[] = {
      {"kept as it is, never reflowed",
       "one\ntwo  three\n\n  four\n",
       {"one", "two  three", "", "  four"}},
      {"tabs to stops of 8, CR LF as LF",
       "a\tb\r\nabcdefgh\tc\r\n",
       {"a       b", "abcdefgh        c"}},
      {"overstrike bold and underline",
       "B\bBo\bo _\bu_\bl a\b_\n",
       {"\x06"
        "Bo\x05 \x03ul\x04 \x03"
        "a\x04"}},
      {"overstrike of another character shows the last", "a\bb\n", {"b"}},
      {"SGR bold, italic, underline; colours dropped",
       "\x1B[1mb\x1B[22m \x1B[3mi\x1B[0m \x1B[4;31mu\x1B[m \x1B[38;5;4mc\x1B[0m\n",
       {"\x06"
        "b\x05 \x10i\x11 \x03u\x04 c"}},
      {"SGR lasts across lines", "\x1B[1mone\ntwo\x1B[0m\n", {"\x06one\x05", "\x06two\x05"}},
      {"other sequences and controls left out",
       "\x1B[2J\x1B[Ha\x1B]8;;http://x\x1B\\b\x1B]0;t\x07"
       "c\x1B(Bd\a\x01\x7F\re\n",
       {"abcde"}},
      {"no line becomes a command, hidden line or picture",
       "[X:prog]\n-C-hidden\n\x1B[0m\x01"
       "a\n",
       {"\x05[X:prog]", "\x05-C-hidden", "a"}},
      {"a form feed is a page break", "one\ftwo\n", {"one", "\x1C", "two"}},
      {"not UTF-8: code page 437", "caf\x82\n", {"caf\x82"}},
      {"a long line continued", longLine + "\n", {std::string(255, 'x'), std::string(45, 'x')}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testing::DecodedLines(Compile(c.text).image), c.lines) << c.name;
}

std::vector<std::string> SectionTitles(const CompiledBook& written) {
  const BookImage book(written.image);
  std::vector<std::string> titles;
  for (int i = 1; i <= book.SectionCount(); ++i) {
    const std::string title = book.SectionTitles(i);
    // For a title of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // leaves an empty title.
    titles.push_back(title.substr(0, title.find_last_not_of(' ') + 1) + "@" +
                     std::to_string(book.SectionStarts(i)));
  }
  return titles;
}

TEST(ShownText, AManualPageHasItsHeadingsAsSections) {
  // NOT A HEADING follows a text line with no blank line between, INDENTED begins with blanks and
  // Exit Status has small letters, so none of them starts a section. The overstruck NAME counts as
  // plain NAME.
  const std::string page =
      "LS(1)          User Commands          LS(1)\n\n"
      "N\bNA\bAM\bME\bE\n       ls - list\n\n"
      "SYNOPSIS\n       ls [OPTION]\n"
      "NOT A HEADING\n\n"
      "SEE ALSO\n  x\n\n"
      "   INDENTED\n\nExit Status\n";
  EXPECT_EQ(SectionTitles(Compile(page)),
            (std::vector<std::string>{"NAME@3", "SYNOPSIS@6", "SEE ALSO@10"}));
}

TEST(ShownText, ATextWhoseFirstHeadingIsNotNameHasNoSections) {
  EXPECT_TRUE(SectionTitles(Compile("README\n\nNAME\n\nUSAGE\n")).empty());
  // Here NAME has no blank line before it, so the first heading is USAGE.
  EXPECT_TRUE(SectionTitles(Compile("text first\nNAME\n\nUSAGE\n")).empty());
}

// Nothing after the line where the line limit is crossed is read: the fault after it is not
// reported.
TEST(ShownText, ReadingStopsWhereTheLineLimitIsCrossed) {
  std::string text;
  for (int i = 0; i < 16801; ++i)
    text += "x\n";
  AuthoringOptions options;
  options.strict = true;
  try {
    CompileShownText(text + "snow \xE2\x98\x83\n", options);
    ADD_FAILURE() << "no error";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_EQ(e.Messages()[0].line, 16801);
  }
}

}  // namespace
}  // namespace quire::authoring
