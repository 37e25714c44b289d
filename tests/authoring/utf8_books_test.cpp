// UTF-8 books from every kind of source: when a source becomes one, the NFC-composed UTF-8 text it
// stores, the limits of bytes with their cuts between characters, the columns that filling,
// tables and lists count, shelf names, and the listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/book_dump.h"
#include "authoring/book_encoding.h"
#include "authoring/markdown_inlines.h"
#include "authoring/shelf.h"
#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "authoring/volumes.h"
#include "book/book_image.h"
#include "codec/unicode.h"

namespace quire::authoring {
namespace {

// Compiles sources of each kind and checks how the choice between code page 437 and UTF-8 affects
// text, limits, layout and names. Sources are written mostly as escaped bytes, with these
// constants as building blocks of known size: a Cyrillic letter is 2 bytes and 1 column, an
// ideograph 3 bytes and 2 columns. That difference lets a test tell a limit in bytes from one in
// columns. One compiles and validates the first book, Lines and Warnings read it, and Errors
// collects what a refused source reports.
const std::string kZhe = "\xD0\x96";                                             // Ж
const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
const std::string kZhong = "\xE4\xB8\xAD";                                       // 中
const std::string kFullStop = "\xE3\x80\x82";                                    // 。

std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += text;
  return out;
}

// With no encoding given the source itself decides, and a given one settles it. The result is a
// list because a source can become more than one book.
std::vector<CompiledBook> Compile(SourceKind kind, const std::string& source,
                                  std::optional<TextEncoding> encoding = std::nullopt,
                                  bool strict = false) {
  AuthoringOptions options;
  options.name = "notes";
  options.encoding = encoding;
  options.strict = strict;
  return CompileSource(kind, source, options);
}

CompiledBook One(SourceKind kind, const std::string& source,
                 std::optional<TextEncoding> encoding = std::nullopt) {
  // at(0) throws if no book was made, so a test cannot go on with nothing.
  CompiledBook book = Compile(kind, source, encoding).at(0);
  EXPECT_EQ(ValidateImage(book.image), std::nullopt);
  return book;
}

std::vector<std::string> Lines(const CompiledBook& book) {
  return testing::DecodedLines(book.image);
}

std::vector<std::string> Warnings(const CompiledBook& book) {
  std::vector<std::string> out;
  for (const SourceMessage& m : book.warnings)
    out.push_back(m.message);
  return out;
}

std::vector<std::string> Errors(SourceKind kind, const std::string& source,
                                std::optional<TextEncoding> encoding, bool strict) {
  try {
    Compile(kind, source, encoding, strict);
  } catch (const SourceErrors& e) {
    std::vector<std::string> out;
    for (const SourceMessage& m : e.Messages()) {
      // The exception's messages can hold other kinds than errors; only errors are compared.
      if (m.kind == SourceMessage::Kind::Error) {
        out.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) + ": " + m.message);
      }
    }
    return out;
  }
  // An empty list means that the source compiled, which the tests use to show that strict accepts
  // it.
  return {};
}

int Columns(const std::string& text) {
  // Attribute codes take no column and are removed before measuring. Characters of ambiguous width
  // count as narrow, so a box-drawing character is one column.
  return unicode::TextWidth(WithoutCodes(text), unicode::AmbiguousWidth::kNarrow);
}

bool IsUtf8(const CompiledBook& book) {
  return BookImage(book.image).IsUtf8();
}

TEST(Utf8Books, ASourceBecomesUtf8OnlyForALetterWithoutACodePage437Form) {
  struct Case {
    const char* name;
    SourceKind kind;
    std::string source;
    std::optional<TextEncoding> asked;
    bool utf8;
    std::string line;  // the first line of the book
  };
  // The choice looks at the composed text: alpha with an accent becomes a letter that code page
  // 437 lacks, though alpha alone has a form there. When the book stays in code page 437 the
  // accent is not composed but dropped, so "cafe" with a combining accent stays "cafe". Asking for
  // an encoding overrides the choice, even when each letter then becomes a question mark.
  const Case cases[] = {
      {"curly quotes and a dash fold",
       SourceKind::Book,
       "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94 x",
       {},
       false,
       "\"q\" -- x"},
      {"an accented letter with a stand-in folds",
       SourceKind::Book,
       "\xC5\x91 \xC5\x82",
       {},
       false,
       "o l"},
      {"a letter of code page 437 stays", SourceKind::Book, "caf\xC3\xA9", {}, false, "caf\x82"},
      {"a decomposed accent folds as before", SourceKind::Book, "cafe\xCC\x81", {}, false, "cafe"},
      {"a symbol without a form is ?", SourceKind::Book, "snow \xE2\x98\x83", {}, false, "snow ?"},
      {"Cyrillic", SourceKind::Book, kPrivet, {}, true, kPrivet},
      {"an ideograph", SourceKind::Book, "a " + kZhong, {}, true, "a " + kZhong},
      {"a Greek letter that composition makes",
       SourceKind::Book,
       "\xCE\xB1\xCC\x81",
       {},
       true,
       "\xCE\xAC"},
      {"composed to NFC",
       SourceKind::Book,
       kPrivet + " e\xCC\x81",
       {},
       true,
       kPrivet + " \xC3\xA9"},
      {"Markdown", SourceKind::Markdown, kPrivet + " *x*", {}, true, kPrivet + " \x10x\x11"},
      {"plain text", SourceKind::Text, kPrivet, {}, true, kPrivet},
      {"text that is not UTF-8 is code page 437",
       SourceKind::Text,
       kPrivet + "\x82",
       {},
       false,
       kPrivet + "\x82"},
      {"asked for UTF-8", SourceKind::Book, "\xE2\x80\x9Cq\xE2\x80\x9D", TextEncoding::Utf8, true,
       "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"asked for UTF-8, ASCII", SourceKind::Markdown, "plain", TextEncoding::Utf8, true, "plain"},
      {"asked for code page 437", SourceKind::Book, kPrivet + " \xC3\xA9", TextEncoding::Cp437,
       false, "?????? \x82"},
      {"asked for UTF-8, not UTF-8 text", SourceKind::Text, "\x82t\x82", TextEncoding::Utf8, true,
       "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    const CompiledBook book = One(c.kind, c.source, c.asked);
    EXPECT_EQ(IsUtf8(book), c.utf8) << c.name;
    EXPECT_EQ(Lines(book).at(0), c.line) << c.name;
  }
}

TEST(Utf8Books, TodaysSourcesBuildTheSameImage) {
  const std::string source =
      "@title Quotes\n\xE2\x80\x9CQuoted,\xE2\x80\x9D she said \xE2\x80\x94 twice\n"
      "@section \xC3\x89t\xC3\xA9 \xC5\x91\n\xE2\x94\x80 caf\xC3\xA9 \xE2\x80\xA6\n";
  for (const SourceKind kind : {SourceKind::Book, SourceKind::Markdown, SourceKind::Text}) {
    const CompiledBook chosen = One(kind, source);
    EXPECT_FALSE(IsUtf8(chosen));
    // Leaving the choice open must give the very bytes, and below the same warnings, that asking
    // for code page 437 gives.
    EXPECT_EQ(chosen.image, One(kind, source, TextEncoding::Cp437).image);
    EXPECT_EQ(Warnings(chosen), Warnings(One(kind, source, TextEncoding::Cp437)));
  }
}

TEST(Utf8Books, StrictRefusesWhatCodePage437Folds) {
  const std::string quotes = "\xE2\x80\x9Cq\xE2\x80\x9D\n";
  const std::string russian = kPrivet + " \xE2\x80\x9Cq\xE2\x80\x9D\n";
  EXPECT_EQ(Errors(SourceKind::Book, quotes, std::nullopt, true),
            (std::vector<std::string>{"1:1: character U+201C has no code page 437 form",
                                      "1:3: character U+201D has no code page 437 form"}));
  // Letters make a UTF-8 book, which holds every character.
  EXPECT_TRUE(Errors(SourceKind::Book, russian, std::nullopt, true).empty());
  EXPECT_EQ(Errors(SourceKind::Book, "\xD0\x96\xD0\x96\n", TextEncoding::Cp437, true),
            (std::vector<std::string>{"1:1: character U+0416 has no code page 437 form",
                                      "1:2: character U+0416 has no code page 437 form"}));
  // The first two bytes of the word are its first letter, U+041F.
  EXPECT_EQ(Errors(SourceKind::Markdown, kPrivet.substr(0, 2) + "\n", TextEncoding::Cp437, true),
            (std::vector<std::string>{"1:1: character U+041F has no code page 437 form"}));
}

TEST(Utf8Books, CharactersThatWouldReadAsCodesAreCharactersInUtf8) {
  // In code page 437 these are the bytes of codes: ♥ is 03h, ← 1Bh, ☺ 01h.
  const std::string source = "\xE2\x86\x90 \xE2\x99\xA5 \xE2\x98\xBA " + kZhe + "\n";
  // The expected line is the source without its newline: in UTF-8 these characters keep their own
  // bytes, and no 05h is put before the arrow as in code page 437.
  EXPECT_EQ(Lines(One(SourceKind::Book, source)).at(0), source.substr(0, source.size() - 1));
  // UTF-8 could store U+0085, but a control character becomes a question mark here too.
  const std::string control = kZhe + " \xC2\x85 x\n";  // a C1 control
  const CompiledBook book = One(SourceKind::Markdown, control);
  EXPECT_EQ(Lines(book).at(0), kZhe + " ? x");
}

TEST(Utf8Books, LimitsCountBytesAndCutBetweenCharacters) {
  // 20 Cyrillic letters are 40 bytes: a title holds 15 of them.
  const CompiledBook titled = One(SourceKind::Markdown, "# " + Times(kZhe, 20) + "\n\ntext\n");
  EXPECT_EQ(BookImage(titled.image).BookTitle(), Times(kZhe, 15));
  EXPECT_EQ(Warnings(titled).at(0),
            "the title is cut to its first 15 characters, as many as its 30 bytes hold");
  // A cut that would fall inside a letter, or between a letter and its accent, falls before it.
  const std::string accented = "a\xE2\x83\x9D";  // a and a combining enclosing circle
  // x and 14 letters are 29 bytes. The a would fit as the 30th, but its combining circle would
  // not, so both are left out and the title ends at 29 bytes.
  const CompiledBook odd = One(SourceKind::Markdown, "# x" + Times(kZhe, 14) + accented + "b\n");
  EXPECT_EQ(BookImage(odd.image).BookTitle(), "x" + Times(kZhe, 14));
  // 30 bytes hold just 10 ideographs of 3 bytes.
  const CompiledBook ideographs = One(SourceKind::Markdown, "# " + Times(kZhong, 12) + "\n");
  EXPECT_EQ(BookImage(ideographs.image).BookTitle(), Times(kZhong, 10));
  // A file's name as the title.
  AuthoringOptions options;
  options.name = Times(kZhe, 16);
  const CompiledBook named = CompileSource(SourceKind::Text, kPrivet, options).at(0);
  EXPECT_EQ(BookImage(named.image).BookTitle(), Times(kZhe, 15));
  // A book source's fields are limited in bytes, and longer ones are errors.
  EXPECT_EQ(Errors(SourceKind::Book, "@title " + Times(kZhe, 16) + "\ntext\n", std::nullopt, false),
            (std::vector<std::string>{"1:23: the title is 32 bytes long, at most 30"}));
  // The error stands at the first character past the limit: 58 bytes hold 29 letters, and the 30th
  // is at column 6 + 30 = 36, after "info: ". In the title above, the 16th letter is at 7 + 16 =
  // 23.
  EXPECT_EQ(Errors(SourceKind::Markdown, "---\ninfo: " + Times(kZhe, 30) + "\n---\ntext\n",
                   std::nullopt, false),
            (std::vector<std::string>{"2:36: an info line is 60 bytes long, at most 58"}));
  // The number is kept and the title gives way: 13 letters are 26 bytes, and " 2/5" makes 30.
  EXPECT_EQ(VolumeTitle(Times(kZhe, 15), 2, 5, TextEncoding::Utf8), Times(kZhe, 13) + " 2/5");
  EXPECT_EQ(VolumeTitle(Times(kZhe, 15), 2, 5), Times(kZhe, 13) + " 2/5");
}

TEST(Utf8Books, SectionTitlesHoldTheirBytesAndTheMenusColumns) {
  // Two columns show 40 columns of a title; its slot holds 40 bytes.
  std::string few;
  // 25 letters are only 25 columns but 50 bytes, so here the slot's 40 bytes set the cut, at 20
  // letters.
  for (int i = 0; i < 3; ++i)
    few += "## " + Times(kZhe, 25) + "\n\ntext\n\n";
  const CompiledBook book = One(SourceKind::Markdown, few);
  EXPECT_EQ(BookImage(book.image).SectionTitles(1), Times(kZhe, 20));
  EXPECT_EQ(Warnings(book).at(0),
            "the section title is cut to its first 20 characters, as the "
            "menu shows it");
  // More than 32 sections take three columns of 22.
  std::string many;
  // Here the columns set the cut: 10 letters, a blank and 11 more letters are 22 columns but only
  // 32 bytes.
  for (int i = 0; i < 40; ++i)
    many += "## " + Times(kZhe, 10) + " abcdefghijklmnop\n\ntext\n\n";
  const BookImage three(One(SourceKind::Markdown, many).image);
  EXPECT_EQ(three.SectionTitles(40), Times(kZhe, 10) + " abcdefghijk");
  std::string wide;
  // 13 ideographs are 39 bytes and would fit the slot, but they need 26 columns; 11 of them fill
  // the 22.
  for (int i = 0; i < 40; ++i)
    wide += "## " + Times(kZhong, 13) + "\n\ntext\n\n";
  EXPECT_EQ(BookImage(One(SourceKind::Markdown, wide).image).SectionTitles(1), Times(kZhong, 11));
}

TEST(Utf8Books, ALongLineIsContinuedBetweenCharacters) {
  const std::string line = "x" + Times(kZhe, 200);  // 401 bytes
  const CompiledBook book = One(SourceKind::Markdown, "```\n" + line + "\n```\n");
  const std::vector<std::string> lines = Lines(book);
  ASSERT_EQ(lines.size(), 2u);
  // The code block's indent of 4, the x and 125 letters are 4 + 1 + 250 = 255 bytes, the most a
  // line holds. The other 75 letters follow without an indent, and the warning counts 401 + 4 =
  // 405.
  EXPECT_EQ(lines[0], "    x" + Times(kZhe, 125));
  EXPECT_EQ(lines[1], Times(kZhe, 75));
  EXPECT_EQ(Warnings(book).at(0),
            "a line of 405 bytes is continued on the next line; the viewer shows at most 255");
}

TEST(Utf8Books, FillingCountsColumns) {
  // Words of 6 letters, 12 bytes each: lines filled to 80 columns, not to 80 bytes.
  std::string paragraph;
  for (int i = 0; i < 60; ++i)
    paragraph += kPrivet + " ";
  for (const SourceKind kind : {SourceKind::Book, SourceKind::Markdown, SourceKind::Text}) {
    const std::vector<std::string> lines = Lines(One(kind, paragraph + "\n"));
    ASSERT_EQ(lines.size(), 6u);
    // 11 words and 10 blanks are 76 columns, and a twelfth word would make 83. The last line is
    // left out, as it holds only the 5 words that remain of 60. Counted in bytes, a line would end
    // after 6 words.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(Columns(lines[i]), 76) << lines[i];
  }
}

TEST(Utf8Books, TextWithoutBlanksIsFilledBetweenItsCharacters) {
  const std::string sentence = Times(kZhong, 29) + kFullStop;  // 60 columns
  const std::string text = Times(sentence, 5);
  const std::vector<std::string> lines = Lines(One(SourceKind::Markdown, text + "\n"));
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(Columns(line), 80) << line;
    EXPECT_FALSE(line.starts_with(kFullStop)) << line;
    joined += line;
  }
  // The pieces join to the source without a blank between them, so breaking neither adds nor loses
  // a character.
  EXPECT_EQ(joined, text);
  EXPECT_EQ(Columns(lines.at(0)), 80);
  // A full stop does not begin a line: the ideograph before it goes down with it.
  const std::string stops = Times(kZhong, 40) + kFullStop + Times(kZhong, 3);
  const std::vector<std::string> cut = Lines(One(SourceKind::Markdown, stops + "\n"));
  EXPECT_EQ(cut.at(0), Times(kZhong, 39));
  EXPECT_EQ(cut.at(1), kZhong + kFullStop + Times(kZhong, 3));
  // Nor does a program line's "[X": the cut goes back to the ideographs before it.
  const std::string program = Times(kZhong, 39) + "[X:date]" + Times(kZhong, 2);
  EXPECT_EQ(Lines(One(SourceKind::Book, program + "\n")),
            (std::vector<std::string>{Times(kZhong, 38), kZhong + "[X:date]" + Times(kZhong, 2)}));
  // After words of its own, a wide word's first piece fills the rest of the line.
  const std::vector<std::string> mixed =
      Lines(One(SourceKind::Markdown, "abc " + Times(kZhong, 60) + "\n"));
  // "abc " and 38 ideographs are 4 + 76 = 80 columns; the other 22 go down.
  EXPECT_EQ(mixed, (std::vector<std::string>{"abc " + Times(kZhong, 38), Times(kZhong, 22)}));
}

TEST(Utf8Books, TablesAndListsCountColumns) {
  const std::string markdown = "| a | b |\n|---|--:|\n| " + kPrivet + " | " + kZhong +
                               " |\n| x | y |\n\n- " + Times(kZhe, 60) + " " + Times(kZhe, 30) +
                               "\n";
  const std::vector<std::string> lines = Lines(One(SourceKind::Markdown, markdown));
  // The table takes 6 lines: three rules, the heading and two rows. A blank line and the two lines
  // of the list item make 9.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0],
            "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
            "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xAC\xE2\x94\x80\xE2\x94\x80"
            "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90");  // ┌────────┬────┐
  // Each cell is as wide as its widest text and a blank on either side: 6 + 2 and 2 + 2 columns,
  // with three borders 15. Rows with Cyrillic, ideographs or ASCII must all agree.
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(Columns(lines[i]), 15) << lines[i];
  EXPECT_EQ(lines[3], "\xE2\x94\x82 " + kPrivet + " \xE2\x94\x82 " + kZhong + " \xE2\x94\x82");
  // Bullet, blank and 60 letters are 62 columns. The second word would bring the line to 93, so it
  // goes down under the first, indented by 2.
  EXPECT_EQ(lines[7], "\xE2\x80\xA2 " + Times(kZhe, 60));  // • and the first word
  EXPECT_EQ(lines[8], "  " + Times(kZhe, 30));
}

TEST(Utf8Books, TheCompressedTextOfAUtf8BookIsStoredAsIsLiteralLines) {
  std::string paragraph;
  for (int i = 0; i < 100; ++i)
    paragraph += kPrivet + " ";
  const CompiledBook book = One(SourceKind::Book, paragraph + "\n");
  // Each line carries the literal marker: one byte more than its text.
  EXPECT_EQ(book.storedBytes, book.rawBytes + static_cast<size_t>(book.lines));
}

TEST(Utf8Books, ShelfNamesAreUtf8WhenALetterNeedsIt) {
  struct Case {
    std::string path;
    std::string name;
    bool utf8;
  };
  // The name is the last part of the path. A dash becomes a question mark here and not the "--" of
  // book text. 21 letters are 42 bytes, so the cut at 40 leaves 20 letters and drops the
  // extension. A path of "-" gives an empty name.
  const std::vector<Case> cases = {
      {"dir/caf\xC3\xA9.md", "caf\x82.md", false},
      {"\xE2\x80\x94.md", "?.md", false},
      {"dir/" + kPrivet + ".md", kPrivet + ".md", true},
      {Times(kZhe, 21) + ".md", Times(kZhe, 20), true},
      {kZhe + "\x01.md", kZhe + "?.md", true},
      {"-", "", false},
  };
  for (const Case& c : cases) {
    // The image is only zeros, as these cases look at what is made of the path.
    const AttachedBook book = ShelfBook(std::vector<uint8_t>(kImageSize), c.path);
    EXPECT_EQ(book.name, c.name) << c.path;
    EXPECT_EQ(book.utf8Name, c.utf8) << c.path;
  }
}

TEST(Utf8Books, TheListingShowsUtf8TextAsUtf8) {
  const CompiledBook book =
      One(SourceKind::Book, "@title " + kPrivet + "\n@section " + kZhe + "\n" + kPrivet +
                                " {b}x{/b}\n@picture\n\xE2\x95\x90\n@end\n");
  const std::string dump = DumpImage(BookImage(book.image));
  EXPECT_NE(dump.find("BookTitle         \"" + kPrivet + "\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("SectionTitles[1]  \"" + kZhe + "\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("TextEncoding      UTF-8 (mark 55 38 01 00)\n"), std::string::npos) << dump;
  // The listing writes attribute codes in the notation of the source, so bold reads as {b} and
  // {/b} and not as control bytes.
  EXPECT_NE(dump.find("literal text |" + kPrivet + " {b}x{/b}|"), std::string::npos) << dump;
  EXPECT_NE(dump.find("picture ['\xE2\x95\x90'x1]"), std::string::npos) << dump;
  // A book in code page 437 has no TextEncoding line at all.
  EXPECT_EQ(DumpImage(BookImage(One(SourceKind::Book, "x\n").image)).find("TextEncoding"),
            std::string::npos);
  // Controls are spelled out: a C1 control by its code point, a lower one as a hex escape. The
  // literal is split because the b after 9B would count as a hex digit.
  EXPECT_EQ(ShownBookText("a\xC2\x9B"
                          "b\x07",
                          TextEncoding::Utf8),
            "aU+009Bb\\x07");
}

}  // namespace
}  // namespace quire::authoring
