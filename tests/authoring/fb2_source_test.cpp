// FictionBooks as books: the nested sections and their titles as the menu, the description as
// title and info lines, emphasis, epigraphs and poems indented, notes kept as marks and the
// notes' body after the text; the encoding the XML declaration names (windows-1251 made by the
// test), zipped FB2s, and files that are not well-formed.
#include "authoring/fb2_source.h"

#include <gtest/gtest.h>

#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "support/ebook_fixtures.h"

namespace quire::authoring {
namespace {

// Feeds small FictionBook sources through WriteFb2 and checks the image that comes out: its
// decoded lines, its section menu, its header fields and its warnings. Compile validates the image
// before handing it back, so a test that inspects lines or titles also proves that the image is
// well built. Fb2 wraps a body in a fixed declaration, description and picture, and kTale is the
// body that the full-text test and the zip test share. Sources that cannot be read end in a
// SourceErrors exception instead of an image, and those tests catch it and check its single
// message.
CompiledBook Compile(const std::string& fb2) {
  AuthoringOptions options;
  options.name = "tale";
  const CompiledBook written = CompileWith(WriteFb2, fb2, options).front();
  EXPECT_EQ(ValidateImage(written.image), std::nullopt);
  return written;
}

// The encoding argument changes the name in the declaration and nothing else: the returned bytes
// are the literals and the body as given. A caller that names another encoding has to convert the
// whole result afterwards. The prefix l is bound here to the XLink namespace, which the l:href
// attributes in kTale rely on. The binary element gives the body's image a target.
std::string Fb2(const std::string& body, const std::string& encoding = "UTF-8") {
  return "<?xml version=\"1.0\" encoding=\"" + encoding +
         "\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
         "xmlns:l=\"http://www.w3.org/1999/xlink\">\n<description><title-info><genre>prose</genre>"
         "<author><first-name>Anna</first-name><middle-name>B.</middle-name><last-name>Writer"
         "</last-name></author><author><nickname>anon</nickname></author><book-title>The Tale"
         "</book-title><lang>en</lang></title-info></description>\n" +
         body + "\n<binary id=\"x.png\" content-type=\"image/png\">AAAA</binary></FictionBook>\n";
}

// Nesting is the point of this sample: Part One holds two chapters, the first with a title of two
// paragraphs, and the note sits in a second body. The blanks and line ends between the block
// elements must leave no trace in the expected lines.
const std::string kTale =
    "<body><title><p>The Tale</p></title>\n"
    "<epigraph><p>Words of wisdom.</p><text-author>Sage</text-author></epigraph>\n"
    "<section id=\"s1\"><title><p>Part One</p></title>\n"
    " <section><title><p>Chapter 1</p><p>The Start</p></title>\n"
    "  <p>Text with <emphasis>emphasis</emphasis>, <strong>strength</strong> and a "
    "note<a l:href=\"#n1\" type=\"note\">1</a>.</p><empty-line/><p>After the break.</p>\n"
    "  <poem><title><p>Song</p></title><stanza><v>First line</v><v>Second line</v></stanza>"
    "<stanza><v>Third</v></stanza></poem>\n"
    "  <cite><p>Quoted.</p></cite><image l:href=\"#x.png\"/>\n"
    " </section>\n"
    " <section><title><p>Chapter 2</p></title><p>More.</p></section>\n"
    "</section>\n"
    "</body>\n"
    "<body name=\"notes\"><title><p>Notes</p></title><section id=\"n1\"><title><p>1</p></title>"
    "<p>The note.</p></section></body>";

std::vector<std::string> SectionTitles(const CompiledBook& written) {
  const BookImage book(written.image);
  std::vector<std::string> titles;
  // Sections are numbered from 1 up to and including SectionCount, so the titles land one place
  // lower in the vector.
  for (int s = 1; s <= book.SectionCount(); ++s)
    titles.push_back(book.SectionTitles(s));
  return titles;
}

TEST(Fb2, ATaleWithItsSectionsEpigraphPoemAndNotes) {
  const CompiledBook written = Compile(Fb2(kTale));
  // Codes 06 and 05 enclose bold, 10 and 11 emphasis, and B3 is the bar before a quotation. The
  // empty-line element adds a second blank line to the one that already parts two paragraphs. The
  // image has no alternative text and leaves nothing, and 1C is the page break before the notes'
  // body. Some literals are split after an escape because a hex escape takes in every hex digit
  // that follows: "\x06" joined directly to "Chapter" would swallow the C.
  EXPECT_EQ(testing::DecodedLines(written.image),
            (std::vector<std::string>{"\x06The Tale\x05",
                                      "",
                                      "    Words of wisdom.",
                                      "",
                                      "    Sage",
                                      "",
                                      "\x06Part One\x05",
                                      "",
                                      "\x06"
                                      "Chapter 1\x05",
                                      "\x06The Start\x05",
                                      "",
                                      "Text with \x10"
                                      "emphasis\x11, \x06strength\x05 and a note[1].",
                                      "",
                                      "",
                                      "After the break.",
                                      "",
                                      "    \x06Song\x05",
                                      "",
                                      "    First line",
                                      "    Second line",
                                      "",
                                      "    Third",
                                      "",
                                      "\xB3 Quoted.",
                                      "",
                                      "\x06"
                                      "Chapter 2\x05",
                                      "",
                                      "More.",
                                      "\x1C",
                                      "\x06Notes\x05",
                                      "",
                                      "\x06"
                                      "1\x05",
                                      "",
                                      "The note."}));
  // Both levels of nesting end up in one flat list, in reading order. The two title paragraphs of
  // the first chapter are separate lines in the text but are joined by a blank here. The main
  // body's title starts no section, while the title of the notes' body does.
  EXPECT_EQ(SectionTitles(written),
            (std::vector<std::string>{"Part One", "Chapter 1 The Start", "Chapter 2", "Notes"}));
  const BookImage book(written.image);
  EXPECT_EQ(book.BookTitle(), "The Tale");
  ASSERT_EQ(book.InfoCount(), 2);
  // The first author is built from first, middle and last name, the second has just a nickname to
  // go by, and "and" joins the two.
  EXPECT_EQ(book.InfoLines(2), "by Anna B. Writer and anon");
  EXPECT_TRUE(written.warnings.empty());
}

TEST(Fb2, TheEncodingTheDeclarationNames) {
  // «Привет» — мир.
  const std::string text =
      "\xC2\xAB\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\xC2\xBB \xE2\x80\x94 "
      "\xD0\xBC\xD0\xB8\xD1\x80.";
  // The conversion runs over the finished document, so the declaration and the text agree on
  // windows-1251. Its tags are ASCII and keep their bytes, while the Cyrillic letters, the
  // quotation marks and the dash become single bytes that are not valid UTF-8. Reading them
  // correctly therefore depends on obeying the declaration.
  const CompiledBook written = Compile(
      testing::Windows1251(Fb2("<body><section><title><p>\xD0\x9C\xD0\xB8\xD1\x80</p></title><p>" +
                                   text + "</p></section></body>",
                               "windows-1251")));
  // The fixture has no notes' body, so the last line is the paragraph itself, back in UTF-8.
  EXPECT_EQ(testing::DecodedLines(written.image).back(), text);
  EXPECT_TRUE(BookImage(written.image).IsUtf8());
  EXPECT_TRUE(written.warnings.empty());
}

TEST(Fb2, AZippedFb2ReadsAsTheFileItHolds) {
  const std::string fb2 = Fb2(kTale);
  // The entry's extension is in capitals, so finding it must not depend on case. The same WriteFb2
  // call takes the archive and the bare file, which means the archive is recognised by its
  // content: Compile passes no file name.
  const CompiledBook zipped = Compile(testing::ZipBytes({{"tale.FB2", fb2}}));
  EXPECT_EQ(testing::DecodedLines(zipped.image), testing::DecodedLines(Compile(fb2).image));
  EXPECT_EQ(KindOfExtension("dir/Tale.Fb2.Zip"), SourceKind::Fb2);
  try {
    // With two entries and neither an FB2, nothing may be picked as a substitute; the result has
    // to be an error.
    Compile(testing::ZipBytes({{"a.txt", "x"}, {"b.txt", "y"}}));
    ADD_FAILURE() << "an archive without an FB2 was read";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_EQ(e.Messages()[0].message, "the archive holds no .fb2 file");
  }
}

TEST(Fb2, AFileThatIsNotWellFormedIsReadAsFarAsItGoes) {
  // The closing p arrives while emphasis is still open, and the input ends with section, body and
  // root unclosed. The text up to that point is kept and the open emphasis gets its closing code
  // 11, so the last line is complete.
  const CompiledBook written =
      Compile("<FictionBook><body><section><p>one</p><p>two &amp; <emphasis>three</p>");
  EXPECT_EQ(testing::DecodedLines(written.image),
            (std::vector<std::string>{"one", "", "two & \x10three\x11"}));
  ASSERT_EQ(written.warnings.size(), 1u);
  EXPECT_EQ(written.warnings[0].message,
            "the FB2 is not well-formed XML; what could be read of it is shown");
  try {
    // Here there is no element to salvage, so the outcome is an exception and not a book with a
    // warning.
    Compile("not XML at all");
    ADD_FAILURE() << "text that is no XML was read";
  } catch (const SourceErrors& e) {
    ASSERT_EQ(e.Messages().size(), 1u);
    EXPECT_EQ(e.Messages()[0].message, "the FB2 cannot be read as XML");
  }
}

}  // namespace
}  // namespace quire::authoring
