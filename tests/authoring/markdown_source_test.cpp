// Markdown as a book: what each construct becomes in the stored lines, how headings become the
// title and the sections within the menu's limits, the front matter's header fields, and the
// warnings and errors at their source positions.
#include "authoring/markdown_source.h"

#include <gtest/gtest.h>

#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "book/text_decoder.h"

namespace quire::authoring {
namespace {

// Compiles Markdown strings and checks the stored lines, the header, the section menu, and the
// place and wording of each message it examines. Compile validates the image and covers sources
// that should succeed with default options; tests that need strict or the reader's handling of bad
// bytes call CompileMarkdown with options of their own. A source that is refused arrives as
// SourceErrors, whose messages carry line and column, while warnings travel with the finished
// book. Many expected numbers are positions in the source string, so adding or removing a line or
// a character there moves them.
CompiledBook Compile(const std::string& markdown, int sectionLevels = 2) {
  AuthoringOptions options;
  options.name = "notes";
  options.sectionLevels = sectionLevels;
  const CompiledBook written = CompileMarkdown(markdown, options);
  EXPECT_EQ(ValidateImage(written.image), std::nullopt);
  return written;
}

// The returned strings hold the control codes and code page 437 bytes as decoded, not the text as
// the page view shows it. Tests that also need the warnings or the header compile once and use
// this overload.
std::vector<std::string> Lines(const CompiledBook& written) {
  return testing::DecodedLines(written.image);
}

// Discards the warnings with the compiled book, so it suits cases where the lines alone matter.
std::vector<std::string> Lines(const std::string& markdown) {
  return Lines(Compile(markdown));
}

// The name labels a failed comparison; markdown goes in and lines is the whole book expected from
// it.
struct Case {
  const char* name;
  std::string markdown;
  std::vector<std::string> lines;
};

TEST(Markdown, ConstructsBecomeTheseLines) {
  // The codes are 06 and 05 for bold, 10 and 11 for italics, 03 and 04 for underline, and after an
  // inner style the outer one is opened anew. Numbers are set flush right to the widest in the
  // list, so 9. gets a leading blank because of 10. In the code block the tab reaches column 8 and
  // the indent adds 4, making 12 blanks before x. The bold x in the table shows that the codes
  // take no width: its cell is as wide as the plain b above it, although it stores two more bytes.
  const Case cases[] = {
      {"emphasis: the inner shows, the outer comes back",
       "**bold _it_ more** and <u>under</u>",
       {"\x06"
        "bold \x10it\x11\x06 more\x05 and \x03under\x04"}},
      {"strikethrough plain, code as itself", "~~gone~~ `a *b*`", {"gone a *b*"}},
      {"links and images",
       "[text](http://a.b) <http://a.b> <me@a.b> ![alt](p.png)",
       {"text [http://a.b] http://a.b me@a.b [alt]"}},
      {"a hard break closes emphasis and opens it again",
       "*one\\\ntwo*",
       {"\x10one\x11", "\x10two\x11"}},
      {"heading in bold after a blank line",
       "text\n\n### Deep",
       {"text", "",
        "\x06"
        "Deep\x05"}},
      {"block quote around a list", "> - a\n>\n>   b", {"\xB3 \x07 a", "\xB3", "\xB3   b"}},
      {"numbers kept and aligned", "9. a\n10. b", {" 9. a", "10. b"}},
      {"paren numbers, loose items", "1) a\n\n2) b", {"1) a", "", "2) b"}},
      {"nested bullets", "- a\n  - b", {"\x07 a", "  \x07 b"}},
      {"code kept, tabs expanded, indented by 4",
       "```\n\tx  y\n\nz\n```",
       {"            x  y", "", "    z"}},
      {"thematic break as a page break", "a\n\n***\n\nb", {"a", "", "\x1C", "", "b"}},
      {"table aligned by column",
       "| a | b | c |\n|:--|:-:|--:|\n| 1 | **x** | 333 |",
       {"\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xBF",
        "\xB3 a \xB3 b \xB3   c \xB3",
        "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xB4",
        "\xB3 1 \xB3 \x06x\x05 \xB3 333 \xB3",
        "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xD9"}},
      {"an HTML comment leaves nothing", "a\n\n<!-- note -->\n\nb", {"a", "", "b"}},
  };
  // All cases run even after one differs, since EXPECT_EQ records the failure and goes on.
  for (const Case& c : cases)
    EXPECT_EQ(Lines(c.markdown), c.lines) << c.name;
}

// What the text says is what the page view shows, and no line runs, hides or draws a picture.
TEST(Markdown, TextNeverBecomesACommand) {
  // Each string would mean something else if it were read as a code: two look like commands at the
  // start of a line, and the arrow and the smiley are bytes 1B and 01 in code page 437. All four
  // must come back unchanged.
  const std::vector<std::string> written = {"[X:echo hi] run", "-C-secret", "\xE2\x86\x90 arrow",
                                            "\xE2\x98\xBA smile"};
  std::string source;
  for (const std::string& text : written)
    source += text + "\n\n";
  // A hard break puts text at the start of a stored line without starting a new paragraph, so this
  // route to a line that begins with [X needs its own check.
  source += "a hard break starts a line:\\\n[X:rm] -C-x";
  const CompiledBook book = Compile(source);
  const std::vector<std::string> shown = testing::ShownLines(book.image);
  // Each paragraph takes one line with a blank line after it, so paragraph i is at index 2 * i,
  // for example the smiley at 6.
  for (size_t i = 0; i < written.size(); ++i)
    EXPECT_EQ(shown[2 * i], written[i]);
  EXPECT_EQ(shown.back(), "[X:rm] -C-x");
  const BookImage image(book.image);
  TextDecoder decoder(image);
  // The same book is then checked below the page view: lines count from 1 to LineCount inclusive,
  // and each must decode as plain text and must not begin with [X.
  for (uint16_t line = 1; line <= image.LineCount(); ++line) {
    const DecodedLine decoded = decoder.LineText(line, true);
    EXPECT_FALSE(decoded.text.starts_with("[X")) << line;
    EXPECT_EQ(decoded.kind, LineKind::Text) << line;
  }
}

TEST(Markdown, ParagraphsFillThePageLessTheMargin) {
  std::string words;
  // Sixty words of five characters and a blank make 360 columns, enough for more than two lines at
  // each width tried.
  for (int i = 0; i < 60; ++i)
    words += "word" + std::to_string(i % 10) + " ";
  // The width is that of the whole line. A margin of 10 leaves 70 of the 80 columns, while the bar
  // and the bullet of the quoted list count within the 80 and leave less room for words.
  const std::pair<std::string, int> cases[] = {
      {words, 80}, {"---\nmargin: 10\n---\n" + words, 70}, {"> - " + words, 80}};
  for (const auto& [source, width] : cases) {
    const auto lines = Lines(source);
    ASSERT_GT(lines.size(), 2u);
    for (const std::string& line : lines)
      EXPECT_LE(DisplayWidth(line, BookWriter::kPageBreak), width) << line;
    // A word and its blank take 6 columns, so a filled line cannot fall 8 short. At 80, 13 words
    // make 77 columns and a 14th would make 83; at 70, 11 words make 65. This bound catches lines
    // that are broken too early.
    EXPECT_GT(DisplayWidth(lines[0], BookWriter::kPageBreak), width - 8) << lines[0];
  }
}

TEST(Authoring, KindFromFromOrExtension) {
  EXPECT_EQ(KindOf("a.md", std::nullopt), SourceKind::Markdown);
  // The dot in the directory name must not be taken for the start of the extension.
  EXPECT_EQ(KindOf("dir.txt/a.MarkDown", std::nullopt), SourceKind::Markdown);
  EXPECT_EQ(KindOf("A.TXT", std::nullopt), SourceKind::Text);
  EXPECT_EQ(KindOf("a.qb", std::nullopt), SourceKind::Book);
  // A name without an extension is taken for a finished book.
  EXPECT_EQ(KindOf("README", std::nullopt), SourceKind::Book);
  // A kind that is given outright outranks the extension; one that is not accepted throws instead
  // of falling back to the extension.
  EXPECT_EQ(KindOf("a.md", "text"), SourceKind::Text);
  EXPECT_THROW(KindOf("a.md", "html"), std::invalid_argument);
}

TEST(Markdown, TitleComesFromFrontMatterFirstLevelOneHeadingOrName) {
  EXPECT_EQ(BookImage(Compile("---\ntitle: Given\n---\n# Heading").image).BookTitle(), "Given");
  // The heading need not open the file, and of two level-1 headings the first gives the title.
  EXPECT_EQ(BookImage(Compile("text\n\n# First\n\n# Second").image).BookTitle(), "First");
  EXPECT_EQ(BookImage(Compile("## Not a title").image).BookTitle(), "notes");
  // The source begins with an empty line so that the warning's line, 2, can be told from a default
  // of 1. The cut falls inside a word: the thirtieth character is the f of "for".
  const CompiledBook long_ = Compile("\n# A title that is far too long for the book header");
  EXPECT_EQ(BookImage(long_.image).BookTitle(), "A title that is far too long f");
  ASSERT_EQ(long_.warnings.size(), 1u);
  EXPECT_EQ(long_.warnings[0].line, 2);
  EXPECT_EQ(long_.warnings[0].message, "the title is cut to its first 30 characters");
}

std::vector<std::string> SectionTitles(const CompiledBook& written) {
  const BookImage book(written.image);
  std::vector<std::string> titles;
  // Sections are counted from 1, so the loop includes SectionCount.
  for (int s = 1; s <= book.SectionCount(); ++s)
    titles.push_back(book.SectionTitles(s));
  return titles;
}

TEST(Markdown, SectionsFromHeadingLevels) {
  const std::string oneTitle = "# T\n\n## A\n\nx\n\n### B\n\ny\n\n## C\n\nz";
  // The only level-1 heading is the title and starts no section, and B lies below the default
  // depth of 2.
  EXPECT_EQ(SectionTitles(Compile(oneTitle)), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(SectionTitles(Compile(oneTitle, 3)), (std::vector<std::string>{"A", "B", "C"}));
  const std::string twoTops = "# T\n\n## A\n\n# U\n\n### B\n\n## *The* [link](http://x)";
  // Two level-1 headings turn both into sections beside the level-2 ones, and B is again too deep.
  // The menu text of the last one has lost its emphasis and its link address.
  EXPECT_EQ(SectionTitles(Compile(twoTops)), (std::vector<std::string>{"T", "A", "U", "The link"}));
  // A section starts at its heading's line, which shows the heading.
  const CompiledBook written = Compile(oneTitle);
  const BookImage book(written.image);
  // The line number counts from 1, the vector from 0. Section 2 is C here, as B starts none.
  EXPECT_EQ(Lines(written)[book.SectionStarts(2) - 1],
            "\x06"
            "C\x05");
}

std::string Headings(int count, const std::string& marks, const std::string& title) {
  std::string source;
  for (int i = 1; i <= count; ++i)
    source += marks + " " + title + std::to_string(i) + "\n\ntext\n\n";
  return source;
}

TEST(Markdown, MenuLimitsDropTheDeepestLevelAndCutTitles) {
  // 30 + 30 sections: the level-3 ones go, with one warning.
  const CompiledBook dropped = Compile(Headings(30, "##", "A") + Headings(30, "###", "B"), 3);
  // Dropping the whole level leaves 30 sections, although 26 of the deeper ones would still have
  // fitted within the 56.
  EXPECT_EQ(BookImage(dropped.image).SectionCount(), 30);
  ASSERT_EQ(dropped.warnings.size(), 1u);
  EXPECT_EQ(dropped.warnings[0].message,
            "60 sections are more than the 56 the menu holds; headings of level 3 start none");
  // The first 30 headings fill 120 lines, so the warning points at the first level-3 heading.
  EXPECT_EQ(dropped.warnings[0].line, 121);

  // 60 of one level: the first 56 stay.
  const CompiledBook cut = Compile(Headings(60, "##", "A"));
  EXPECT_EQ(BookImage(cut.image).SectionCount(), 56);
  ASSERT_EQ(cut.warnings.size(), 1u);
  EXPECT_EQ(cut.warnings[0].line, 4 * 56 + 1);

  // Three columns show 22 characters of a title, one or two columns 40.
  const std::string title = std::string(45, 'x');
  const CompiledBook wide = Compile(Headings(40, "##", title));
  EXPECT_EQ(SectionTitles(wide)[0], std::string(22, 'x'));
  // Each of the 40 titles is longer than 22 characters, and each cut gives a warning of its own.
  EXPECT_EQ(wide.warnings.size(), 40u);
  EXPECT_EQ(SectionTitles(Compile(Headings(2, "##", title)))[0], std::string(40, 'x'));
}

TEST(Markdown, FrontMatterGivesHeaderFields) {
  // A repeated heading field adds a heading, and info takes its lines from the list below it. The
  // quotes around the title are not part of it, and the colour fields are read as hex digits.
  const CompiledBook written = Compile(
      "---\ntitle: \"Quoted\"\nmargin: 3\nscheme: 5\ncolours: 70 1F 1E 1A 1B\nmenu-style: 8\n"
      "menu-colour: 2F\nmenu-highlight: 4E\nheading: One\nheading: Two\ninfo:\n  - First\n"
      "  - Second\nprint: 2\ncompressed: no\nauthor: someone\n---\ntext\n\n<div>x</div>\n");
  const BookImage book(written.image);
  EXPECT_EQ(book.BookTitle(), "Quoted");
  EXPECT_EQ(book.Margin(), 3);
  EXPECT_EQ(book.SchemeNumber(), 5);
  // Bold is the third of the five colours, 1E, so this also checks the order in which the field
  // fills them.
  EXPECT_EQ(book.OwnColours(OwnColour::Bold), 0x1E);
  EXPECT_EQ(book.MenuStyle(), 8);
  EXPECT_EQ(book.MenuColour(), 0x2F);
  EXPECT_EQ(book.MenuHighlight(), 0x4E);
  EXPECT_EQ(book.HeadingCount(), 2);
  EXPECT_EQ(book.MenuHeadings(2), "Two");
  EXPECT_EQ(book.InfoCount(), 2);
  EXPECT_EQ(book.InfoLines(2), "Second");
  EXPECT_EQ(book.PrintPermission(), 2);
  EXPECT_FALSE(book.Compressed());
  EXPECT_EQ(book.PageBreakChar(), 0x1C);
  EXPECT_EQ(Lines(written)[0], "text");
  // Line numbers stay those of the file.
  ASSERT_EQ(written.warnings.size(), 2u);
  EXPECT_EQ(written.warnings[0].line, 16);
  EXPECT_EQ(written.warnings[1].line, 20);
  EXPECT_EQ(written.warnings[1].message, "an HTML block is left out");

  // Without its closing line the block is Markdown: a rule, then text.
  EXPECT_EQ(Lines("---\ntitle: x"), (std::vector<std::string>{"\x1C", "", "title: x"}));
}

TEST(Markdown, FaultsAreReportedAtTheirPlace) {
  struct Fault {
    std::string source;
    bool strict;
    int line, column;
    std::string message;
  };
  // Columns count characters from 1. In "margin: 99" the value starts at 9. The colours line ends
  // after two values, so the fault is put at 15, just past the end, where the third should begin.
  // In the heading é is two bytes but one column, so the snowman is at 8; é itself has a code page
  // 437 form and is accepted. Invalid UTF-8 and front matter faults are errors without strict too.
  const Fault faults[] = {
      {"---\nmargin: 99\n---\n", false, 2, 9, "expected a number from 0 to 60"},
      {"---\ncolours: 70 1F\n---\n", false, 2, 15, "expected a colour of two hex digits"},
      {"---\nno colon\n---\n", false, 2, 1,
       "a front matter line is \"field: value\" or \"- value\""},
      {"a\n\nsnow \xE2\x98\x83 here", true, 3, 6, "character U+2603 has no code page 437 form"},
      {"# Caf\xC3\xA9 \xE2\x98\x83", true, 1, 8, "character U+2603 has no code page 437 form"},
      {"ok\nbad \xC3(", false, 2, 5, "invalid UTF-8"},
  };
  for (const Fault& f : faults) {
    AuthoringOptions options;
    options.strict = f.strict;
    try {
      // ADD_FAILURE lets the loop go on to the next fault, whereas an ASSERT in the handler ends
      // the whole test.
      CompileMarkdown(f.source, options);
      ADD_FAILURE() << "no error for " << f.source;
    } catch (const SourceErrors& e) {
      ASSERT_EQ(e.Messages().size(), 1u) << f.source;
      const SourceMessage& m = e.Messages()[0];
      EXPECT_EQ(m.line, f.line) << f.source;
      EXPECT_EQ(m.column, f.column) << f.source;
      EXPECT_EQ(m.message, f.message) << f.source;
    }
  }
}

// Curly quotes and dashes in the front matter, a heading (its text and its section title), a link
// address, a paragraph, a table and a code block: each counted once, or under strict each an
// error at its place.
TEST(Markdown, StandInsAreCountedInOneWarningOrEachAnErrorUnderStrict) {
  // The opening quote occurs four times, in the title, heading, table and code block, and so does
  // the closing one. With two dashes and a pair of single quotes that makes 12. The heading's
  // quotes go into both the text and the section title, so counting at each use would give more.
  const std::string source =
      "---\ntitle: “Notes”\n---\n## A “quoted” [link](http://a/—)\n\nText — and ‘b’.\n\n"
      "| “c” |\n|---|\n| d |\n\n```\n“e”\n```\n";
  const CompiledBook written = Compile(source);
  ASSERT_EQ(written.warnings.size(), 1u);
  // One warning stands for characters from all over the source, so it has no line of its own and
  // carries 0.
  EXPECT_EQ(written.warnings[0].line, 0);
  EXPECT_EQ(written.warnings[0].message,
            "12 characters without a code page 437 form written as stand-ins (--strict refuses "
            "them): — (U+2014) as -- 2 times, ‘ (U+2018) as ' once, ’ (U+2019) as ' once, "
            "“ (U+201C) as \" 4 times, ” (U+201D) as \" 4 times");
  const BookImage book(written.image);
  EXPECT_EQ(book.BookTitle(), "\"Notes\"");
  EXPECT_EQ(SectionTitles(written), (std::vector<std::string>{"A \"quoted\" link"}));
  const auto lines = Lines(written);
  EXPECT_EQ(lines[0],
            "\x06"
            "A \"quoted\" link [http://a/--]\x05");
  EXPECT_EQ(lines[2], "Text -- and 'b'.");
  // The heading, the paragraph and the blank lines after them take indexes 0 to 3 and the table's
  // top border 4, which puts the header row at 5.
  EXPECT_EQ(lines[5], "\xB3 \"c\" \xB3");
  EXPECT_EQ(lines.back(), "    \"e\"");

  AuthoringOptions strict;
  strict.strict = true;
  try {
    CompileMarkdown(source, strict);
    FAIL() << "no error under strict";
  } catch (const SourceErrors& e) {
    std::vector<std::string> places;
    for (const SourceMessage& m : e.Messages())
      places.push_back(std::to_string(m.line) + ":" + std::to_string(m.column));
    EXPECT_EQ(places, (std::vector<std::string>{"2:8", "2:14", "4:6", "4:13", "4:31", "6:6", "6:12",
                                                "6:14", "8:3", "8:5", "13:1", "13:3"}));
    EXPECT_EQ(e.Messages()[0].message, "character U+201C has no code page 437 form");
  }
}

// Columns are counted in characters along a line of many nodes, asked for forwards and back: a
// heading's text, code, emphasis, an inline link's address (where it stands), a reference's (at
// the link, as the address stands elsewhere) and the text after them.
TEST(Markdown, PlacesAlongALineOfManyNodesAreItsCharacterColumns) {
  const std::string snow = "\xE2\x98\x83";
  // Before the first snowman é already makes bytes and characters differ by one, and each snowman
  // adds two more, so a column counted in bytes would be wrong from the first entry on.
  const std::string source = "# Caf\xC3\xA9 `" + snow + "` *" + snow + "* [x](http://" + snow +
                             ") [y][r] " + snow + "\n\n[r]: http://r/" + snow + "\n";
  AuthoringOptions strict;
  strict.strict = true;
  try {
    CompileMarkdown(source, strict);
    FAIL() << "no error under strict";
  } catch (const SourceErrors& e) {
    std::vector<std::string> places;
    for (const SourceMessage& m : e.Messages())
      places.push_back(std::to_string(m.line) + ":" + std::to_string(m.column));
    EXPECT_EQ(places, (std::vector<std::string>{"1:9", "1:13", "1:27", "1:37", "1:39"}));
  }
}

// No block after the one where the line limit is crossed is made: the fault after it is not
// reported.
TEST(Markdown, BlocksStopWhereTheLineLimitIsCrossed) {
  std::string source;
  // With one line for each paragraph and a blank between two, 8401 paragraphs need 8401 + 8400 =
  // 16801 lines, one more than the limit.
  for (int i = 0; i < 8401; ++i)
    source += "x\n\n";  // a paragraph and the blank line after it
  AuthoringOptions strict;
  strict.strict = true;
  try {
    CompileMarkdown(source + "snow \xE2\x98\x83\n", strict);
    ADD_FAILURE() << "no error";
  } catch (const SourceErrors& e) {
    // Under strict the snowman would be an error too, so a second message would show that blocks
    // were still being made after the limit was crossed.
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_TRUE(e.Messages()[0].message.starts_with("more than 16800 lines"));
  }
}

// Faults of the front matter and of the text are all reported, in the order of their places.
TEST(Markdown, EveryErrorIsReported) {
  try {
    Compile("---\nmargin: 99\nscheme: x\n---\nok \xFF\n\n> bad \xC3(\n");
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    std::vector<std::string> errors;
    for (const SourceMessage& m : e.Messages())
      errors.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + " " + m.message);
    // A fault in one field does not stop the next from being read, nor the text from being
    // checked. The quote mark counts towards the column: in the last line the bad byte is the
    // seventh character.
    EXPECT_EQ(errors, (std::vector<std::string>{"2:9 expected a number from 0 to 60",
                                                "3:9 expected a number from 0 to 18",
                                                "5:4 invalid UTF-8", "7:7 invalid UTF-8"}));
  }
  // The text is checked before the front matter is read; of more errors than are reported, the
  // first by place are kept all the same.
  std::string many = "---\nmargin: 99\n---\n";
  for (int i = 0; i < 60; ++i)
    many += "bad \xFF\n\n";
  try {
    Compile(many);
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), SourceReport::kMaxErrors);
    EXPECT_EQ(e.Messages()[0].line, 2);
    EXPECT_EQ(e.Messages().back().line, 4 + 2 * 48);
    EXPECT_EQ(e.StoppedAt(), 4 + 2 * 48);
  }
}

// quire-book reports every malformed sequence; a reader shows each byte of them as its code page
// 437 character, with one warning at the first.
TEST(Markdown, MalformedUtf8IsAnErrorOrForAReaderItsBytesInCodePage437) {
  // FE can never begin a sequence and is a fault by itself, while E2 94 is one sequence cut short
  // and counts once. The five bad bytes thus make four errors.
  const std::string source = "# Notes\n\nbad \xC3( and \xFE\xE2\x94 here\n\n- \x80\n";
  try {
    CompileMarkdown(source, {});
    ADD_FAILURE() << "no error";
  } catch (const SourceErrors& e) {
    std::vector<std::string> places;
    for (const SourceMessage& m : e.Messages())
      places.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + " " + m.message);
    EXPECT_EQ(places, (std::vector<std::string>{"3:5 invalid UTF-8", "3:12 invalid UTF-8",
                                                "3:13 invalid UTF-8", "5:3 invalid UTF-8"}));
  }
  AuthoringOptions reader;
  reader.malformedAsCp437 = true;
  const CompiledBook written = CompileMarkdown(source, reader);
  // No byte is lost or merged: E2 and 94 stay two characters, although they were one fault above,
  // and the byte 80 in the list item is kept behind its bullet.
  EXPECT_EQ(Lines(written),
            (std::vector<std::string>{"\x06Notes\x05", "", "bad \xC3( and \xFE\xE2\x94 here", "",
                                      "\x07 \x80"}));
  ASSERT_EQ(written.warnings.size(), 1u);
  EXPECT_EQ(written.warnings[0].line, 3);
  EXPECT_EQ(written.warnings[0].column, 5);
  EXPECT_EQ(written.warnings[0].message,
            "the text is not valid UTF-8; its malformed bytes are read as code page 437");
}

TEST(Markdown, CharactersThatWouldReadAsCodesBecomeQuestionMarks) {
  // In code page 437 the heart is byte 03 and the angle 1C, the very codes that start underline
  // and mark a page break in these books, so they cannot be stored as characters. The arrow and
  // the smiley in the command test show that not every character with a low byte is replaced.
  const CompiledBook written = Compile("love \xE2\x99\xA5 and angle \xE2\x88\x9F");
  EXPECT_EQ(Lines(written), (std::vector<std::string>{"love ? and angle ?"}));
  ASSERT_EQ(written.warnings.size(), 2u);
  EXPECT_EQ(written.warnings[0].column, 6);
  EXPECT_EQ(written.warnings[0].message,
            "character U+2665 would read as a control code; written as ?");
}

TEST(Markdown, ALongCodeLineIsContinuedOnTheNext) {
  const CompiledBook written = Compile("```\n" + std::string(300, 'x') + "\n```");
  const auto lines = Lines(written);
  ASSERT_EQ(lines.size(), 2u);
  // The first line holds the indent of 4 and 251 characters, 255 in all. The remaining 49 follow
  // without an indent, so joining the two lines gives back all 300.
  EXPECT_EQ(lines[0], "    " + std::string(251, 'x'));
  EXPECT_EQ(lines[1], std::string(49, 'x'));
  ASSERT_EQ(written.warnings.size(), 1u);
  // The warning names the source line that was too long, the one after the opening fence.
  EXPECT_EQ(written.warnings[0].line, 2);
}

}  // namespace
}  // namespace quire::authoring
