// UTF-8 books: the mark at the end of the header block and its check, literal lines for every
// byte of 80h and more, the decoder's UTF-8 text, the mark kept by volumes, and the name table's
// mark of its own on a shelf.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/book_loader.h"
#include "book/crc32.h"
#include "book/elf_attachment.h"
#include "book/text_decoder.h"

namespace quire {
namespace {

constexpr size_t kMarkAt = 2 * kTextBlockSize + header::kEncodingMark;
const std::string kRussian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

BookBuilder Utf8Book() {
  return BookBuilder().Encoding(TextEncoding::Utf8);
}

std::vector<uint8_t> MarkOf(const std::vector<uint8_t>& image) {
  return {image.begin() + kMarkAt, image.end()};
}

// The stored bytes of line 1, without its 0Dh.
std::string StoredLine(const BookImage& book, uint16_t line) {
  TextDecoder decoder(book);
  const size_t start = decoder.LineStart(line);
  const auto block = decoder.CurrentBlock();
  size_t end = start;
  while (block[end] != code::kLineEnd)
    ++end;
  return std::string(block.begin() + static_cast<std::ptrdiff_t>(start),
                     block.begin() + static_cast<std::ptrdiff_t>(end));
}

TEST(Utf8Image, TheMarkEndsTheHeaderBlockOfAUtf8BookOnly) {
  const auto cp437 = BookBuilder().Line("text").Build();
  const auto utf8 = Utf8Book().Line("text").Build();
  EXPECT_EQ(MarkOf(cp437), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(MarkOf(utf8), (std::vector<uint8_t>{'U', '8', 0x01, 0x00}));
  EXPECT_FALSE(BookImage(cp437).IsUtf8());
  EXPECT_TRUE(BookImage(utf8).IsUtf8());
  EXPECT_EQ(BookImage(utf8).Encoding(), TextEncoding::Utf8);
  EXPECT_EQ(BookImage(cp437).Encoding(), TextEncoding::Cp437);
  // The mark is the only difference: the rest of the image is laid out as before.
  auto unmarked = utf8;
  std::fill(unmarked.begin() + kMarkAt, unmarked.end(), 0);
  EXPECT_EQ(unmarked, cp437);
  EXPECT_FALSE(ValidateImage(cp437));
  EXPECT_FALSE(ValidateImage(utf8));
}

TEST(Utf8Image, ValidationRefusesEveryOtherMark) {
  struct Case {
    std::vector<uint8_t> mark;
    std::string fault;  // empty: sound
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0}, ""},
      {{'U', '8', 1, 0}, ""},
      {{'U', '8', 2, 0},
       "encoding mark 55 38 02 00 is neither zero nor the UTF-8 mark 55 38 01 00"},
      {{'U', '8', 1, 1},
       "encoding mark 55 38 01 01 is neither zero nor the UTF-8 mark 55 38 01 00"},
      {{'u', '8', 1, 0},
       "encoding mark 75 38 01 00 is neither zero nor the UTF-8 mark 55 38 01 00"},
      {{0, 0, 0, 1}, "encoding mark 00 00 00 01 is neither zero nor the UTF-8 mark 55 38 01 00"},
      {{0x49, 0x49, 0x49, 0x49},
       "encoding mark 49 49 49 49 is neither zero nor the UTF-8 mark 55 38 01 00"},
  };
  for (const Case& c : cases) {
    auto image = BookBuilder().Line("text").Build();
    std::copy(c.mark.begin(), c.mark.end(), image.begin() + kMarkAt);
    const auto fault = ValidateImage(image);
    EXPECT_EQ(fault.value_or(""), c.fault);
  }
}

TEST(Utf8Image, APageBreakCharacterOutsideAsciiIsRefusedInAUtf8BookOnly) {
  EXPECT_THROW(Utf8Book().PageBreakChar(0xA0).Line("a").Build(), std::invalid_argument);
  auto cp437 = BookBuilder().PageBreakChar(0xA0).Line("a").Build();
  EXPECT_FALSE(ValidateImage(cp437));
  std::copy(kUtf8Mark.begin(), kUtf8Mark.end(), cp437.begin() + kMarkAt);
  EXPECT_EQ(ValidateImage(cp437).value_or(""), "PageBreakChar = A0h is not ASCII in a UTF-8 book");
}

TEST(Utf8Image, EveryLineWithAByteOf80hOrMoreIsALiteralLine) {
  const std::string ascii = "the words of the line are there";
  const BookImage utf8 =
      Utf8Book().Line(kRussian + " the world").Line(ascii).Line("\xFF and the rest").BuildImage();
  EXPECT_EQ(StoredLine(utf8, 1), "\x01" + kRussian + " the world");
  EXPECT_LT(StoredLine(utf8, 2).size(), ascii.size());  // fragments still compress ASCII
  EXPECT_EQ(StoredLine(utf8, 3), "\x01\xFF and the rest");
  // In code page 437 FFh is a character and no fragment code: the line is compressed.
  const BookImage cp437 = BookBuilder().Line("\xFF and the rest").BuildImage();
  EXPECT_NE(StoredLine(cp437, 1)[0], '\x01');
  // Without compression nothing is marked.
  const BookImage plain = Utf8Book().Compressed(false).Line(kRussian).BuildImage();
  EXPECT_EQ(StoredLine(plain, 1), kRussian);
}

TEST(Utf8Image, TheDecoderGivesUtf8TextUnchangedAndPicturesAsTheirGlyphs) {
  BookImage book = Utf8Book()
                       .Line("\x06" + kRussian + "\x05 \xE4\xB8\xAD\t.")
                       .Picture({{0x1F, 0xCD, 3}, {0x07, 0x01, 2}, {0x07, 'x', 1}}, true)
                       .BuildImage();
  TextDecoder decoder(book);
  EXPECT_EQ(decoder.LineText(1, true).text, "\x06" + kRussian + "\x05 \xE4\xB8\xAD        .");
  EXPECT_EQ(decoder.LineText(1, false).text, kRussian + " \xE4\xB8\xAD        .");
  const DecodedLine picture = decoder.LineText(2, true);
  EXPECT_EQ(picture.kind, LineKind::Picture);
  EXPECT_EQ(picture.text, "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90  x");  // ═══, two blanks, x
  // A code page 437 book keeps its picture bytes.
  BookImage cp437 = BookBuilder().Picture({{0x1F, 0xCD, 3}}, true).BuildImage();
  EXPECT_EQ(TextDecoder(cp437).LineText(1, true).text, "\xCD\xCD\xCD");
  // A picture line of many wide glyphs still gives at most 255 characters.
  BookImage wide = Utf8Book().Picture({{0x07, 0xDB, 255}, {0x07, 0xDB, 255}}, true).BuildImage();
  EXPECT_EQ(TextDecoder(wide).LineText(1, true).text.size(), 255u * 3);
}

TEST(Utf8Image, VolumesKeepTheMark) {
  BookBuilder all = Utf8Book();
  for (int i = 0; i < 10; ++i)
    all.Section("Section " + std::to_string(i)).Line(kRussian);
  const BookImage volume = all.Volume(4, 8, "Volume").BuildImage();
  EXPECT_TRUE(volume.IsUtf8());
  EXPECT_EQ(volume.LineCount(), 4);
  EXPECT_FALSE(BookBuilder().Line("a").Line("b").Volume(0, 1, "V").BuildImage().IsUtf8());
}

// This test program: an ELF executable to attach books to.
std::vector<uint8_t> Program() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Utf8Image, TheMarkSurvivesAttachingAndTakingOut) {
  const auto image = Utf8Book().Line(kRussian).Build();
  const Attachment found = FindAttachment(AttachBooks(Program(), {{{image, "one.qb"}}}));
  ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
  EXPECT_EQ(found.books.at(0).image, image);
  EXPECT_TRUE(BookImage(found.books[0].image).IsUtf8());
}

// The name table of a shelf: its bytes after the checksum.
std::vector<uint8_t> NameTable(const std::vector<AttachedBook>& books) {
  const auto section = BookSection(books);
  const size_t size = section[12] | section[13] << 8;
  const size_t at = kSectionHeadSize + books.size() * kSectionEntrySize;
  return {section.begin() + static_cast<std::ptrdiff_t>(at + 4),
          section.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

TEST(Utf8Image, AShelfOfUtf8NamesMarksItsNameTable) {
  const auto image = BookBuilder().Line("a").Build();
  const std::vector<AttachedBook> cp437 = {{image, "a.qb"}, {image, "\x82t\x82.qb"}};  // été
  EXPECT_EQ(NameTable(cp437),
            (std::vector<uint8_t>{4, 'a', '.', 'q', 'b', 6, 0x82, 't', 0x82, '.', 'q', 'b'}));
  const std::vector<AttachedBook> mixed = {{image, "\x82t\x82.qb"},
                                           {image, kRussian + ".md", true}};
  std::vector<uint8_t> expected = {'U', '8',  1,    0,   8,   0xC3, 0xA9,
                                   't', 0xC3, 0xA9, '.', 'q', 'b',  15};
  expected.insert(expected.end(), kRussian.begin(), kRussian.end());
  expected.insert(expected.end(), {'.', 'm', 'd'});
  EXPECT_EQ(NameTable(mixed), expected);

  const Attachment found = FindAttachment(AttachBooks(Program(), mixed));
  ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
  EXPECT_EQ(found.books.at(0).name, "\xC3\xA9t\xC3\xA9.qb");
  EXPECT_EQ(found.books.at(1).name, kRussian + ".md");
  EXPECT_TRUE(found.books[0].utf8Name && found.books[1].utf8Name);
  const Attachment old = FindAttachment(AttachBooks(Program(), cp437));
  EXPECT_FALSE(old.books.at(0).utf8Name);
  EXPECT_EQ(old.books.at(1).name, "\x82t\x82.qb");
}

TEST(Utf8Image, Utf8NamesAreCutBetweenCharactersAndShownSafely) {
  const auto image = BookBuilder().Line("a").Build();
  // 19 letters of two bytes and a third letter cut at byte 40; an accent that belongs to the
  // letter before it goes with it.
  std::string name;
  for (int i = 0; i < 19; ++i)
    name += "\xD0\x96";
  const std::vector<AttachedBook> books = {{image, name + "a\xCC\x81" + "b", true},
                                           {image, "x\xC2\x9B[31m", true}};
  const Attachment found = FindAttachment(AttachBooks(Program(), books));
  ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
  EXPECT_EQ(found.books[0].name, name);
  EXPECT_EQ(BookOnShelf(found.books, 1), "book 2 of 2 (xU+009B[31m)");
}

TEST(Utf8Image, ANameTableWithTheMarkIsCheckedLikeAnyOther) {
  const auto image = BookBuilder().Line("a").Build();
  const std::vector<AttachedBook> books = {{image, "a", true}, {image, "b", true}};
  const std::vector<uint8_t> file = AttachBooks(Program(), books);
  const size_t table = FindElfSection(MemorySource(file), kBookSectionName)->offset +
                       kSectionHeadSize + 2 * kSectionEntrySize;
  ASSERT_EQ(file[table + 4], 'U');
  // A mark of another value, with the checksum made to agree: its first byte reads as the
  // length of a name, which the table cannot hold.
  auto other = file;
  other[table + 6] = 2;
  const uint32_t crc = Crc32(std::span(other).subspan(table + 4, 4 + 2 + 2));
  for (int i = 0; i < 4; ++i)
    other[table + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  auto unchecked = file;
  unchecked[table + 6] = 2;
  for (const auto& [bytes, error] : {
           Case{unchecked, "book section's name table checksum differs"},
           Case{other, "book section's name 1 does not fit the name table"},
       }) {
    const Attachment found = FindAttachment(bytes);
    EXPECT_EQ(found.status, Attachment::Status::Damaged) << error;
    EXPECT_EQ(found.error, error);
  }
}

}  // namespace
}  // namespace quire
