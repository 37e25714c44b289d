// Web pages as books, through the XHTML renderer that EPUB and FB2 share: what each element
// becomes in the stored lines (as Markdown's constructs do), what CSS hides, the title and the
// sections from the headings, and pages that are not well-formed.
#include "authoring/html_source.h"

#include <gtest/gtest.h>

#include "authoring/shown_lines.h"
#include "authoring/source_error.h"

namespace quire::authoring {
namespace {

// Compiles small HTML pages with WriteHtml and compares what is stored, or what the page view
// shows, with lines written out by hand. Lines wraps a fragment in a page and returns the decoded
// lines with their control codes, which the table of element cases uses. Other tests hand whole
// sources to Compile, because the title, the headings or the broken markup are what they examine.
// Compile also validates the image, and its sectionLevels argument sets how deep a heading may be
// and still start a section. The strict test calls CompileWith directly, since Compile has no
// parameter for that option.
CompiledBook Compile(const std::string& html, int sectionLevels = 2) {
  AuthoringOptions options;
  options.name = "page";
  options.sectionLevels = sectionLevels;
  const CompiledBook written = CompileWith(WriteHtml, html, options).front();
  EXPECT_EQ(ValidateImage(written.image), std::nullopt);
  return written;
}

// The wrapper supplies html and body, so a case holds just the fragment under test. A style
// element in a fragment therefore stands inside body and must still take effect.
std::vector<std::string> Lines(const std::string& body) {
  return testing::DecodedLines(Compile("<html><body>" + body + "</body></html>").image);
}

std::vector<std::string> SectionTitles(const CompiledBook& written) {
  const BookImage book(written.image);
  std::vector<std::string> titles;
  // Section numbers start at 1 and SectionCount itself is the last valid one.
  for (int s = 1; s <= book.SectionCount(); ++s)
    titles.push_back(book.SectionTitles(s));
  return titles;
}

// The name is printed when a comparison fails and has no part in the compile.
struct Case {
  const char* name;
  std::string html;
  std::vector<std::string> lines;
};

TEST(Html, ElementsBecomeTheseLines) {
  // Codes 06 and 05 open and close bold, 10 and 11 italics, 03 and 04 underline. An inner style is
  // not stacked on the outer one: in the first case 10 follows without a closing 05, and after 11
  // the bold is opened again with 06. In the pre case the tab runs to column 8 and the indent adds
  // 4, which gives 12 blanks before x. In the table the cell 333 sets the second column to three
  // characters, and a blank on either side makes the rule five long. In the CSS case the rule
  // p.away spares the div, and the print rule does not hide the last paragraph.
  const Case cases[] = {
      {"emphasis: the inner shows, the outer comes back",
       "<p><b>bold <i>it</i> more</b> and <u>under</u></p>",
       {"\x06"
        "bold \x10it\x11\x06 more\x05 and \x03under\x04"}},
      {"blanks collapse across elements",
       "<p>  a \n <em> b </em>\t c </p>",
       {"a \x10"
        "b\x11 c"}},
      {"links: a target outside the page follows its text",
       "<p><a href=\"https://a.b/\">text</a> <a href=\"https://a.b/\">https://a.b/</a> "
       "<a href=\"mailto:me@a.b\">me@a.b</a> <a href=\"#here\">inside</a> "
       "<a href=\"other.html\">other</a></p>",
       {"text [https://a.b/] https://a.b/ me@a.b inside other [other.html]"}},
      {"note references keep their marks in brackets",
       "<p>word<sup><a href=\"#n1\">1</a></sup> and<a epub:type=\"noteref\" href=\"#n2\">2</a> "
       "and <a href=\"#n3\">[3]</a></p>",
       {"word[1] and[2] and [3]"}},
      {"images as their alternative text",
       "<p><img alt=\"a  map\" src=\"m.png\"/> <img src=\"x\"/> end</p>",
       {"[a map] end"}},
      {"a hard break closes emphasis and opens it again",
       "<p><i>one<br/>two</i></p>",
       {"\x10one\x11", "\x10two\x11"}},
      {"bullets and numbers from the list's start, aligned",
       "<ul><li>a<ol start=\"9\"><li>nine</li><li>ten</li></ol></li></ul>",
       {"\x07 a", "   9. nine", "  10. ten"}},
      {"a block quote after a bar, its paragraphs apart",
       "<blockquote><p>a</p><p>b</p></blockquote>",
       {"\xB3 a", "\xB3", "\xB3 b"}},
      {"a definition in bold, its text indented",
       "<dl><dt>term</dt><dd>meaning</dd></dl>",
       {"\x06term\x05", "", "    meaning"}},
      {"pre kept, its first line end left out, tabs expanded, indented by 4",
       "<pre>\n\tx  <b>y</b>\n\nz\n</pre>",
       {"            x  y", "", "    z"}},
      {"hr as a page break", "<p>a</p><hr/><p>b</p>", {"a", "", "\x1C", "", "b"}},
      {"a table with a header row, aligned by its cells",
       "<table><tr><th>a</th><th align=\"right\">b</th></tr><tr><td>1</td><td>333</td></tr>"
       "</table>",
       {"\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3 a \xB3   b \xB3",
        "\xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xB4", "\xB3 1 \xB3 333 \xB3",
        "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xD9"}},
      {"text between blocks makes paragraphs",
       "<div>loose <p>inner</p> tail</div>",
       {"loose", "", "inner", "", "tail"}},
      {"an inline element around blocks holds them",
       "<a id=\"x\"><h3>Deep</h3></a>",
       {"\x06"
        "Deep\x05"}},
      {"soft hyphens left out, a non-breaking space kept",
       "<p>hy&shy;phen a&nbsp;b</p>",
       {"hyphen a\xFF"
        "b"}},
      {"scripts, styles and what CSS hides are never shown",
       "<style>.gone, p.away { display : none !important } @media print { .kept { display: none } }"
       " aside { display: none }</style><script>alert(1)</script>"
       "<p class=\"x gone\">1</p><p class=\"away\">2</p><div class=\"away\">3</div>"
       "<p style=\"color: red; display:none\">4</p><p hidden=\"\">5</p><aside>6</aside>"
       "<p class=\"kept\">7</p>",
       {"3", "", "7"}},
  };
  // EXPECT_EQ does not end the test, so one run reports every case that differs.
  for (const Case& c : cases)
    EXPECT_EQ(Lines(c.html), c.lines) << c.name;
}

// What the page says is what the page view shows, and no line runs, hides or draws a picture.
TEST(Html, TextNeverBecomesACommand) {
  const std::string page = "<p>[X:echo hi] run</p><p>-C-secret</p><pre>[X:rm]</pre>";
  // ShownLines gives the lines as the page view shows them, while DecodedLines keeps the stored
  // codes. If a paragraph that opens with [X: or -C- were taken as a command, its text would be
  // missing or changed here. The pre block checks the same behind its indent of 4.
  const std::vector<std::string> shown = testing::ShownLines(Compile(page).image);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"[X:echo hi] run", "", "-C-secret", "", "    [X:rm]"}));
}

TEST(Html, TitleFromTheTitleElementTheFirstLevelOneHeadingOrTheName) {
  // The title element outranks the h1, and the blanks around and inside it collapse.
  EXPECT_EQ(BookImage(Compile("<title> The  page </title><h1>Head</h1>").image).BookTitle(),
            "The page");
  EXPECT_EQ(BookImage(Compile("<p>x</p><h1>First</h1><h1>Second</h1>").image).BookTitle(), "First");
  // A level-2 heading is no candidate for the title, so the name that Compile sets in the options
  // is used.
  EXPECT_EQ(BookImage(Compile("<h2>Not a title</h2>").image).BookTitle(), "page");
}

TEST(Html, SectionsFromHeadingLevelsAsInMarkdown) {
  // The single h1 serves as the book's title and starts no section. The h3 inside a div counts as
  // a heading, but the h2 inside a block quote does not, so "quoted" appears in neither list.
  const std::string oneTitle =
      "<h1>T</h1><h2>A</h2><p>x</p><div><h3>B</h3><p>y</p></div><h2>C</h2><p>z</p>"
      "<blockquote><h2>quoted</h2></blockquote>";
  EXPECT_EQ(SectionTitles(Compile(oneTitle)), (std::vector<std::string>{"A", "C"}));
  // A depth of 3 lets the h3 in as well, and B takes its place in page order between A and C.
  EXPECT_EQ(SectionTitles(Compile(oneTitle, 3)), (std::vector<std::string>{"A", "B", "C"}));
  const std::string twoTops =
      "<h1>T</h1><h2>A</h2><h1>U</h1><h2><i>The</i> <a href=\"http://x\">link</a></h2>";
  // With two level-1 headings both of them start sections, next to the level-2 ones. The last
  // title shows that emphasis codes and the link's address stay out of the menu text.
  EXPECT_EQ(SectionTitles(Compile(twoTops)), (std::vector<std::string>{"T", "A", "U", "The link"}));
  const CompiledBook written = Compile(oneTitle);
  const BookImage book(written.image);
  // SectionStarts gives a line number counted from 1, hence the 1 taken off for the vector.
  // Section 2 is C, because B starts none at the default depth.
  EXPECT_EQ(testing::DecodedLines(written.image)[book.SectionStarts(2) - 1],
            "\x06"
            "C\x05");
}

TEST(Html, PagesThatAreNotWellFormedAreReadAsBrowsersReadThem) {
  // None of the p, li, tr and td elements is closed here; the next start tag or the end of the
  // parent closes them. The table has no header cells, so no rule stands between its top and
  // bottom borders.
  const CompiledBook written =
      Compile("<P>one<P>two &amp; three<ul><li>a<li>b</ul><table><tr><td>x<td>y</table>");
  EXPECT_EQ(testing::DecodedLines(written.image),
            (std::vector<std::string>{"one", "", "two & three", "", "\x07 a", "\x07 b", "",
                                      "\xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF", "\xB3 x \xB3 y \xB3",
                                      "\xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9"}));
  // An XHTML page that is not well-formed XML is read as HTML, with a warning.
  const CompiledBook broken =
      Compile("<?xml version=\"1.0\"?><html><body><p>a<br>b</p></body></html>");
  EXPECT_EQ(testing::DecodedLines(broken.image), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(broken.warnings.size(), 1u);
  EXPECT_EQ(broken.warnings[0].message, "the page is not well-formed XML; read as HTML");
}

TEST(Html, MessagesNameTheLinesOfThePage) {
  AuthoringOptions options;
  options.strict = true;
  try {
    // The snowman stands on the third line of the source, which is the number expected below; the
    // tags before it must not shift the count. Without strict the same character would not be
    // refused with an error.
    CompileWith(WriteHtml, "<html>\n<body>\n<p>snow \xE2\x98\x83</p>\n</body></html>", options);
    ADD_FAILURE() << "no error under --strict";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_EQ(e.Messages()[0].line, 3);
    EXPECT_EQ(e.Messages()[0].message, "character U+2603 has no code page 437 form");
  }
}

}  // namespace
}  // namespace quire::authoring
