// The book source compiler: every construct of the format reaches the image as the source says,
// every line of a compiled book (the manual included) decodes back to its text, and every fault
// is reported at its line and column.
#include "authoring/book_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "authoring/source_error.h"
#include "book/text_decoder.h"

namespace quire::authoring {
namespace {

// Feeds small sources to CompileBook and checks the image, the warnings or the SourceErrors that
// come back. Texts compiles a source, has ExpectRoundTrip compare the decoded lines with the
// compiler's own record of them, and returns those lines. Errors catches the exception and turns
// its errors into strings with line and column. The table at the end runs sources with one fault
// each through Errors.
std::string Repeated(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += line;
  return out;
}

// A tab decodes to eight blanks wherever it stands, not to the next tab stop: tab\there gives tab,
// eight blanks, here.
std::string TabsAsBlanks(const std::string& text) {
  std::string out;
  for (const char c : text)
    out += c == '\t' ? std::string(8, ' ') : std::string(1, c);
  return out.substr(0, 255);
}

// Every text line decodes to what the compiler gave the image.
void ExpectRoundTrip(const CompiledBook& compiled) {
  const BookImage book(compiled.image);
  ASSERT_EQ(ValidateImage(compiled.image), std::nullopt);
  TextDecoder decoder(book);
  // Line n is at index n - 1; without equal counts the loop could read past the end of texts.
  ASSERT_EQ(compiled.texts.size(), book.LineCount());
  for (uint16_t line = 1; line <= book.LineCount(); ++line) {
    const auto [text, kind] = decoder.LineText(line, true);
    // An entry without a value stands for a picture line, which has no text to compare.
    EXPECT_EQ(kind == LineKind::Picture, !compiled.texts[line - 1].has_value()) << "line " << line;
    if (compiled.texts[line - 1]) {
      EXPECT_EQ(text, TabsAsBlanks(*compiled.texts[line - 1])) << "line " << line;
    }
  }
}

// The errors of a source that fails, each as "LINE:COLUMN: message"; none when it compiles.
std::vector<std::string> Errors(const std::string& source, const CompileOptions& options = {}) {
  std::vector<std::string> errors;
  try {
    CompileBook(source, options);
  } catch (const SourceErrors& e) {
    for (const SourceMessage& m : e.Messages()) {
      if (m.kind == SourceMessage::Kind::Error) {
        errors.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ": " +
                         m.message);
      }
    }
  }
  return errors;
}

// A source with errors throws out of here and fails the test. The strings returned keep the
// emphasis codes and the -C- and [X prefixes.
std::vector<std::string> Texts(const std::string& source, const CompileOptions& options = {}) {
  const CompiledBook compiled = CompileBook(source, options);
  ExpectRoundTrip(compiled);
  const BookImage book(compiled.image);
  TextDecoder decoder(book);
  std::vector<std::string> texts;
  for (uint16_t line = 1; line <= book.LineCount(); ++line)
    texts.push_back(decoder.LineText(line, true).text);
  return texts;
}

TEST(BookSource, HeaderFieldsReachTheImage) {
  const CompiledBook compiled = CompileBook(
      "@title Das Büchlein\n@margin 3\n@scheme 5\n@colours 70 1F 1E 1A 1B\n@menu-style 8\n"
      "@menu-colour 2F\n@menu-highlight 4E\n@heading First heading\n@heading Second\n"
      "@info Info one\n@info\n@print 2\n@page-break ^\n@compressed no\n@section Only\ntext\n");
  const BookImage book(compiled.image);
  // ü is byte 81h in code page 437. The literal is split because a hex escape would take in the c
  // that follows.
  EXPECT_EQ(book.BookTitle(),
            "Das B\x81"
            "chlein");
  EXPECT_EQ(book.Margin(), 3);
  EXPECT_EQ(book.SchemeNumber(), 5);
  EXPECT_EQ(book.OwnColours(OwnColour::Bar), 0x70);
  EXPECT_EQ(book.OwnColours(OwnColour::Underline), 0x1B);
  EXPECT_EQ(book.MenuStyle(), 8);
  EXPECT_EQ(book.MenuColour(), 0x2F);
  EXPECT_EQ(book.MenuHighlight(), 0x4E);
  EXPECT_EQ(book.HeadingCount(), 2);
  EXPECT_EQ(book.MenuHeadings(2), "Second");
  EXPECT_EQ(book.InfoCount(), 2);
  EXPECT_EQ(book.InfoLines(2), "");
  EXPECT_EQ(book.PrintPermission(), 2);
  EXPECT_EQ(book.PageBreakChar(), '^');
  EXPECT_FALSE(book.Compressed());
  EXPECT_EQ(book.SectionCount(), 1);
}

TEST(BookSource, ParagraphsAreReflowedToTheWidthLeftByTheMargin) {
  std::string words;
  for (int i = 0; i < 40; ++i)
    words += "word" + std::to_string(i) + (i % 7 == 6 ? "\n" : " ");
  // A margin of 10 leaves 70 of 80 columns. words ends in a blank, so the first newline ends its
  // last source line and the second makes the one empty line.
  const auto texts = Texts("@margin 10\n" + words + "\n\nnext paragraph\n");
  std::string joined;
  size_t i = 0;
  for (; i < texts.size() && !texts[i].empty(); ++i) {
    EXPECT_LE(texts[i].size(), 70u);
    // The last line of the paragraph may be short; the others must be filled. The first holds
    // word0 to word10 in 66 columns, and word11 would make it 73.
    if (!texts[i + 1].empty()) {
      EXPECT_GT(texts[i].size() + 8, 70u) << "the next word would have fitted: " << texts[i];
    }
    joined += (joined.empty() ? "" : " ") + texts[i];
  }
  std::string expected = words;
  std::replace(expected.begin(), expected.end(), '\n', ' ');
  EXPECT_EQ(joined + " ", expected);
  ASSERT_EQ(texts.size(), i + 2);
  EXPECT_EQ(texts.back(), "next paragraph");
}

TEST(BookSource, EmphasisOpenAtABreakIsClosedAndOpenedAgain) {
  // The first line ends at bold, 75 columns, since words would make it 81; the second ends at
  // that, since 10 + 1 + 70 is 81 as well.
  const auto texts =
      Texts(std::string(70, 'a') + " {b}bold words that " + std::string(70, 'b') + " run{/b} on\n");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], std::string(70, 'a') +
                          " \x06"
                          "bold\x05");
  EXPECT_EQ(texts[1],
            "\x06"
            "words that\x05");
  EXPECT_EQ(texts[2], "\x06" + std::string(70, 'b') + " run\x05 on");
}

TEST(BookSource, NoReflowedLineBeginsAsAProgramOrScreenOnlyLine) {
  // bb would fit on the first line, at 73 columns, but then [X would begin the next one and mark
  // it as a program line. So bb goes down with it.
  EXPECT_EQ(Texts(std::string(70, 'a') + " bb [Xnot-a-program] end\n"),
            (std::vector<std::string>{std::string(70, 'a'), "bb [Xnot-a-program] end"}));
  EXPECT_EQ(Texts(std::string(70, 'a') + " bb -C-not-screen-only\n"),
            (std::vector<std::string>{std::string(70, 'a'), "bb -C-not-screen-only"}));
}

TEST(BookSource, NoReflowedLineBeginsWithAPictureMarker) {
  // ← is stored as 1Bh, which marks a picture line when it comes first, and 73 columns plus the 11
  // of a blank and ←arrowhead do not fit in 80.
  EXPECT_EQ(Texts(std::string(70, 'a') + " bb ←arrowhead end\n"),
            (std::vector<std::string>{std::string(70, 'a'),
                                      "bb \x1B"
                                      "arrowhead end"}));
  // With no word to go down with it, the marker word stays on the line, which grows wider.
  EXPECT_EQ(Texts(std::string(78, 'a') + " ←x\n"),
            (std::vector<std::string>{std::string(78, 'a') + " \x1Bx"}));
}

TEST(BookSource, KeptLinesCloseTheirEmphasisAndVerbatimKeepsDoubleAts) {
  // In a verbatim block the line @@ -1,3 keeps both signs, while @@end is the way to write a line
  // that reads @end without closing the block.
  EXPECT_EQ(Texts("  kept {u}open\n@verbatim\n@@ -1,3 +1,4 @@\n{b}bold\n@@end\n@end\n"),
            (std::vector<std::string>{"  kept \x03open\x04", "@@ -1,3 +1,4 @@",
                                      "\x06"
                                      "bold\x05",
                                      "@end"}));
}

TEST(BookSource, HeaderFieldsAmongBlankLinesAndTabs) {
  const CompiledBook compiled =
      CompileBook("\n\n@title\tThe title   \n@margin 2\n\ntext\n@section\tS\nx\n");
  const BookImage book(compiled.image);
  EXPECT_EQ(book.BookTitle(), "The title");
  EXPECT_EQ(book.SectionTitles(1), "S");
  // Two blank lines with a header field between them leave one empty line; with none between them,
  // as below, both stay.
  EXPECT_EQ(Texts("\n@title T\n\ntext\n"), (std::vector<std::string>{"", "text"}));
  EXPECT_EQ(Texts("\n\ntext\n"), (std::vector<std::string>{"", "", "text"}));
  EXPECT_EQ(CompileBook("@title " + std::string(30, 't') + "    \n").warnings.size(), 0u);
}

TEST(BookSource, WarningsLeaveTheBookAsTheSourceSays) {
  const CompiledBook twice =
      CompileBook("@margin 2\n@heading a\n@heading b\n@margin 3\ntext ~ here\nmore ~\n~\n");
  EXPECT_EQ(BookImage(twice.image).Margin(), 3);
  ASSERT_EQ(twice.warnings.size(), 2u);
  EXPECT_EQ(twice.warnings[0].line, 4);
  EXPECT_EQ(twice.warnings[0].message, "header field @margin given again: this one counts");
  EXPECT_EQ(twice.warnings[1].line, 5);
  EXPECT_EQ(twice.warnings[1].column, 6);
  EXPECT_EQ(CompileBook("text\n~\n").warnings.size(), 0u);
}

TEST(BookSource, APageBreakMayBeAFreeControlByte) {
  const CompiledBook compiled = CompileBook("@page-break \\x1c\nall ~ of {{ them\n@page\n");
  EXPECT_EQ(BookImage(compiled.image).PageBreakChar(), 0x1C);
  EXPECT_EQ(compiled.warnings.size(), 0u);
  EXPECT_EQ(Texts("@page-break \\x07\nall ~ of {{ them\n@page\n"),
            (std::vector<std::string>{"all ~ of { them", "\x07"}));
  // Several of these bytes already mean something in a line, such as 03 and 06 for emphasis and 1B
  // for a picture; zz is no hex number.
  for (const char* taken :
       {"00", "01", "03", "06", "09", "0A", "0C", "0D", "10", "11", "1B", "20", "7F", "zz"}) {
    EXPECT_EQ(Errors(std::string("@page-break \\x") + taken + "\n").size(), 1u) << taken;
  }
}

TEST(BookSource, TheLineLimitIsReportedWhereAParagraphCrossesIt) {
  const std::string word(60, 'w');
  EXPECT_EQ(Errors(Repeated("x\n\n", 8399) + word + "\n" + word + "\n" + word + "\n"),
            (std::vector<std::string>{"16801:1: more than 16800 lines, backdrop lines included; "
                                      "--volumes splits a longer text into several books"}));
}

TEST(BookSource, LinesThatStandAsTheyAre) {
  // The three lines after the verbatim block join like the first two, with @@ and {{ each reduced
  // to one sign and the form feed kept. @page gives ~, the page-break character when none is set.
  const auto texts = Texts(
      "joined\nwith this\n  indented stays\n-C-screen only\n[X-P:echo hi]Say hi\n"
      "tab\there\n@verbatim\nkept   as {i}is{/i}\n@end\n@@at sign\n{{b} literal\nform\x0C"
      "feed\n"
      "@page\n");
  EXPECT_EQ(texts, (std::vector<std::string>{"joined with this", "  indented stays",
                                             "-C-screen only", "[X-P:echo hi]Say hi",
                                             "tab        here", "kept   as \x10is\x11",
                                             "@at sign {b} literal form\x0C"
                                             "feed",
                                             "~"}));
}

TEST(BookSource, CommentsLeaveNoLine) {
  EXPECT_EQ(Texts("@#tight\n@# spaced\n@title T\ntext\n@#-- after the text --\n"),
            (std::vector<std::string>{"text"}));
}

TEST(BookSource, PicturesAreDrawnAsRuns) {
  const CompiledBook compiled = CompileBook(
      "@picture\n╔══╗ ☺\n@end\n@ink R 4F\n@picture colours\n@ink g 2A\n▓▓▓▓  x\nRRgg   \n@end\n");
  const BookImage book(compiled.image);
  TextDecoder decoder(book);
  auto colours = [&](uint16_t line) {
    return decoder.ReadLineHead(decoder.LineStart(line)).colours;
  };
  auto runs = [&](uint16_t line) {
    std::vector<std::tuple<int, int, int>> out;
    size_t pos = decoder.LineStart(line);
    const LineHead head = decoder.ReadLineHead(pos);
    for (pos += head.markers; decoder.CurrentBlock()[pos] != code::kLineEnd;) {
      // ReadRun moves pos past the run it reads, so the loop has no step of its own.
      const PictureRun run = decoder.ReadRun(pos, head.colours, 0);
      out.emplace_back(run.attribute, run.character, run.count);
    }
    return out;
  };
  using R = std::vector<std::tuple<int, int, int>>;
  EXPECT_EQ(runs(1), (R{{0, 0xC9, 1}, {0, 0xCD, 2}, {0, 0xBB, 1}, {0, ' ', 1}, {0, 0x01, 1}}));
  EXPECT_FALSE(colours(1));
  // A run ends where the character or the colour changes: four ▓ over RRgg make two runs, and the
  // blanks and x over blank ink make two more, in attribute 07.
  EXPECT_EQ(runs(2), (R{{0x4F, 0xB2, 2}, {0x2A, 0xB2, 2}, {0x07, ' ', 2}, {0x07, 'x', 1}}));
  EXPECT_TRUE(colours(2));
}

TEST(BookSource, BackdropLinesFollowTheBookAndSectionsStartWhereTheyBegin) {
  const CompiledBook compiled = CompileBook(
      "intro\n@section One\na\nb\n@backdrop\n░░ menu ░░\n@ink w 1F\n@# note\n@picture colours\n"
      "▒▒▒▒\nwwww\n@end\n@end\n@section Two\nc\n");
  const BookImage book(compiled.image);
  EXPECT_EQ(book.LineCount(), 3);
  EXPECT_EQ(book.BackdropLines(), 2);
  EXPECT_EQ(book.SectionStarts(1), 2);
  EXPECT_EQ(book.SectionStarts(2), 3);
  EXPECT_EQ(compiled.backdropLines, 2);
  TextDecoder decoder(book);
  EXPECT_TRUE(decoder.ReadLineHead(decoder.LineStart(5)).colours);
}

TEST(BookSource, LinesWithHighCharactersBecomeLiteralAndStillDecode) {
  const CompiledBook compiled = CompileBook("Grüße, a line with é and ─────\nthe plain line\n");
  ExpectRoundTrip(compiled);
  const BookImage book(compiled.image);
  TextDecoder decoder(book);
  EXPECT_EQ(decoder.CurrentBlock()[decoder.LineStart(1)], code::kLiteral);
  EXPECT_NE(decoder.CurrentBlock()[decoder.LineStart(2)], code::kLiteral);
}

TEST(BookSource, TheManualDecodesBackLineByLine) {
  // QUIRE_BOOKS_DIR has to be a string literal, as it is joined to the file name here. If the file
  // does not open, source stays empty and the test fails for want of sections.
  std::ifstream in(QUIRE_BOOKS_DIR "/manual.qb", std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  const CompiledBook compiled = CompileBook(source.str());
  ExpectRoundTrip(compiled);
  EXPECT_GE(compiled.sections, 8);
}

TEST(BookSource, TextAndFieldsTakeStandInsAndPicturesStayExact) {
  // é has a code page 437 form. The dash and both quotes have none, yet together they give one
  // warning.
  const CompiledBook compiled = CompileBook("@title Caf\u00E9 \u2013 Bar\n\u201Cquoted\u201D\n");
  EXPECT_EQ(BookImage(compiled.image).BookTitle(), "Caf\x82 - Bar");
  ASSERT_EQ(compiled.warnings.size(), 1u);
  EXPECT_EQ(Texts("\u201Cquoted\u201D \u2026\n"), (std::vector<std::string>{"\"quoted\" ..."}));
  // A field is measured as stored: the error names the character that takes it past its limit.
  EXPECT_EQ(Errors("@title " + std::string(28, 't') + "\u2014x\n"),
            (std::vector<std::string>{"1:37: the title is 31 characters long, at most 30"}));
  // A stand-in would move the columns of a picture and of its ink line.
  EXPECT_EQ(Errors("@picture\n\u2500\u2014\u2500\n@end\n"),
            (std::vector<std::string>{"2:2: character U+2014 has no code page 437 form"}));
}

TEST(BookSource, EveryErrorIsReportedInTheOrderOfItsPlace) {
  EXPECT_EQ(Errors("@section A\n@section B\nok \xFF and \xC3\n@scheme 19\n@verbatim\n"
                   "love \u2665 \u2666\n@end\n@picture colours\n##\nZ\n@end\n"),
            (std::vector<std::string>{
                "1:1: section \"A\" has no lines", "3:4: invalid UTF-8", "3:10: invalid UTF-8",
                "4:1: header field @scheme after the text has begun",
                "6:6: character U+2665 would read as a control code in a text line; draw it in a "
                "picture",
                "6:8: character U+2666 would read as a control code in a text line; draw it in a "
                "picture",
                "10:1: ink letter has no colour: define it with @ink"}));
  EXPECT_EQ(Errors("\u201Ca\u201D\n@title \u2014\n", {.strict = true}),
            (std::vector<std::string>{"1:1: character U+201C has no code page 437 form",
                                      "1:3: character U+201D has no code page 437 form",
                                      "2:1: header field @title after the text has begun"}));
}

TEST(BookSource, ReadingStopsAfterTheMostErrorsThatAreReported) {
  try {
    // Each line is one error, so 80 are more than the limit; StoppedAt gives the line where
    // reading ended, or 0, as below, when the whole source was read.
    CompileBook(Repeated("@chapter\n", 80));
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    EXPECT_EQ(e.Messages().size(), SourceReport::kMaxErrors);
    EXPECT_EQ(e.StoppedAt(), 50);
  }
  try {
    CompileBook(Repeated("@chapter\n", 3));
    FAIL() << "no error";
  } catch (const SourceErrors& e) {
    EXPECT_EQ(e.StoppedAt(), 0);
  }
}

// name becomes part of the test's name, for which GoogleTest wants letters and digits and no
// duplicates. line and column count from 1, columns in characters.
struct Fault {
  const char* name;
  std::string source;
  int line;
  int column;
  std::string message;
};

class Faults : public testing::TestWithParam<Fault> {};

// Each fault is the one error of its source: reading on after it adds no other.
TEST_P(Faults, AreReportedAtTheirPlace) {
  EXPECT_EQ(
      Errors(GetParam().source),
      (std::vector<std::string>{std::to_string(GetParam().line) + ":" +
                                std::to_string(GetParam().column) + ": " + GetParam().message}));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Faults,
    testing::Values(
        Fault{"ControlCharacter", "a\x01z\n", 1, 2,
              "control character U+0001 has no code page 437 form"},
        Fault{"InvalidUtf8", "ab\xC3\n", 1, 3, "invalid UTF-8"},
        Fault{"OverlongTwoBytes", "a\xC1\x81\n", 1, 2, "invalid UTF-8"},
        Fault{"OverlongThreeBytes", "\xE0\x80\xAF\n", 1, 1, "invalid UTF-8"},
        Fault{"OverlongNul", "\xC0\x80\n", 1, 1, "invalid UTF-8"},
        Fault{"Surrogate", "\xED\xA0\x80\n", 1, 1, "invalid UTF-8"},
        Fault{"PastUnicode", "\xF4\x90\x80\x80\n", 1, 1, "invalid UTF-8"},
        Fault{"ReadsAsCode", "love ♥\n", 1, 6,
              "character U+2665 would read as a control code in a text line; draw it in a picture"},
        Fault{"PictureMarkerFirst", "← back\n", 1, 1,
              "a text line cannot begin with \u2190 (1Bh), which marks a picture line"},
        Fault{"TitleTooLong", "@title " + std::string(31, 't') + "\n", 1, 38,
              "the title is 31 characters long, at most 30"},
        Fault{"SectionTitleTooLong", "@section " + std::string(41, 's') + "\nx\n", 1, 50,
              "a section title is 41 characters long, at most 40"},
        Fault{"InfoTooLong", "@info " + std::string(59, 'i') + "\n", 1, 65,
              "an info line is 59 characters long, at most 58"},
        Fault{"TooManyHeadings", Repeated("@heading h\n", 4), 4, 1, "more than 3 menu headings"},
        Fault{"TooManyInfoLines", Repeated("@info i\n", 11), 11, 1, "more than 10 info lines"},
        Fault{"TooManySections", Repeated("@section s\nx\n", 57), 113, 1,
              "more than 56 sections; --volumes splits them into several books"},
        Fault{"TooManyLines", Repeated("x\n\n", 8400) + "y\n", 16801, 1,
              "more than 16800 lines, backdrop lines included; --volumes splits a longer text into "
              "several books"},
        Fault{"TooManyBackdropLines", "@backdrop\n" + Repeated("x\n", 256) + "@end\n", 257, 1,
              "more than 255 backdrop lines"},
        Fault{"TextBlocksFull",
              "@compressed no\n" + Repeated(" " + std::string(254, 'x') + "\n", 505), 506, 1,
              "text blocks full: line 505 of 256 bytes does not fit in the 129024 bytes of both "
              "blocks; the text is 256 bytes over; --volumes splits it into several books"},
        Fault{"LineTooLong", "a\n\n " + std::string(255, 'x') + "\n", 3, 1,
              "a line is 256 characters long, at most 255"},
        Fault{"TabsTooWide", std::string(31, '\t') + "12345678\n", 1, 1,
              "a line is 256 characters long, at most 255"},
        Fault{"PictureTooWide", "@picture\n" + std::string(256, '#') + "\n@end\n", 2, 256,
              "a picture line is 256 columns wide, at most 255"},
        Fault{"SectionTitleShownAsGlyphs", "@section Grüße\n@section B\nx\n", 1, 1,
              "section \"Grüße\" has no lines"},
        Fault{"NumberFarTooLarge", "@margin 99999999999999999999999\n", 1, 9,
              "expected a number from 0 to 60"},
        Fault{"WordTooLong", "a " + std::string(256, 'w') + "\n", 1, 1,
              "a line is 256 characters long, at most 255"},
        Fault{"ProgramLineUnclosed", "text\n[X -P :date  Show the date\n", 2, 1,
              "a program line needs a ] after its program"},
        Fault{"SectionWithoutLines", "@section A\n@section B\nx\n", 1, 1,
              "section \"A\" has no lines"},
        Fault{"HeaderAfterText", "text\n@margin 2\n", 2, 1,
              "header field @margin after the text has begun"},
        Fault{"BadNumber", "@scheme 19\n", 1, 9, "expected a number from 0 to 18"},
        Fault{"BadColour", "@colours 70 1F 1G 1A 1B\n", 1, 16,
              "expected a colour of two hex digits"},
        Fault{"ColoursTooMany", "@colours 70 1F 1E 1A 1B 1C\n", 1, 25,
              "@colours takes five colours"},
        Fault{"UnknownDirective", "@chapter x\n", 1, 2, "unknown directive @chapter"},
        Fault{"EndWithoutBlock", "@verbatim\nx\n@end\n@end\n", 4, 1,
              "@end without a @verbatim, @picture or @backdrop to close"},
        Fault{"UnclosedPicture", "a\n@picture\n##\n", 2, 1, "@picture has no @end"},
        Fault{"UndefinedInk", "@picture colours\n##\nZ\n@end\n", 3, 1,
              "ink letter has no colour: define it with @ink"},
        Fault{"MissingInkLine", "@picture colours\n##\n@end\n", 3, 1,
              "an ink line must follow every art line"},
        Fault{"TabInPicture", "@picture\n#\t#\n@end\n", 2, 2,
              "a picture cannot hold a tab: draw blanks"},
        Fault{"BadPageBreak", "@page-break ab\n", 1, 13,
              "the page-break character must be one printable ASCII character other than {, or "
              "\\xNN for a control byte that text leaves free (02, 07, 08, 0B, 0E, 0F, 12 to 1A, "
              "1C to 1F)"}),
    [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

}  // namespace
}  // namespace quire::authoring
