// The attached image: found in the book section of a stripped copy of a real program, and still
// in the older trailer form; refused with a reason when damaged; absent from a plain program;
// attaching again replaces the earlier attachment.
#include "book/book_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "book/book_builder.h"
#include "book/elf_attachment.h"

namespace quire {
namespace {

// Whatever the text, the built image is kImageSize bytes long, which the offset and size sums
// below count on; different texts serve only to make images that compare unequal.
std::vector<uint8_t> Image(const std::string& text) {
  return BookBuilder().Line(text).Build();
}

// This test program: a real ELF executable that carries symbols and debug information.
const std::vector<uint8_t>& Program() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

// A single book, as a book executable carries it.
std::vector<AttachedBook> One(std::vector<uint8_t> image) {
  return {{std::move(image), "one.qb"}};
}

// Gives the section's offset and size within the file, or nothing when the section table has no
// such name.
std::optional<FileRange> Section(const std::vector<uint8_t>& file, std::string_view name) {
  return FindElfSection(MemorySource(file), name);
}

// A book executable of the form made before the book section: program, image, trailer.
std::vector<uint8_t> WithTrailer(std::vector<uint8_t> program, const std::vector<uint8_t>& image) {
  // The trailer is the last 16 bytes: eight letters, then the image's size and CRC-32. A reader
  // can start at the end and step back over the image.
  program.insert(program.end(), image.begin(), image.end());
  for (const char c : std::string("QUIREBK1"))
    program.push_back(static_cast<uint8_t>(c));
  // Both numbers go low byte first. An image of 165984 bytes, 28860h, is stored as 60 88 02 00, so
  // the size's low byte stands 8 bytes before the end of the file.
  for (const uint32_t value : {static_cast<uint32_t>(image.size()), Crc32(image)}) {
    for (int shift = 0; shift < 32; shift += 8)
      program.push_back(static_cast<uint8_t>(value >> shift));
  }
  return program;
}

TEST(BookLoader, AttachesToAStrippedCopyAndFindsTheImageInItsSection) {
  // Asserted first, because the later check that .symtab is gone would prove nothing for a program
  // that had none.
  ASSERT_TRUE(Section(Program(), ".symtab")) << "the test program should carry its symbols";
  const auto image = Image("attached");
  const auto file = AttachBooks(Program(), One(image));
  EXPECT_FALSE(Section(file, ".symtab"));
  EXPECT_FALSE(Section(file, ".debug_info"));
  EXPECT_TRUE(Section(file, ".text"));
  const auto section = Section(file, kBookSectionName);
  ASSERT_TRUE(section);
  EXPECT_EQ(section->size, kSectionHeadSize + kSectionEntrySize + kImageSize);
  const Attachment found = FindAttachment(file);
  ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
  EXPECT_EQ(found.books[0].image, image);
}

// A small executable of either ELF class laid out as a linker does: the headers, one loaded
// segment holding .text, then .symtab, .strtab and the section name table, then the section table.
std::vector<uint8_t> SmallExecutable(bool wide) {
  const size_t word = wide ? 8 : 4, fileHeader = wide ? 64 : 52, segment = wide ? 56 : 32,
               section = wide ? 64 : 40;
  // The length is given because the text starts with a zero byte; without it the string would be
  // empty. The names start at 1, 7, 15 and 23, the values used in the section entries.
  const std::string names = std::string("\0.text\0.symtab\0.strtab\0.shstrtab\0", 33);
  std::vector<uint8_t> f(fileHeader + segment);
  auto put = [&f](size_t at, size_t width, uint64_t value) {
    if (f.size() < at + width) f.resize(at + width);
    for (size_t i = 0; i < width; ++i)
      f[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  // Each part begins where the one before it ends, and the section table is rounded up to a
  // multiple of 8. In the wide class .text is at 120, .symtab at 136, .strtab at 184, the names at
  // 187 and the table at (187 + 33 + 7) / 8 * 8 = 224.
  const size_t text = f.size(), symtab = text + 16, strtab = symtab + 2 * (wide ? 24 : 16),
               shstrtab = strtab + 3, table = (shstrtab + names.size() + 7) / 8 * 8;
  f.resize(table + 5 * section);
  std::copy(names.begin(), names.end(), f.begin() + static_cast<std::ptrdiff_t>(shstrtab));
  f[0] = 0x7F, f[1] = 'E', f[2] = 'L', f[3] = 'F', f[4] = wide ? 2 : 1, f[5] = 1, f[6] = 1;
  put(16, 2, 2);                          // an executable
  put(wide ? 32 : 28, word, fileHeader);  // program headers
  put(wide ? 40 : 32, word, table);       // section headers
  put(wide ? 54 : 42, 2, segment), put(wide ? 56 : 44, 2, 1);
  put(wide ? 58 : 46, 2, section), put(wide ? 60 : 48, 2, 5), put(wide ? 62 : 50, 2, 4);
  put(fileHeader, 4, 1);  // PT_LOAD from 0 to .text's end
  // The segment's size in the file. Its offset stays 0, so it covers the headers and the 16 bytes
  // of .text but none of the symbol tables, which can then be dropped without touching loaded
  // bytes.
  put(fileHeader + (wide ? 32 : 16), word, text + 16);
  struct Entry {
    uint32_t name, type;
    uint64_t flags, offset, size;
    uint32_t link;
  };
  // Entry 0 is the null section that ELF requires. Flags 6 mark .text as allocated and executable,
  // and link 3 ties .symtab to .strtab by its index.
  const Entry entries[] = {{0, 0, 0, 0, 0, 0},
                           {1, 1, 6, text, 16, 0},
                           {7, 2, 0, symtab, strtab - symtab, 3},
                           {15, 3, 0, strtab, 3, 0},
                           {23, 3, 0, shstrtab, names.size(), 0}};
  for (size_t i = 0; i < std::size(entries); ++i) {
    const size_t at = table + i * section;
    put(at, 4, entries[i].name), put(at + 4, 4, entries[i].type);
    put(at + 8, word, entries[i].flags);
    put(at + (wide ? 24 : 16), word, entries[i].offset);
    put(at + (wide ? 32 : 20), word, entries[i].size);
    put(at + (wide ? 40 : 24), 4, entries[i].link);
  }
  return f;
}

TEST(BookLoader, AttachesToExecutablesOfBothElfClasses) {
  for (const bool wide : {false, true}) {
    const auto program = SmallExecutable(wide);
    ASSERT_TRUE(Section(program, ".symtab")) << wide;
    const auto image = Image(wide ? "64" : "32");
    const auto file = AttachBooks(program, One(image));
    EXPECT_FALSE(Section(file, ".symtab")) << wide;
    EXPECT_FALSE(Section(file, ".strtab")) << wide;
    ASSERT_TRUE(Section(file, ".text")) << wide;
    const size_t header = wide ? 64 : 52, loadedEnd = Section(program, ".text")->offset + 16;
    EXPECT_TRUE(
        std::equal(program.begin() + header, program.begin() + loadedEnd, file.begin() + header))
        << "past the file header, the loaded bytes stay as they were";
    EXPECT_EQ(Section(file, ".text")->offset, Section(program, ".text")->offset);
    const Attachment found = FindAttachment(file);
    ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
    EXPECT_EQ(found.books[0].image, image);
  }
}

TEST(BookLoader, AttachingAgainReplacesTheEarlierImageOfEitherForm) {
  const auto second = Image("second");
  const auto once = AttachBooks(Program(), One(second));
  // The first earlier file is already stripped; the second still has its symbols and ends in a
  // trailer. Comparing whole files shows that no byte of either earlier attachment is left behind.
  for (const auto& earlier :
       {AttachBooks(Program(), One(Image("first"))), WithTrailer(Program(), Image("first"))}) {
    const auto again = AttachBooks(earlier, One(second));
    EXPECT_EQ(again, once);
    EXPECT_EQ(FindAttachment(again).books[0].image, second);
  }
}

TEST(BookLoader, ReadsTheTrailerForm) {
  const auto image = Image("trailer");
  const Attachment found = FindAttachment(WithTrailer(Program(), image));
  ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
  EXPECT_EQ(found.books[0].image, image);
  EXPECT_EQ(found.programSize, Program().size());
}

TEST(BookLoader, APlainProgramCarriesNone) {
  EXPECT_EQ(FindAttachment(Program()).status, Attachment::Status::None);
  EXPECT_EQ(FindAttachment(std::vector<uint8_t>{'#', '!', '/', 'b'}).status,
            Attachment::Status::None);
  EXPECT_EQ(FindAttachment({}).status, Attachment::Status::None);
}

TEST(BookLoader, OnlyAnElfExecutableTakesABookSection) {
  EXPECT_THROW(
      AttachBooks(std::vector<uint8_t>{'a', ' ', 's', 'c', 'r', 'i', 'p', 't'}, One(Image("x"))),
      std::runtime_error);
}

TEST(BookLoader, DamagedAttachmentsAreRefusedWithTheReason) {
  const auto book = AttachBooks(Program(), One(Image("x")));
  // The image begins 24 bytes after the section does, past the 16-byte head and the single 8-byte
  // entry.
  const size_t head = Section(book, kBookSectionName)->offset;
  const size_t image = head + kSectionHeadSize + kSectionEntrySize;
  auto changed = [&book](size_t at, uint8_t mask) {
    auto bytes = book;
    bytes[at] ^= mask;
    return bytes;
  };
  const auto trailer = WithTrailer({'p', 'r', 'o', 'g'}, Image("x"));
  auto trailerChanged = [&trailer](size_t at, uint8_t mask) {
    auto bytes = trailer;
    bytes[at] ^= mask;
    return bytes;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  // Count 1 xor 3 gives 2, so a second entry is read out of the image's own bytes and its size is
  // left out of the expected text. The size 165984 is 28860h: its low byte 60h becomes 61h,
  // 165985, and its next byte 88h becomes 89h, 166240. Dropping 1004 bytes from the trailer form
  // removes the 4 program bytes and 1000 of the image, leaving 164984.
  for (const auto& [bytes, error] : {
           Case{std::vector<uint8_t>(book.begin(), book.begin() + image + 1000),
                "the book executable's ELF section table lies outside the file"},
           Case{changed(image + 5, 0x40), "attached image checksum"},
           Case{changed(head + 1, 0x01), "book section does not begin with QUIREBKS"},
           Case{changed(head + 8, 0x03), "book 2 of 2: attached image is "},
           Case{changed(head + 16, 0x01), "attached image is 165985 bytes, not 165984"},
           Case{changed(head + 17, 0x01), "attached image is 166240 bytes"},
           Case{std::vector<uint8_t>(trailer.begin() + 1004, trailer.end()),
                "attached image is cut short: 164984 of 165984 bytes"},
           Case{trailerChanged(trailer.size() - 8, 0x01), "attached image is 165985 bytes"},
           Case{trailerChanged(4 + 5, 0x40), "attached image checksum"},
       }) {
    const Attachment found = FindAttachment(bytes);
    EXPECT_EQ(found.status, Attachment::Status::Damaged) << error;
    EXPECT_TRUE(found.error.starts_with(error)) << found.error;
  }
}

TEST(BookLoader, OneBookIsTheSectionOfOneImageWithoutNames) {
  const auto image = Image("alone");
  const auto section = BookSection(One(image));
  ASSERT_EQ(section.size(), kSectionHeadSize + kSectionEntrySize + kImageSize);
  // After the eight letters come the count of books and the size of the name table, here 1 and 0.
  // With no name table the image follows its entry at once, at 16 + 8 = 24.
  const std::vector<uint8_t> head(section.begin(), section.begin() + 16);
  EXPECT_EQ(head,
            (std::vector<uint8_t>{'Q', 'U', 'I', 'R', 'E', 'B', 'K', 'S', 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(std::equal(image.begin(), image.end(), section.begin() + 24));
}

TEST(BookLoader, AShelfGivesBackEveryImageWithItsNameInOrder) {
  const std::vector<AttachedBook> books = {
      {Image("first"), "a.qb"}, {Image("second"), ""}, {Image("third"), std::string(40, 'n')}};
  for (const auto& file :
       {AttachBooks(Program(), books), AttachBooks(SmallExecutable(false), books)}) {
    const Attachment found = FindAttachment(file);
    ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
    ASSERT_EQ(found.books.size(), 3u);
    for (size_t i = 0; i < books.size(); ++i) {
      EXPECT_EQ(found.books[i].image, books[i].image) << i;
      EXPECT_EQ(found.books[i].name, books[i].name) << i;
    }
  }
  const Attachment cut = FindAttachment(
      AttachBooks(Program(), {{{Image("x"), std::string(50, 'L')}, {Image("y"), "y"}}}));
  EXPECT_EQ(cut.books.at(0).name, std::string(kNameLength, 'L'));
}

TEST(BookLoader, ADamagedShelfNamesTheBookAndIsRefusedWhole) {
  const std::vector<AttachedBook> books = {
      {Image("first"), "a.qb"}, {Image("second"), "b.qb"}, {Image("third"), "c.qb"}};
  const auto shelf = AttachBooks(Program(), books);
  const size_t head = Section(shelf, kBookSectionName)->offset;
  // The name table follows the three entries: a 4-byte checksum, then for each name a length byte
  // and its 4 characters, so 4 + 3 * 5 = 19 bytes before the first image.
  const size_t names = head + kSectionHeadSize + 3 * kSectionEntrySize;
  const size_t images = names + 4 + 3 * 5;
  auto changed = [&shelf](size_t at, uint8_t value) {
    auto bytes = shelf;
    bytes[at] = value;
    return bytes;
  };
  // A name length changed, the table's checksum made to agree.
  auto nameLength = [&](uint8_t length) {
    // The checksum covers the 15 bytes after itself and is worked out after the change. Were it
    // left stale, the case would show a checksum fault and not the bad name length.
    auto bytes = changed(names + 4, length);
    const uint32_t crc = Crc32(std::span(bytes).subspan(names + 4, images - names - 4));
    for (int i = 0; i < 4; ++i)
      bytes[names + i] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  // Length 3 ends name 1 at a.q, so the b after it, 98, is taken as the length of name 2. Clearing
  // the second byte of a size turns 28860h into 20060h, 131168. Setting the count's top byte gives
  // 10000003h, 268435459 books, whose tables cannot fit a section of 16 + 24 + 19 + 3 * 165984 =
  // 498011 bytes.
  for (const auto& [bytes, error] : {
           Case{nameLength(41), "book section's name 1 does not fit the name table"},
           Case{nameLength(3), "book section's name 2 does not fit the name table"},
           Case{changed(images + 2 * kImageSize + 7, 'Z'),
                "book 3 of 3 (c.qb): attached image checksum"},
           Case{changed(head + kSectionHeadSize + kSectionEntrySize + 1, 0),
                "book 2 of 3 (b.qb): attached image is 131168 bytes"},
           Case{changed(names + 5, 'x'), "book section's name table checksum differs"},
           Case{changed(head + 8, 0), "book section holds no images"},
           Case{changed(head + 11, 0x10),
                "book section of 498011 bytes is too short for the tables of 268435459 images"},
           Case{std::vector<uint8_t>(shelf.begin(), shelf.begin() + static_cast<std::ptrdiff_t>(
                                                                        images + 2 * kImageSize)),
                "the book executable's ELF section table lies outside the file"},
       }) {
    const Attachment found = FindAttachment(bytes);
    EXPECT_EQ(found.status, Attachment::Status::Damaged) << error;
    EXPECT_TRUE(found.books.empty()) << error;
    EXPECT_TRUE(found.error.starts_with(error)) << found.error;
  }
}

TEST(BookLoader, RecordsFollowTheImagesOnlyWhenABookHasOne) {
  const BookRecord first{5, 1, 2, {{1, 1, "One"}}};
  const BookRecord second{5, 2, 2, {}};
  const std::vector<AttachedBook> plain = {{Image("a"), "a"}, {Image("b"), "b"}};
  std::vector<AttachedBook> volumes = plain;
  volumes[0].record = first;
  volumes[1].record = second;
  EXPECT_EQ(BookSection(plain).size(),
            kSectionHeadSize + 2 * kSectionEntrySize + 4 + 2 * 2 + 2 * kImageSize)
      << "no record table: the section as it always was";
  const Attachment found = FindAttachment(AttachBooks(Program(), volumes));
  ASSERT_EQ(found.status, Attachment::Status::Found) << found.error;
  EXPECT_EQ(found.books[0].record, first);
  EXPECT_EQ(found.books[1].record, second);
  // With one record left, the table still has a place for each book. The second book's place is
  // filled with zeros, and the reader must turn that back into no record.
  volumes[1].record.reset();
  const Attachment one = FindAttachment(AttachBooks(Program(), volumes));
  ASSERT_EQ(one.status, Attachment::Status::Found) << one.error;
  EXPECT_EQ(one.books[0].record, first);
  EXPECT_FALSE(one.books[1].record) << "a record of zeros is none";
}

TEST(BookLoader, ADamagedRecordTableIsADamagedBook) {
  std::vector<AttachedBook> books = {{Image("a"), "a.qb"}, {Image("b"), "b.qb"}};
  books[1].record = BookRecord{0, 0, 0, {{1, 1, "One"}}};
  const auto shelf = AttachBooks(Program(), books);
  const FileRange section = *Section(shelf, kBookSectionName);
  // Counted back from the end of the section: two records of 10 bytes, the 4-byte head and
  // 3-letter title of the one heading, and the table's own 12-byte head, 39 bytes in all.
  const size_t table = section.offset + section.size - 2 * 10 - 4 - 3 - 12;
  // The record table with one byte changed, its checksum made to agree or not.
  auto changed = [&](size_t at, uint8_t value, bool agree) {
    auto bytes = shelf;
    bytes[table + at] = value;
    // The checksum stands at byte 8 of the table and covers what follows byte 12, taken after the
    // change. When agree is false the loop does not run and the stored value stays stale.
    const uint32_t crc =
        Crc32(std::span(bytes).subspan(table + 12, section.offset + section.size - table - 12));
    for (int i = 0; agree && i < 4; ++i)
      bytes[table + 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
    return bytes;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  // With its first letter wrong the table is not recognised, so its 39 bytes count as surplus. The
  // second record starts at 12 + 10 = 22, which puts its heading count at 30 and its first
  // heading's line at 32. A count of 2 fails because no bytes follow for a second heading.
  for (const auto& [bytes, error] : {
           Case{changed(0, 'X', true), "book section has 39 bytes too many"},
           Case{changed(30, 'X', false), "book section's record table checksum differs"},
           Case{changed(12 + 4, 1, true), "record names volume 1 of 0 of set 0"},
           Case{changed(12 + 10 + 10, 2, true),
                "book 2 of 2 (b.qb): record heading 1 starts at line 2, past the book's 1 lines"},
           Case{changed(12 + 10 + 8, 2, true), "book 2 of 2 (b.qb): record heading 2 is cut short"},
       }) {
    const Attachment found = FindAttachment(bytes);
    EXPECT_EQ(found.status, Attachment::Status::Damaged) << error;
    EXPECT_TRUE(found.error.ends_with(error)) << found.error;
  }
}

TEST(BookLoader, ReadsTheAttachmentFromAFile) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string path =
      (dir / ("quire_loader_test_" + std::to_string(std::random_device()()))).string();
  const auto image = Image("from a file");
  const auto file = AttachBooks(Program(), One(image));
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before it is read. Opening it also empties the file, so the second, shorter write leaves no
  // old tail.
  auto write = [&path](const uint8_t* bytes, size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  };
  write(file.data(), file.size());
  EXPECT_EQ(ReadAttachmentFile(path).books[0].image, image);
  write(file.data(), file.size() - 5000);
  EXPECT_EQ(ReadAttachmentFile(path).status, Attachment::Status::Damaged);
  std::filesystem::remove(path);
  EXPECT_EQ(ReadAttachmentFile(path).status, Attachment::Status::None);
  EXPECT_EQ(ReadAttachmentFile(dir.string()).status, Attachment::Status::None);
}

TEST(BookLoader, Crc32OfKnownTexts) {
  auto crc = [](const std::string& text) {
    return Crc32(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // The empty text gives 0 because the starting value and the final inversion cancel. CBF43926h is
  // the usual check value of CRC-32 for these nine digits.
  EXPECT_EQ(crc(""), 0u);
  EXPECT_EQ(crc("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// Every length from nothing to well past a folding step, from every alignment, and a whole image:
// the same value as the definition, one bit at a time.
TEST(BookLoader, Crc32AgreesWithTheBitwiseDefinition) {
  // The register starts as all ones, takes in each byte at its low end, shifts right eight times
  // with the reflected polynomial, and is inverted at the end.
  auto bitwise = [](std::span<const uint8_t> bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  // A fixed seed gives the same bytes on each run, so a failure can be repeated. The 16 spare
  // bytes leave room for the whole image that starts at offset 3 below.
  std::mt19937 random(18);
  std::vector<uint8_t> bytes(kImageSize + 16);
  for (uint8_t& b : bytes)
    b = static_cast<uint8_t>(random());
  for (size_t start = 0; start < 16; start += 5) {
    for (size_t length = 0; length <= 300; ++length) {
      const auto part = std::span(bytes).subspan(start, length);
      ASSERT_EQ(Crc32(part), bitwise(part)) << start << " " << length;
    }
  }
  const auto image = std::span(bytes).subspan(3, kImageSize);
  EXPECT_EQ(Crc32(image), bitwise(image));
}

}  // namespace
}  // namespace quire
