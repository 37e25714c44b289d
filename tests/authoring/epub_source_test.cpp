// EPUBs as books, made by the test with libzip: the spine in reading order, the table of contents
// (a nav, else the NCX) as the sections, the metadata as title and info lines, what is left out
// with a warning, and the hostile inputs each refused with one error (DRM, zip bombs) or read
// without expanding anything (entities, external files).
#include "authoring/epub_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/authoring.h"
#include "authoring/shown_lines.h"
#include "authoring/source_error.h"
#include "support/ebook_fixtures.h"
#include "support/temp_dir.h"

namespace quire::authoring {
namespace {

using testing::EpubBytes;
using testing::EpubChapter;
using testing::EpubLayout;
using testing::Xhtml;

// Every test that compiles goes through here or calls CompileWith itself. SourceErrors is left to
// pass through, because Refusal and the strict test catch it themselves.
std::vector<CompiledBook> CompileAll(const std::string& epub, bool volumes = false,
                                     bool strict = false) {
  AuthoringOptions options;
  options.name = "book";
  options.volumes = volumes;
  options.strict = strict;
  std::vector<CompiledBook> books = CompileWith(WriteEpub, epub, options);
  // Each image is validated before a test looks at it, so a malformed book fails here even when
  // the test compares just titles or warnings.
  for (const CompiledBook& book : books)
    EXPECT_EQ(ValidateImage(book.image), std::nullopt);
  return books;
}

// For books expected to fit one volume. It takes the first element unchecked, so a successful
// compile has to yield at least one book.
CompiledBook Compile(const std::string& epub) {
  return CompileAll(epub).front();
}

// The one error of an EPUB that is refused.
std::string Refusal(const std::string& epub) {
  try {
    CompileAll(epub);
  } catch (const SourceErrors& e) {
    // This has to be EXPECT: the fatal ASSERT macros return without a value and do not compile in
    // a function that returns a string. The test therefore goes on, and the next line guards
    // against an empty list.
    EXPECT_EQ(e.Messages().size(), 1u);
    return e.Messages().empty() ? "" : e.Messages()[0].message;
  }
  // Reached when nothing was thrown. The failure is recorded, and the empty string returned then
  // also differs from the message the caller expects.
  ADD_FAILURE() << "the EPUB was read";
  return "";
}

std::vector<std::string> SectionTitles(const CompiledBook& written) {
  const BookImage book(written.image);
  std::vector<std::string> titles;
  // Sections are numbered from 1 to SectionCount() inclusive, as are the info lines of the book.
  for (int s = 1; s <= book.SectionCount(); ++s)
    titles.push_back(book.SectionTitles(s));
  return titles;
}

// The line each section starts at, as the decoder gives it.
std::vector<std::string> SectionLines(const CompiledBook& written) {
  const BookImage book(written.image);
  const std::vector<std::string> lines = testing::DecodedLines(written.image);
  std::vector<std::string> starts;
  for (int s = 1; s <= book.SectionCount(); ++s)
    starts.push_back(lines[book.SectionStarts(s) - 1]);
  return starts;
}

// Keeps the order in which the warnings were given, which the tests compare exactly.
std::vector<std::string> Messages(const CompiledBook& written) {
  std::vector<std::string> messages;
  for (const SourceMessage& m : written.warnings)
    messages.push_back(m.message);
  return messages;
}

// The base most tests alter. It decodes to seven lines, a number the font test relies on, and the
// id "later" is there as a fragment target for the NCX test.
EpubLayout TwoChapters() {
  EpubLayout layout;
  layout.chapters = {{"one.xhtml", Xhtml("<h1>One</h1><p>First <em>text</em>.</p>")},
                     {"two.xhtml", Xhtml("<h1>Two</h1><p id=\"later\">Second text.</p>")}};
  layout.toc = {{1, "One", "one.xhtml"}, {1, "Two", "two.xhtml"}};
  return layout;
}

TEST(Epub, TheSpineInReadingOrderEachDocumentFromANewPage) {
  const CompiledBook written = Compile(EpubBytes(TwoChapters()));
  // In the decoded text \x06 and \x05 enclose a heading, \x10 and \x11 emphasized text, and a line
  // of \x1C stands between the two documents as the page break.
  EXPECT_EQ(testing::DecodedLines(written.image),
            (std::vector<std::string>{"\x06One\x05", "", "First \x10text\x11.", "\x1C",
                                      "\x06Two\x05", "", "Second text."}));
  const BookImage book(written.image);
  EXPECT_EQ(book.BookTitle(), "A Test Book");
  ASSERT_EQ(book.InfoCount(), 2);
  EXPECT_EQ(book.InfoLines(1), "A Test Book");
  EXPECT_EQ(book.InfoLines(2), "by Ann Author");
  EXPECT_EQ(SectionTitles(written), (std::vector<std::string>{"One", "Two"}));
  EXPECT_TRUE(written.warnings.empty());
  // The kind is told from the bytes alone. A zip whose mimetype entry holds another type is no
  // EPUB, so being a zip archive is not enough.
  EXPECT_EQ(KindOfContent(EpubBytes(TwoChapters())), SourceKind::Epub);
  EXPECT_EQ(KindOfContent(testing::ZipBytes({{"mimetype", "application/zip", true}})),
            std::nullopt);
}

// The sections of a novel of 3 parts of 8 chapters, each a document: the nav nests the chapters
// under the parts, a part at its first chapter's start, a chapter at its heading (a fragment).
std::vector<std::string> NovelTitles() {
  // Must match the first two arguments of GeneratedNovel(3, 8, ...): 3 parts and 24 chapters make
  // 27 titles, each part followed by its own chapters.
  std::vector<std::string> titles;
  for (int p = 1; p <= 3; ++p) {
    titles.push_back("Part " + std::to_string(p));
    for (int c = 1; c <= 8; ++c)
      titles.push_back("Chapter " + std::to_string(p) + "." + std::to_string(c));
  }
  return titles;
}

TEST(Epub, ANovelWithANestedTableOfContents) {
  const CompiledBook written = Compile(testing::GeneratedNovel(3, 8, 4).epub);
  EXPECT_EQ(SectionTitles(written), NovelTitles());
  std::vector<std::string> starts;
  // The marks are joined with + because a hex escape takes in every hex digit that follows: in one
  // literal, the C of "Chapter" would be read as part of \x06.
  for (const std::string& title : NovelTitles())
    starts.push_back("\x06" + title + "\x05");
  EXPECT_EQ(SectionLines(written), starts);
  EXPECT_EQ(BookImage(written.image).BookTitle(), "The Lighthouse Keeper");

  // Novel-length, longer than one book holds: volumes, which keep every section in its order (a
  // volume that begins inside a section begins it again).
  const testing::Novel novel = testing::GeneratedNovel(3, 8, 40);
  // Guards the premise: with a shorter text the book might not be split, and the comparison below
  // would prove nothing about volumes.
  ASSERT_GT(novel.textBytes, 500000u);
  const std::vector<CompiledBook> volumes = CompileAll(novel.epub, true);
  ASSERT_GT(volumes.size(), 2u);
  std::vector<std::string> titles;
  // A title equal to the last one kept is skipped. If one volume ends in Chapter 1.5 and the next
  // begins with it again, it is counted once; a section lost or out of order still shows, as all
  // 27 titles differ.
  for (const CompiledBook& v : volumes) {
    for (const std::string& title : SectionTitles(v))
      if (titles.empty() || titles.back() != title) titles.push_back(title);
  }
  EXPECT_EQ(titles, NovelTitles());

  // Twice as many chapters are more than the menu holds: the header keeps the parts, with a
  // warning, and the book's record every entry at its level, for the menu to nest.
  const CompiledBook parts = CompileAll(testing::GeneratedNovel(4, 15, 1).epub).front();
  EXPECT_EQ(SectionTitles(parts),
            (std::vector<std::string>{"Part 1", "Part 2", "Part 3", "Part 4"}));
  EXPECT_EQ(Messages(parts), (std::vector<std::string>{
                                 "64 sections are more than the 56 the menu holds; headings of "
                                 "level 2 start none"}));
  // Both checks are fatal because the lines after them dereference the record and index its
  // headings up to 63, the last of 64.
  ASSERT_TRUE(parts.record.has_value());
  ASSERT_EQ(parts.record->headings.size(), 64u);
  EXPECT_EQ(parts.record->headings[0].title, "Part 1");
  EXPECT_EQ(parts.record->headings[0].level, 1);
  EXPECT_EQ(parts.record->headings[63].title, "Chapter 4.15");
  EXPECT_EQ(parts.record->headings[63].level, 2);
}

TEST(Epub, TheNcxWithoutANavAndTheHeadingsWithoutEither) {
  EpubLayout ncx = TwoChapters();
  ncx.version = 2;
  // The titles differ from the headings "One" and "Two", so a match proves that they come from the
  // table of contents. The second entry points at a paragraph, so its section starts at "Second
  // text." and not at the heading above it.
  ncx.toc = {{1, "The first", "one.xhtml"}, {2, "Later", "two.xhtml#later"}};
  const CompiledBook fromNcx = Compile(EpubBytes(ncx));
  EXPECT_EQ(SectionTitles(fromNcx), (std::vector<std::string>{"The first", "Later"}));
  EXPECT_EQ(SectionLines(fromNcx), (std::vector<std::string>{"\x06One\x05", "Second text."}));

  EpubLayout none = TwoChapters();
  none.version = 2;
  // With no entries at all, the sections fall back to the h1 headings of the documents.
  none.toc.clear();
  EXPECT_EQ(SectionTitles(Compile(EpubBytes(none))), (std::vector<std::string>{"One", "Two"}));
}

TEST(Epub, WhatCannotBeReadIsLeftOutWithAWarning) {
  EpubLayout layout = TwoChapters();
  // Inserted between the two good chapters, so that the text after the bad items is shown to
  // survive. The false leaves gone.xhtml out of the archive while the spine still lists it.
  layout.chapters.insert(layout.chapters.begin() + 1,
                         {{"gone.xhtml", Xhtml("<p>x</p>"), "application/xhtml+xml", false},
                          {"cover.svg", "<svg/>", "image/svg+xml"},
                          {"broken.xhtml", "<html><body><p>a<br>b &nbsp; c</p></body></html>"}});
  layout.spineIds = {"nowhere"};
  layout.toc.push_back({1, "Elsewhere", "notes.xhtml"});
  const CompiledBook written = Compile(EpubBytes(layout));
  // The order is part of the check: the complaint about the table of contents comes first, then
  // those about the spine items in reading order, with the unknown id last.
  EXPECT_EQ(Messages(written),
            (std::vector<std::string>{
                "the table of contents names OEBPS/notes.xhtml, which is not in the spine; its "
                "entries start no section",
                "the spine item OEBPS/gone.xhtml is missing from the e-book; left out",
                "OEBPS/cover.svg in the spine is image/svg+xml, not XHTML; left out",
                "OEBPS/broken.xhtml is not well-formed XML; read as HTML",
                "the spine names the item \"nowhere\", which the manifest does not hold; left "
                "out"}));
  const std::vector<std::string> lines = testing::DecodedLines(written.image);
  // The unclosed br makes the document invalid XML but still breaks the line when read as HTML.
  // The &nbsp; arrives as \xFF, the no-break space of code page 437.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "b \xFF c"), lines.end());
  EXPECT_EQ(SectionTitles(written), (std::vector<std::string>{"One", "Two"}));
}

TEST(Epub, LinksStyleSheetsAndNotesWithinTheBook) {
  EpubLayout layout;
  // One case per element: the style sheet, reached by a path relative to the chapter, hides the
  // "12"; a link within the book keeps just its text; a noteref becomes [1]; an outside link is
  // followed by its address; and emphasis around a paragraph carries over to the text inside.
  layout.chapters = {
      {"a.xhtml",
       Xhtml("<p class=\"pagenum\">12</p><p>See <a href=\"b.xhtml#n1\">the note</a><a "
             "epub:type=\"noteref\" href=\"b.xhtml#n1\">1</a> and <a "
             "href=\"https://example.org/\">the site</a>.</p><i><p>it</p></i>",
             "<link rel=\"stylesheet\" type=\"text/css\" href=\"../styles/book.css\"/>")}};
  layout.extra = {{"styles/book.css", "/* page numbers */ .pagenum { display: none }"}};
  EXPECT_EQ(testing::DecodedLines(Compile(EpubBytes(layout)).image),
            (std::vector<std::string>{"See the note[1] and the site [https://example.org/].", "",
                                      "\x10it\x11"}));
}

TEST(Epub, EncryptedContentIsRefusedInOneLineFontObfuscationIsNot) {
  // Builds an encryption.xml that lists a single entry, so each case below varies just the
  // algorithm and the path.
  const auto encryption = [](const std::string& algorithm, const std::string& uri) {
    return testing::ZipEntry{
        "META-INF/encryption.xml",
        "<?xml version=\"1.0\"?><encryption "
        "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
        "Algorithm=\"" +
            algorithm + "\"/><enc:CipherData><enc:CipherReference URI=\"" + uri +
            "\"/></enc:CipherData></enc:EncryptedData></encryption>"};
  };
  EpubLayout drm = TwoChapters();
  drm.extra = {encryption("http://www.w3.org/2001/04/xmlenc#aes128-cbc", "OEBPS/two.xhtml"),
               {"META-INF/rights.xml", "<rights/>"}};
  EXPECT_EQ(Refusal(EpubBytes(drm)), "the e-book is encrypted (DRM): its text cannot be read");

  // The XML breaks off unclosed, so it cannot be known which entries are encrypted. The book is
  // refused rather than read on a guess.
  EpubLayout damaged = TwoChapters();
  damaged.extra = {{"META-INF/encryption.xml", "<encryption><EncryptedData>"}};
  EXPECT_EQ(Refusal(EpubBytes(damaged)),
            "the list of the e-book's encrypted entries (META-INF/encryption.xml) cannot be read; "
            "its text cannot be read either");

  for (const auto& [algorithm, uri] :
       {std::pair{"http://www.idpf.org/2008/embedding", "OEBPS/two.xhtml"},
        std::pair{"http://ns.adobe.com/pdf/enc#RC", "OEBPS/fonts/a.otf"},
        std::pair{"http://www.w3.org/2001/04/xmlenc#aes128-cbc", "OEBPS/fonts/a.otf"}}) {
    EpubLayout fonts = TwoChapters();
    fonts.extra = {encryption(algorithm, uri), {"OEBPS/fonts/a.otf", "\x01\x02"}};
    // Seven lines is the full text of TwoChapters, so neither chapter was dropped.
    EXPECT_EQ(Compile(EpubBytes(fonts)).lines, 7) << algorithm << " " << uri;
  }
}

// The recorded sizes of an entry (local header and central directory) changed to `size`.
std::string WithRecordedSize(std::string zip, const std::string& name, uint32_t size) {
  // Both records are changed so that they agree, whichever of them a reader consults.
  for (const std::string_view signature : {"PK\x03\x04", "PK\x01\x02"}) {
    const bool central = signature[2] == '\x01';
    for (size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 4)) {
      // The name follows the fixed part of the header, which is 46 bytes in the central directory
      // and 30 in a local header. The uncompressed size sits at offset 24 or 22.
      const size_t nameAt = at + (central ? 46 : 30);
      if (zip.compare(nameAt, name.size(), name) != 0) continue;
      // Zip numbers are little-endian: 300 is 0x12C, written as 2C 01 00 00.
      for (int b = 0; b < 4; ++b)
        zip[at + (central ? 24 : 22) + b] = static_cast<char>(size >> (8 * b));
    }
  }
  return zip;
}

TEST(Epub, ZipBombsAreReportedNotExpanded) {
  EpubLayout bomb = TwoChapters();
  // 20 MB of spaces compress to very little, and the recorded size is true, so this entry can be
  // refused on its record before unpacking.
  bomb.chapters[1].content = Xhtml("<p>" + std::string(20 << 20, ' ') + "</p>");
  EXPECT_EQ(Refusal(EpubBytes(bomb)),
            "OEBPS/two.xhtml would unpack to " + std::to_string(bomb.chapters[1].content.size()) +
                " bytes, more than the 16 MB Quire unpacks of one entry; not unpacked");

  EpubLayout liar = TwoChapters();
  // 1 MB is below every limit. What stops it is the false record of 300 bytes, which shows that
  // the count of bytes really unpacked is checked too.
  liar.chapters[1].content = Xhtml("<p>" + std::string(1 << 20, 'x') + "</p>");
  EXPECT_EQ(Refusal(WithRecordedSize(EpubBytes(liar), "OEBPS/two.xhtml", 300)),
            "OEBPS/two.xhtml unpacks to more than the 300 bytes its record gives; not unpacked");

  EpubLayout many = TwoChapters();
  // The 10000 empty entries come on top of the 6 the layout itself makes, hence the 10006 in the
  // message.
  for (int i = 0; i < 10000; ++i)
    many.extra.push_back({"OEBPS/x" + std::to_string(i), ""});
  EXPECT_EQ(Refusal(EpubBytes(many)),
            "the archive holds 10006 entries, more than the 10000 Quire reads");

  EpubLayout total = TwoChapters();
  // Each file of 15 MB stays below the 16 MB limit for one entry. Four make 60 MB and still fit
  // into 64; the fifth brings 75, so the limit on the total is the one that applies.
  for (int i = 0; i < 5; ++i) {
    const std::string path = "big" + std::to_string(i) + ".xhtml";
    total.chapters.push_back({path, "<!--" + std::string(15 << 20, 'y') + "-->", "text/html"});
  }
  EXPECT_EQ(Refusal(EpubBytes(total)),
            "the entries would unpack to more than the 64 MB Quire unpacks of one archive; not "
            "unpacked");

  // The signature alone does not make an archive. The words in parentheses are libzip's own error
  // text.
  EXPECT_EQ(Refusal("PK\x03\x04 not really a zip"), "not a zip archive (Not a zip archive)");
}

// The general-purpose flag of an entry (local header and central directory) with bit 0 set: the
// zip format's own encryption.
std::string WithEncryptedFlag(std::string zip, const std::string& name) {
  for (const std::string_view signature : {"PK\x03\x04", "PK\x01\x02"}) {
    const bool central = signature[2] == '\x01';
    for (size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 4)) {
      // The flag is a little-endian 16-bit field at offset 8 or 6, so bit 0 lies in its first
      // byte.
      if (zip.compare(at + (central ? 46 : 30), name.size(), name) == 0)
        zip[at + (central ? 8 : 6)] |= 1;
    }
  }
  return zip;
}

TEST(Epub, AnEntryEncryptedByTheZipFormatIsRefused) {
  EXPECT_EQ(Refusal(WithEncryptedFlag(EpubBytes(TwoChapters()), "OEBPS/two.xhtml")),
            "OEBPS/two.xhtml is encrypted: its text cannot be read");
}

// Entities are never expanded, so that no file is read and no text multiplies.
TEST(Epub, EntitiesAreNotExpandedAndNoFileIsRead) {
  // Declared first so that the file still exists during the compile: a parser that did follow the
  // external entity would find it and put its text in the book.
  testing::TempDir dir;
  const std::string secret = dir.File("secret.txt", "the secret text");
  std::string laughs = "<!ENTITY l0 \"lol\">";
  // Each entity holds the one before it ten times: l1 is ten "lol", l2 a hundred, and l9 a
  // thousand million, about 3 GB if expanded.
  for (int i = 1; i <= 9; ++i) {
    const std::string previous = "&l" + std::to_string(i - 1) + ";";
    std::string ten;
    for (int k = 0; k < 10; ++k)
      ten += previous;
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" + ten + "\">";
  }
  EpubLayout layout = TwoChapters();
  layout.chapters[0].content =
      "<?xml version=\"1.0\"?><!DOCTYPE html [<!ENTITY xxe SYSTEM \"file://" + secret +
      "\">]><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>[&xxe;]</p></body></html>";
  layout.chapters[1].content = "<?xml version=\"1.0\"?><!DOCTYPE html [" + laughs +
                               "]><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>&l9;</p>"
                               "</body></html>";
  const CompiledBook written = Compile(EpubBytes(layout));
  std::string text;
  for (const std::string& line : testing::DecodedLines(written.image))
    text += line + "\n";
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  // The empty brackets prove that the paragraph was read and the reference gave nothing. Without
  // this check, a chapter left out altogether would pass the one above.
  EXPECT_NE(text.find("[]"), std::string::npos) << text;
  EXPECT_LT(text.size(), 2000u);
  // Two "lol" in a row would already betray a single level of expansion, long before the size
  // limit above did.
  EXPECT_EQ(text.find("lollol"), std::string::npos) << text;
}

// A letter without a code page 437 form makes a UTF-8 book, its text composed to NFC (the ё here
// is e and a combining diaeresis); with --encoding cp437 the letters are stand-ins ("?"), and one
// warning counts them.
TEST(Epub, ACyrillicBookIsAUtf8Book) {
  EpubLayout layout;
  layout.title = "\xD0\x92\xD0\xBE\xD0\xB9\xD0\xBD\xD0\xB0";  // Война
  layout.creators = {
      "\xD0\x9B\xD0\xB5\xD0\xB2 \xD0\xA2\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9"};
  const std::string part = "\xD0\xA7\xD0\xB0\xD1\x81\xD1\x82\xD1\x8C 1";  // Часть 1
  layout.chapters = {{"one.xhtml", Xhtml("<h1>" + part +
                                         "</h1><p>\xD0\x95\xD1\x89\xD0\xB5\xCC\x88 "
                                         "\xE2\x80\x94 text.</p><ul><li>x</li></ul>")}};
  layout.toc = {{1, part, "one.xhtml"}};
  const CompiledBook utf8 = Compile(EpubBytes(layout));
  // The letter e and its diaeresis come out as the one code point D1 91, while the dash and the
  // bullet keep their UTF-8 forms.
  EXPECT_EQ(testing::DecodedLines(utf8.image),
            (std::vector<std::string>{"\x06" + part + "\x05", "",
                                      "\xD0\x95\xD1\x89\xD1\x91 \xE2\x80\x94 text.", "",
                                      "\xE2\x80\xA2 x"}));
  const BookImage book(utf8.image);
  EXPECT_TRUE(book.IsUtf8());
  EXPECT_EQ(book.BookTitle(), layout.title);
  EXPECT_EQ(SectionTitles(utf8), (std::vector<std::string>{part}));
  EXPECT_TRUE(utf8.warnings.empty());

  AuthoringOptions options;
  options.encoding = TextEncoding::Cp437;
  const CompiledBook folded = CompileWith(WriteEpub, EpubBytes(layout), options).front();
  // The same text in code page 437: the dash folds to "--" and the bullet to \x07, but each
  // Cyrillic letter becomes "?". The first word gives three marks, not four, as its composed pair
  // counts as one letter.
  EXPECT_EQ(testing::DecodedLines(folded.image),
            (std::vector<std::string>{"\x06????? 1\x05", "", "??? -- text.", "", "\x07 x"}));
  EXPECT_EQ(BookImage(folded.image).BookTitle(), "?????");
  ASSERT_EQ(folded.warnings.size(), 1u);
  EXPECT_NE(folded.warnings[0].message.find("\xD0\x92 (U+0412) as ? once"), std::string::npos)
      << folded.warnings[0].message;
}

// Every error of the text is reported, as for the other sources.
TEST(Epub, UnderStrictEveryCharacterWithoutAFormIsAnError) {
  EpubLayout layout = TwoChapters();
  layout.chapters[1].content = Xhtml("<p>snow \xE2\x98\x83 and \xE2\x80\x9Cquotes\xE2\x80\x9D</p>");
  try {
    // Refusal does not serve here, as it expects exactly one message. Under strict, one exception
    // carries an error for each of the three characters, in the order of the text.
    CompileAll(EpubBytes(layout), false, true);
    ADD_FAILURE() << "no errors under --strict";
  } catch (const SourceErrors& e) {
    std::vector<std::string> messages;
    for (const SourceMessage& m : e.Messages())
      messages.push_back(m.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"character U+2603 has no code page 437 form",
                                                  "character U+201C has no code page 437 form",
                                                  "character U+201D has no code page 437 form"}));
  }
}

}  // namespace
}  // namespace quire::authoring
