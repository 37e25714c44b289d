// Finding, checking and writing the attached image: the book section, and the older trailer.
#include "book/book_loader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <stdexcept>

#include "book/book_image.h"
#include "book/crc32.h"
#include "book/elf_attachment.h"
#include "codec/cp437.h"
#include "codec/message_text.h"
#include "codec/unicode.h"
#include "platform/file_reader.h"

namespace quire {

namespace {

// Finds the book images a program file carries, checks them, and writes them into a new copy of a
// program. ReadAttachment tries the ELF section first and falls back on the trailer at the end of
// the file; both paths take their bytes through a ByteSource, so memory, a plain file and the
// running program share one reader. A fault travels up as an optional string and ends as a Damaged
// attachment. BookSection writes the layout that ReadSection takes apart, so a change to one needs
// the same change in the other.
constexpr std::array<uint8_t, 8> kTrailerMagic = {'Q', 'U', 'I', 'R', 'E', 'B', 'K', '1'};
constexpr std::array<uint8_t, 8> kSectionMagic = {'Q', 'U', 'I', 'R', 'E', 'B', 'K', 'S'};
constexpr std::array<uint8_t, 8> kRecordMagic = {'Q', 'U', 'I', 'R', 'E', 'R', 'C', 'D'};
constexpr size_t kRecordTableHead = 12;

uint32_t Le32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Lowest byte first, the order Le32 reads: 165984, which is 28860h, goes out as 60h 88h 02h 00h.
void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

std::string Hex(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4)
    text.push_back(kDigits[(value >> shift) & 0xF]);
  return text;
}

Attachment Damaged(std::string error) {
  return Attachment{Attachment::Status::Damaged, {}, std::move(error), 0};
}

std::string CutShort(uint64_t available, uint64_t size) {
  return "attached image is cut short: " + std::to_string(available) + " of " +
         std::to_string(size) + " bytes";
}

std::optional<std::string> SizeFault(uint32_t size) {
  if (size == kImageSize) return std::nullopt;
  return "attached image is " + std::to_string(size) + " bytes, not 165984";
}

// Maps one image, or reads it with one read, and checks it against its recorded CRC-32.
std::optional<std::string> ReadImage(const ByteSource& file, uint64_t offset, uint32_t recordedCrc,
                                     ImageBytes& image) {
  // A source that cannot map gives nullopt, and the image then gets a buffer of its own; the
  // checksum below covers the bytes of either way.
  if (std::optional<ImageBytes> mapped = file.Mapped(offset, kImageSize)) {
    image = std::move(*mapped);
  } else {
    std::vector<uint8_t> bytes(kImageSize);
    if (!file.ReadAt(offset, bytes)) return "cannot read the attached image";
    image = std::move(bytes);
  }
  if (const uint32_t crc = Crc32(image); crc != recordedCrc) {
    return "attached image checksum " + Hex(crc) + " differs from the recorded " + Hex(recordedCrc);
  }
  return std::nullopt;
}

// A name as it stands in a table of UTF-8 names: at most kNameLength bytes of whole characters.
std::string Utf8Name(const AttachedBook& book) {
  std::string name;
  if (book.utf8Name) {
    name = book.name;
  } else {
    for (const char c : book.name)
      AppendUtf8(name, Cp437Glyph(static_cast<uint8_t>(c)));
  }
  // The cut comes after the conversion because the text can grow: 40 bytes of 80h, the letter Ç,
  // become 80 bytes of UTF-8, of which 20 characters fit.
  const size_t whole = unicode::WholeClusters(name, kNameLength, std::numeric_limits<int>::max(),
                                              unicode::AmbiguousWidth::kNarrow);
  return name.substr(0, whole);
}

// The prefix that says which book of a shelf a fault is in; none for a single book.
std::string WhichBook(const std::vector<AttachedBook>& books, size_t index) {
  if (books.size() == 1) return {};
  return BookOnShelf(books, index) + ": ";
}

bool StartsWithUtf8Mark(std::span<const uint8_t> bytes) {
  return bytes.size() >= kUtf8Mark.size() &&
         std::equal(kUtf8Mark.begin(), kUtf8Mark.end(), bytes.begin());
}

// The name table: empty, or its CRC-32, the UTF-8 mark or none, and one name per book, exactly
// filling it.
std::optional<std::string> ReadNames(std::span<const uint8_t> table,
                                     std::vector<AttachedBook>& books) {
  if (table.empty()) return std::nullopt;
  if (table.size() < 4) return "name table is " + std::to_string(table.size()) + " bytes";
  if (Crc32(table.subspan(4)) != Le32(table)) return "name table checksum differs";
  const bool utf8 = StartsWithUtf8Mark(table.subspan(4));
  size_t at = utf8 ? 4 + kUtf8Mark.size() : 4;
  // The table holds no offsets, so names are found by walking the length bytes. Without a mark,
  // names of 4 and 2 bytes fill 4 + 5 + 3 = 12 bytes, and at goes 4, 9, 12.
  for (size_t i = 0; i < books.size(); ++i) {
    books[i].utf8Name = utf8;
    // A position past the end yields length 0 instead of a read outside the table. The next test
    // looks at that position first, so its subtraction cannot wrap.
    const size_t length = at < table.size() ? table[at] : 0;
    if (at >= table.size() || length > kNameLength || table.size() - at - 1 < length)
      return "name " + std::to_string(i + 1) + " does not fit the name table";
    const auto name = table.subspan(at + 1, length);
    books[i].name.assign(name.begin(), name.end());
    at += 1 + length;
  }
  if (at != table.size())
    return "name table has " + std::to_string(table.size() - at) + " bytes too many";
  return std::nullopt;
}

// The record table after the images: every book's record, exactly filling it. Bytes there that
// do not begin with its magic are bytes too many.
std::optional<std::string> ReadRecordTable(const ByteSource& file, uint64_t offset, uint64_t size,
                                           std::vector<AttachedBook>& books) {
  std::vector<uint8_t> table(size);
  if (!file.ReadAt(offset, table)) return "cannot read the book section";
  if (size < kRecordTableHead ||
      !std::equal(kRecordMagic.begin(), kRecordMagic.end(), table.begin()))
    return "book section has " + std::to_string(size) + " bytes too many";
  const std::span<const uint8_t> records = std::span(table).subspan(kRecordTableHead);
  if (Crc32(records) != Le32(std::span(table).subspan(8, 4)))
    return "book section's record table checksum differs";
  size_t at = 0;
  for (size_t i = 0; i < books.size(); ++i) {
    BookRecord record;
    if (auto fault = ReadRecord(records, at, record)) return WhichBook(books, i) + *fault;
    // A record of zeros stands for a book without one, so the optional stays empty, and
    // BookSection turns it into the same zeros again.
    if (record != BookRecord{}) books[i].record = std::move(record);
  }
  if (at != records.size())
    return "book section's record table has " + std::to_string(records.size() - at) +
           " bytes too many";
  return std::nullopt;
}

// Head, entries and name table first, so that every size is known to fit before an image is read.
Attachment ReadSection(const ByteSource& file, FileRange section) {
  // The offset is tested first, so the subtraction cannot wrap; a sum of offset and size could,
  // and would then pass for a small number.
  if (section.offset > file.Size() || section.size > file.Size() - section.offset)
    return Damaged("book section is cut short");
  std::array<uint8_t, kSectionHeadSize> head{};
  if (section.size < kSectionHeadSize + kSectionEntrySize || !file.ReadAt(section.offset, head))
    return Damaged("book section is " + std::to_string(section.size) + " bytes, too short");
  if (!std::equal(kSectionMagic.begin(), kSectionMagic.end(), head.begin()))
    return Damaged("book section does not begin with QUIREBKS");
  const uint32_t count = Le32(std::span(head).subspan(8, 4));
  const uint64_t tablesSize =
      uint64_t{count} * kSectionEntrySize + Le32(std::span(head).subspan(12, 4));
  if (count == 0) return Damaged("book section holds no images");
  // Bounds the count and the name table by the section's real size before memory is set aside for
  // them, so a huge count in the head ends here.
  if (tablesSize > section.size - kSectionHeadSize) {
    return Damaged("book section of " + std::to_string(section.size) +
                   " bytes is too short for the tables of " + std::to_string(count) + " images");
  }
  std::vector<uint8_t> tables(tablesSize);
  if (!file.ReadAt(section.offset + kSectionHeadSize, tables))
    return Damaged("cannot read the book section");
  Attachment found{Attachment::Status::Found, std::vector<AttachedBook>(count), {}, 0};
  // Names are read ahead of the size checks, since WhichBook puts them into the messages that
  // follow.
  if (auto fault = ReadNames(std::span(tables).subspan(count * kSectionEntrySize), found.books))
    return Damaged("book section's " + *fault);
  const auto entry = [&tables](size_t i, size_t field) {
    return Le32(std::span(tables).subspan(i * kSectionEntrySize + field, 4));
  };
  for (size_t i = 0; i < count; ++i) {
    if (auto fault = SizeFault(entry(i, 0))) return Damaged(WhichBook(found.books, i) + *fault);
  }
  const uint64_t available = section.size - kSectionHeadSize - tablesSize;
  const uint64_t wanted = uint64_t{count} * kImageSize;
  if (available < wanted) return Damaged(CutShort(available, wanted));
  // With two books and a name table of 12 bytes the tables take 2 * 8 + 12 = 28, so the first
  // image begins 44 bytes into the section.
  const uint64_t first = section.offset + kSectionHeadSize + tablesSize;
  // Bytes left behind the images must be a record table; with none left, no book has a record.
  // Reading it now reports its faults before an image is read.
  if (available > wanted) {
    if (auto fault = ReadRecordTable(file, first + wanted, available - wanted, found.books))
      return Damaged(*fault);
  }
  for (size_t i = 0; i < count; ++i) {
    if (auto fault = ReadImage(file, first + i * kImageSize, entry(i, 4), found.books[i].image))
      return Damaged(WhichBook(found.books, i) + *fault);
    const std::optional<BookRecord>& record = found.books[i].record;
    // The headings are held against the line count of the image, so this waits until that image is
    // in and its checksum agrees.
    if (auto fault =
            record ? ValidateRecord(*record, BookImage(found.books[i].image)) : std::nullopt)
      return Damaged(WhichBook(found.books, i) + *fault);
  }
  return found;
}

// The trailer form; None when the file does not end in a trailer.
Attachment ReadTrailer(const ByteSource& file) {
  std::array<uint8_t, kTrailerSize> trailer{};
  // The size is tested first, because the offset of the read would wrap in a file shorter than a
  // trailer.
  if (file.Size() < kTrailerSize || !file.ReadAt(file.Size() - kTrailerSize, trailer) ||
      !std::equal(kTrailerMagic.begin(), kTrailerMagic.end(), trailer.begin())) {
    return Attachment{Attachment::Status::None, {}, {}, file.Size()};
  }
  // Places are counted back from the end: a file of 300,000 bytes has 299,984 before the trailer,
  // and taking off 165,984 leaves a program of 134,000.
  const uint64_t available = file.Size() - kTrailerSize;
  const uint32_t size = Le32(std::span(trailer).subspan(8, 4));
  if (auto fault = SizeFault(size)) return Damaged(*fault);
  if (available < size) return Damaged(CutShort(available, size));
  Attachment found{Attachment::Status::Found, std::vector<AttachedBook>(1), {}, available - size};
  if (auto fault = ReadImage(file, available - size, Le32(std::span(trailer).subspan(12, 4)),
                             found.books[0].image))
    return Damaged(*fault);
  return found;
}

// Gives the readers above a file on disk. With mapped_ false, or where Map yields nothing, Mapped
// returns nullopt and ReadImage turns to ReadAt. A mapping is handed over to the ImageBytes, so
// the images can outlive this object, as they do in ReadOwnAttachment.
class FileSource : public ByteSource {
 public:
  FileSource(const std::string& path, bool mapped) : reader_(path), mapped_(mapped) {}
  uint64_t Size() const override { return reader_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const override {
    return reader_.ReadAt(offset, into);
  }
  std::optional<ImageBytes> Mapped(uint64_t offset, size_t size) const override {
    std::unique_ptr<FileMapping> mapping = mapped_ ? reader_.Map(offset, size) : nullptr;
    if (!mapping) return std::nullopt;
    return ImageBytes(std::move(mapping));
  }

 private:
  FileReader reader_;
  bool mapped_;
};

}  // namespace

std::string BookOnShelf(const std::vector<AttachedBook>& books, size_t index) {
  std::string which = "book " + std::to_string(index + 1) + " of " + std::to_string(books.size());
  if (books[index].name.empty()) return which;
  which += " (";
  if (books[index].utf8Name) return which + ShownInMessage(books[index].name) + ")";
  for (const char c : books[index].name)
    AppendUtf8(which, Cp437Glyph(static_cast<uint8_t>(c)));
  return which + ")";
}

// A section that is found decides the result, even when it is damaged. The trailer counts only
// when there is no section or a std::runtime_error ends the attempt.
Attachment ReadAttachment(const ByteSource& file) {
  std::string sectionError;
  try {
    if (const std::optional<FileRange> section = FindElfSection(file, kBookSectionName))
      return ReadSection(file, *section);
  } catch (const std::runtime_error& error) {
    sectionError = error.what();
  }
  Attachment trailer = ReadTrailer(file);
  // The section's error is reported only if no trailer turns up; a trailer, Found or Damaged, is
  // returned in its place.
  if (trailer.status == Attachment::Status::None && !sectionError.empty())
    return Damaged("the book executable's " + sectionError);
  return trailer;
}

Attachment FindAttachment(std::span<const uint8_t> file) {
  return ReadAttachment(MemorySource(file));
}

// Reads instead of mapping: an ordinary file can be shortened by another process, and touching a
// mapped page past the new end raises SIGBUS.
Attachment ReadAttachmentFile(const std::string& path) {
  return ReadAttachment(FileSource(path, false));
}

Attachment ReadOwnAttachment() {
  return ReadAttachment(FileSource("/proc/self/exe", true));
}

std::vector<uint8_t> BookSection(std::span<const AttachedBook> books) {
  std::vector<uint8_t> names;
  if (books.size() >= 2) {
    // One mark speaks for the whole table, so a single UTF-8 name means the others must be
    // converted.
    const bool utf8 = std::any_of(books.begin(), books.end(),
                                  [](const AttachedBook& book) { return book.utf8Name; });
    if (utf8) names.assign(kUtf8Mark.begin(), kUtf8Mark.end());
    for (const AttachedBook& book : books) {
      const std::string name = utf8 ? Utf8Name(book) : book.name.substr(0, kNameLength);
      // At most kNameLength, so the length fits its byte and cannot be taken for the mark, whose
      // first byte is 85.
      names.push_back(static_cast<uint8_t>(name.size()));
      names.insert(names.end(), name.begin(), name.end());
    }
    std::vector<uint8_t> crc;
    // Taken over the mark and the names before it goes in front of them, as it must not cover
    // itself.
    PutLe32(crc, Crc32(names));
    names.insert(names.begin(), crc.begin(), crc.end());
  }
  std::vector<uint8_t> section(kSectionMagic.begin(), kSectionMagic.end());
  PutLe32(section, static_cast<uint32_t>(books.size()));
  PutLe32(section, static_cast<uint32_t>(names.size()));
  for (const AttachedBook& book : books) {
    PutLe32(section, static_cast<uint32_t>(book.image.size()));
    PutLe32(section, Crc32(book.image));
  }
  section.insert(section.end(), names.begin(), names.end());
  for (const AttachedBook& book : books)
    section.insert(section.end(), book.image.begin(), book.image.end());
  if (std::any_of(books.begin(), books.end(), [](const AttachedBook& b) { return b.record; })) {
    std::vector<uint8_t> records;
    // Records carry no book number and are matched by position, so once one book has a record the
    // others each need at least an empty one, 10 bytes long.
    for (const AttachedBook& book : books)
      AppendRecord(records, book.record.value_or(BookRecord{}));
    section.insert(section.end(), kRecordMagic.begin(), kRecordMagic.end());
    PutLe32(section, Crc32(records));
    section.insert(section.end(), records.begin(), records.end());
  }
  return section;
}

std::vector<uint8_t> AttachBooks(std::span<const uint8_t> viewer,
                                 std::span<const AttachedBook> books) {
  const Attachment earlier = ReadTrailer(MemorySource(viewer));
  // Only a Found trailer tells where the program ends. A Damaged one has a programSize of 0, which
  // would leave nothing of the viewer, so the whole of it is passed on.
  const size_t programSize =
      earlier.status == Attachment::Status::Found ? earlier.programSize : viewer.size();
  return WithBookSection(viewer.first(programSize), BookSection(books));
}

}  // namespace quire
