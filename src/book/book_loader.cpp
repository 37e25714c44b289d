// Finding, checking and writing the attached image: the book section, and the older trailer.
#include "book/book_loader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "book/book_image.h"
#include "book/elf_attachment.h"
#include "platform/file_reader.h"

namespace quire {

namespace {

constexpr std::array<uint8_t, 8> kTrailerMagic = {'Q', 'U', 'I', 'R', 'E', 'B', 'K', '1'};
constexpr std::array<uint8_t, 8> kSectionMagic = {'Q', 'U', 'I', 'R', 'E', 'B', 'K', 'S'};

using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table k gives the CRC of a byte followed by k zero bytes, so that eight bytes take one step.
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (size_t k = 1; k < tables.size(); ++k) {
    for (size_t n = 0; n < 256; ++n)
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
  }
  return tables;
}
constexpr CrcTables kCrcTables = MakeCrcTables();

uint32_t Le32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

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

AttachedImage Damaged(std::string error) {
  return AttachedImage{AttachedImage::Status::Damaged, {}, std::move(error), 0};
}

std::string CutShort(uint64_t available, uint64_t size) {
  return "attached image is cut short: " + std::to_string(available) + " of " +
         std::to_string(size) + " bytes";
}

// Reads the image of `size` bytes at `offset` with one read and checks it against its CRC-32.
AttachedImage ReadImage(const ByteSource& file, uint64_t offset, uint32_t size,
                        uint32_t recordedCrc) {
  if (size != kImageSize)
    return Damaged("attached image is " + std::to_string(size) + " bytes, not 165984");
  std::vector<uint8_t> image(kImageSize);
  if (!file.ReadAt(offset, image)) return Damaged("cannot read the attached image");
  if (const uint32_t crc = Crc32(image); crc != recordedCrc) {
    return Damaged("attached image checksum " + Hex(crc) + " differs from the recorded " +
                   Hex(recordedCrc));
  }
  return AttachedImage{AttachedImage::Status::Found, std::move(image), {}, 0};
}

AttachedImage ReadSection(const ByteSource& file, FileRange section) {
  if (section.offset > file.Size() || section.size > file.Size() - section.offset)
    return Damaged("book section is cut short");
  std::array<uint8_t, kSectionHeadSize + kSectionEntrySize> head{};
  if (section.size < head.size() || !file.ReadAt(section.offset, head))
    return Damaged("book section is " + std::to_string(section.size) + " bytes, too short");
  if (!std::equal(kSectionMagic.begin(), kSectionMagic.end(), head.begin()))
    return Damaged("book section does not begin with QUIREBKS");
  if (const uint32_t count = Le32(std::span(head).subspan(8, 4)); count != 1)
    return Damaged("book section holds " + std::to_string(count) + " images, not one");
  const uint32_t size = Le32(std::span(head).subspan(kSectionHeadSize, 4));
  const uint64_t available = section.size - head.size();
  if (size == kImageSize && available < size) return Damaged(CutShort(available, size));
  if (size == kImageSize && available > size)
    return Damaged("book section has " + std::to_string(available - size) + " bytes too many");
  return ReadImage(file, section.offset + head.size(), size,
                   Le32(std::span(head).subspan(kSectionHeadSize + 4, 4)));
}

// The trailer form; None when the file does not end in a trailer.
AttachedImage ReadTrailer(const ByteSource& file) {
  const AttachedImage none{AttachedImage::Status::None, {}, {}, file.Size()};
  std::array<uint8_t, kTrailerSize> trailer{};
  if (file.Size() < kTrailerSize || !file.ReadAt(file.Size() - kTrailerSize, trailer) ||
      !std::equal(kTrailerMagic.begin(), kTrailerMagic.end(), trailer.begin())) {
    return none;
  }
  const uint64_t available = file.Size() - kTrailerSize;
  const uint32_t size = Le32(std::span(trailer).subspan(8, 4));
  if (size == kImageSize && available < size) return Damaged(CutShort(available, size));
  AttachedImage found =
      ReadImage(file, available - size, size, Le32(std::span(trailer).subspan(12, 4)));
  if (found.status == AttachedImage::Status::Found) found.programSize = available - size;
  return found;
}

class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& path) : reader_(path) {}
  uint64_t Size() const override { return reader_.Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const override {
    return reader_.ReadAt(offset, into);
  }

 private:
  FileReader reader_;
};

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    const uint32_t one = c ^ Le32(std::span(p, 4));
    const uint32_t two = Le32(std::span(p + 4, 4));
    c = kCrcTables[7][one & 0xFF] ^ kCrcTables[6][(one >> 8) & 0xFF] ^
        kCrcTables[5][(one >> 16) & 0xFF] ^ kCrcTables[4][one >> 24] ^ kCrcTables[3][two & 0xFF] ^
        kCrcTables[2][(two >> 8) & 0xFF] ^ kCrcTables[1][(two >> 16) & 0xFF] ^
        kCrcTables[0][two >> 24];
  }
  for (; left > 0; --left, ++p)
    c = kCrcTables[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

AttachedImage ReadAttachment(const ByteSource& file) {
  std::string sectionError;
  try {
    if (const std::optional<FileRange> section = FindElfSection(file, kBookSectionName))
      return ReadSection(file, *section);
  } catch (const std::runtime_error& error) {
    sectionError = error.what();
  }
  AttachedImage trailer = ReadTrailer(file);
  if (trailer.status == AttachedImage::Status::None && !sectionError.empty())
    return Damaged("the book executable's " + sectionError);
  return trailer;
}

AttachedImage FindAttachedImage(std::span<const uint8_t> file) {
  return ReadAttachment(MemorySource(file));
}

AttachedImage ReadAttachedImage(const std::string& path) {
  return ReadAttachment(FileSource(path));
}

std::vector<uint8_t> BookSection(std::span<const uint8_t> image) {
  std::vector<uint8_t> section(kSectionMagic.begin(), kSectionMagic.end());
  PutLe32(section, 1);
  PutLe32(section, 0);
  PutLe32(section, static_cast<uint32_t>(image.size()));
  PutLe32(section, Crc32(image));
  section.insert(section.end(), image.begin(), image.end());
  return section;
}

std::vector<uint8_t> AttachImage(std::span<const uint8_t> viewer, std::span<const uint8_t> image) {
  const AttachedImage earlier = ReadTrailer(MemorySource(viewer));
  const size_t programSize =
      earlier.status == AttachedImage::Status::Found ? earlier.programSize : viewer.size();
  return WithBookSection(viewer.first(programSize), BookSection(image));
}

}  // namespace quire
