// Plain text as a book: paragraphs reflowed with their indents or lines kept as they are, form
// feeds, tabs, CR LF, section lines, long lines, text that is not UTF-8, stand-ins and the GPL's
// wording.
#include "authoring/text_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "book/text_decoder.h"

namespace quire::authoring {
namespace {

// Compiles plain text, reflowed or verbatim, and reads the image back to check its lines,
// sections, warnings and errors. Compile sets the mode and the section pattern and validates the
// image; Lines then decodes it with attribute codes kept. Where a rule must hold in both modes, a
// test loops over verbatim with the same expectations. Tests under strict call CompileText
// directly, since they expect SourceErrors and get no image.
CompiledBook Compile(const std::string& text, bool verbatim = false,
                     const std::string& sections = "") {
  AuthoringOptions options;
  options.name = "notes";
  options.verbatim = verbatim;
  options.sectionPattern = sections;
  const CompiledBook written = CompileText(text, options);
  EXPECT_EQ(ValidateImage(written.image), std::nullopt);
  return written;
}

std::vector<std::string> Lines(const CompiledBook& written) {
  return testing::DecodedLines(written.image);
}

struct Case {
  const char* name;
  std::string text;
  bool verbatim;
  std::vector<std::string> lines;
};

TEST(PlainText, BecomesTheseLines) {
  // Twelve words of four letters are 59 characters. With an indent of 2 and three more words a
  // line has 2 + 59 + 15 = 76 columns; a fourth word would make 81, past the 80 of the page, so it
  // goes down.
  const std::string longWords = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";
  const Case cases[] = {
      {"paragraphs joined, blank lines kept",
       "one\ntwo\n\n\nthree\n",
       false,
       {"one two", "", "", "three"}},
      {"first and hanging indent kept",
       "  " + longWords + "\n" + longWords + "\n",
       false,
       {"  " + longWords + " aaaa bbbb cccc", "dddd eeee ffff gggg hhhh iiii jjjj kkkk llll"}},
      {"a first line longer than the page, the later lines after the second's indent",
       "  " + longWords + " " + longWords + "\n    tail words\n",
       false,
       {"  " + longWords + " aaaa bbbb cccc",
        "    dddd eeee ffff gggg hhhh iiii jjjj kkkk llll tail words"}},
      {"a paragraph of one line keeps its indent on every line",
       "  " + longWords + " " + longWords + "\n",
       false,
       {"  " + longWords + " aaaa bbbb cccc", "  dddd eeee ffff gggg hhhh iiii jjjj kkkk llll"}},
      {"verbatim keeps every line", "one\n  two\n", true, {"one", "  two"}},
      {"tabs to stops of 8, CR LF as LF",
       "a\tb\r\nabcdefgh\tc\r\n",
       true,
       {"a       b", "abcdefgh        c"}},
      {"form feeds are page breaks",
       "one\n\ftwo\fthree\n",
       true,
       {"one", "\x1C", "two", "\x1C", "three"}},
      {"no directives", "@title x\n@@y\n", true, {"@title x", "@@y"}},
      {"prefixes and markers shown as written",
       "[X:prog] label\n-C-x\n\xE2\x86\x90 arrow\n",
       true,
       {"\x05[X:prog] label", "\x05-C-x", "\x05\x1B arrow"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lines(Compile(c.text, c.verbatim)), c.lines) << c.name;
}

TEST(PlainText, LinesMatchingThePatternStartSections) {
  // Headings must stand on lines of their own in both modes: reflowing may not join "It began." to
  // the heading above it.
  for (const bool verbatim : {false, true}) {
    const CompiledBook written =
        Compile("Intro text\nmore\n\nCHAPTER I  \nIt began.\n\nCHAPTER II\nIt ended.\n", verbatim,
                "^CHAPTER [IVX]+");
    const BookImage book(written.image);
    ASSERT_EQ(book.SectionCount(), 2);
    EXPECT_EQ(book.SectionTitles(1), "CHAPTER I");
    EXPECT_EQ(book.SectionTitles(2), "CHAPTER II");
    const auto lines = Lines(written);
    // Section starts count from 1 and the vector from 0, so the - 1 gives the heading's own line
    // and, below, leaving it out gives the line after. The line keeps its two trailing blanks, the
    // title does not.
    EXPECT_EQ(lines[book.SectionStarts(1) - 1], "CHAPTER I  ");
    EXPECT_EQ(lines[book.SectionStarts(2)], "It ended.");
  }
  // The text has nothing wrong in it, so the exception can only come from the pattern.
  EXPECT_THROW(Compile("x\n", false, "(unclosed"), std::invalid_argument);
  // A line far longer than a heading is not tried (the regex engine would exhaust the stack).
  EXPECT_EQ(
      BookImage(Compile(std::string(100000, 'a') + "\n", false, "(a|b)*c").image).SectionCount(),
      0);
}

TEST(PlainText, ALongVerbatimLineIsContinuedWithAWarning) {
  const CompiledBook written = Compile("short\n" + std::string(600, 'x') + "\n", true);
  const auto lines = Lines(written);
  // 600 characters are cut as 255 + 255 + 90.
  EXPECT_EQ(lines, (std::vector<std::string>{"short", std::string(255, 'x'), std::string(255, 'x'),
                                             std::string(90, 'x')}));
  ASSERT_EQ(written.warnings.size(), 1u);
  EXPECT_EQ(written.warnings[0].line, 2);
}

// Nothing after the line where a limit is crossed is read: the fault after it is not reported.
TEST(PlainText, ReadingStopsWhereTheLineLimitIsCrossed) {
  std::string paragraph;  // one paragraph that fills 16,801 lines
  // Two such words with a blank between need 151 columns, so reflowing can never put two on a line
  // and each source line becomes one book line.
  for (int i = 0; i < 16801; ++i)
    paragraph += std::string(75, 'w') + "\n";
  std::string lines;
  for (int i = 0; i < 16801; ++i)
    lines += "x\n";
  for (const bool verbatim : {false, true}) {
    AuthoringOptions options;
    options.verbatim = verbatim;
    options.strict = true;
    try {
      CompileText((verbatim ? lines : paragraph) + "\nsnow \xE2\x98\x83\n", options);
      ADD_FAILURE() << "no error";
    } catch (const SourceErrors& e) {
      ASSERT_EQ(e.Messages().size(), 1u) << verbatim;
      EXPECT_EQ(e.Messages()[0].line, 16801) << verbatim;
      EXPECT_TRUE(e.Messages()[0].message.starts_with("more than 16800 lines")) << verbatim;
    }
  }
}

// A long line is decoded a stretch at a time: a character across the end of a stretch stays
// whole, and a tab after it still goes to the next stop of 8 of the line.
TEST(PlainText, ALongLineIsReadWholeAcrossItsStretches) {
  const std::string line = std::string(65535, 'a') + "\xC3\xA9x\tb";
  std::string joined;
  // Continuation adds no characters, so the pieces joined without a separator give the source line
  // again.
  for (const std::string& l : Lines(Compile(line + "\n", true)))
    joined += l;
  // é is one byte here and two in the source, at offsets 65535 and 65536. After é and x the line
  // is 65537 columns long; the next stop of 8 is 65544, hence 7 blanks.
  const std::string expected = std::string(65535, 'a') + "\x82x" + std::string(7, ' ') + "b";
  EXPECT_TRUE(joined == expected) << joined.substr(65530);
}

TEST(PlainText, TextThatIsNotUtf8IsReadAsCodePage437) {
  const CompiledBook written = Compile("caf\x82 ok\nna\xEFve \x07 item\n", true);
  EXPECT_EQ(Lines(written), (std::vector<std::string>{"caf\x82 ok", "na\xEFve \x07 item"}));
  ASSERT_EQ(written.warnings.size(), 1u);
  EXPECT_EQ(written.warnings[0].line, 1);
  EXPECT_EQ(written.warnings[0].column, 4);
  // With no title in the source, the name from the options becomes the book's title.
  EXPECT_EQ(BookImage(written.image).BookTitle(), "notes");
}

// Each stand-in is counted once, in a reflowed paragraph, a kept line and a section title alike;
// under strict every one is an error at its place.
TEST(PlainText, StandInsAreCountedInOneWarningOrEachAnErrorUnderStrict) {
  const std::string text = "“Quoted,”\nshe said — twice.\n\nCHAPTER “II”\n";
  for (const bool verbatim : {false, true}) {
    const CompiledBook written = Compile(text, verbatim, "^CHAPTER");
    ASSERT_EQ(written.warnings.size(), 1u);
    EXPECT_EQ(written.warnings[0].line, 0);
    EXPECT_TRUE(written.warnings[0].message.starts_with("5 characters without a code page 437"))
        << written.warnings[0].message;
    EXPECT_EQ(BookImage(written.image).SectionTitles(1), "CHAPTER \"II\"");
  }
  EXPECT_EQ(Lines(Compile(text))[0], "\"Quoted,\" she said -- twice.");

  AuthoringOptions options;
  options.strict = true;
  try {
    CompileText(text, options);
    FAIL() << "no error under strict";
  } catch (const SourceErrors& e) {
    std::vector<std::string> places;
    for (const SourceMessage& m : e.Messages())
      places.push_back(std::to_string(m.line) + ":" + std::to_string(m.column));
    EXPECT_EQ(places, (std::vector<std::string>{"1:1", "1:9", "2:10", "4:9", "4:12"}));
  }
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

TEST(PlainText, TheGplKeepsItsWordingWhenReflowed) {
  const std::string path = "/usr/share/common-licenses/GPL-3";
  // The licence file is there only on some systems, so its absence skips the test and does not
  // fail it.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const CompiledBook written = Compile(text.str());
  EXPECT_TRUE(written.warnings.empty());
  std::string book;
  for (const std::string& line : Lines(written)) {
    EXPECT_LE(line.size(), 80u) << line;
    book += line + "\n";
  }
  // Reflowing may change blanks and line ends but nothing else, so both texts are split at white
  // space and must give the same words in the same order.
  EXPECT_EQ(Words(book), Words(text.str()));
}

}  // namespace
}  // namespace quire::authoring
