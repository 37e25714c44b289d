// Finding, checking and writing the attached image and its trailer.
#include "book/book_loader.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "book/book_image.h"

namespace quire {

namespace {

constexpr std::array<uint8_t, 8> kMagic = {'Q', 'U', 'I', 'R', 'E', 'B', 'K', '1'};

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Le32(std::span<const uint8_t> bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

bool HasMagic(std::span<const uint8_t> trailer) {
  return std::equal(kMagic.begin(), kMagic.end(), trailer.begin());
}

std::string Hex(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4)
    text.push_back(kDigits[(value >> shift) & 0xF]);
  return text;
}

// Checks the trailer found at the end of `available` bytes (the trailer excluded) against them;
// `image` is the span of the claimed image when it is present.
AttachedImage CheckTrailer(std::span<const uint8_t> trailer, size_t available,
                           std::span<const uint8_t> image) {
  AttachedImage result;
  result.status = AttachedImage::Status::Damaged;
  const uint32_t size = Le32(trailer.subspan(8, 4));
  if (size != kImageSize) {
    result.error = "attached image is " + std::to_string(size) + " bytes, not 165984";
  } else if (available < size) {
    result.error = "attached image is cut short: " + std::to_string(available) + " of " +
                   std::to_string(size) + " bytes";
  } else if (const uint32_t crc = Crc32(image); crc != Le32(trailer.subspan(12, 4))) {
    result.error = "attached image checksum " + Hex(crc) + " differs from the recorded " +
                   Hex(Le32(trailer.subspan(12, 4)));
  } else {
    result.status = AttachedImage::Status::Found;
    result.image.assign(image.begin(), image.end());
    result.programSize = available - size;
  }
  return result;
}

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const uint8_t b : bytes)
    c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

AttachedImage FindAttachedImage(std::span<const uint8_t> file) {
  if (file.size() < kTrailerSize || !HasMagic(file.last(kTrailerSize))) {
    return AttachedImage{AttachedImage::Status::None, {}, {}, file.size()};
  }
  const size_t available = file.size() - kTrailerSize;
  const std::span<const uint8_t> image = available >= kImageSize
                                             ? file.subspan(available - kImageSize, kImageSize)
                                             : std::span<const uint8_t>();
  return CheckTrailer(file.last(kTrailerSize), available, image);
}

AttachedImage ReadAttachedImage(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  AttachedImage none{AttachedImage::Status::None, {}, {}, size > 0 ? static_cast<size_t>(size) : 0};
  std::array<uint8_t, kTrailerSize> trailer{};
  if (size < static_cast<std::streamoff>(kTrailerSize) ||
      !in.seekg(size - static_cast<std::streamoff>(kTrailerSize)) ||
      !in.read(reinterpret_cast<char*>(trailer.data()), kTrailerSize) || !HasMagic(trailer)) {
    return none;
  }
  const size_t available = static_cast<size_t>(size) - kTrailerSize;
  std::vector<uint8_t> image;
  if (available >= kImageSize) {
    image.resize(kImageSize);
    in.seekg(static_cast<std::streamoff>(available - kImageSize));
    if (!in.read(reinterpret_cast<char*>(image.data()), kImageSize)) {
      return AttachedImage{
          AttachedImage::Status::Damaged, {}, "cannot read the attached image of " + path, 0};
    }
  }
  return CheckTrailer(trailer, available, image);
}

std::vector<uint8_t> AttachImage(std::span<const uint8_t> viewer, std::span<const uint8_t> image) {
  const AttachedImage earlier = FindAttachedImage(viewer);
  const size_t programSize =
      earlier.status == AttachedImage::Status::Found ? earlier.programSize : viewer.size();
  std::vector<uint8_t> out(viewer.begin(),
                           viewer.begin() + static_cast<std::ptrdiff_t>(programSize));
  out.insert(out.end(), image.begin(), image.end());
  out.insert(out.end(), kMagic.begin(), kMagic.end());
  PutLe32(out, static_cast<uint32_t>(image.size()));
  PutLe32(out, Crc32(image));
  return out;
}

}  // namespace quire
