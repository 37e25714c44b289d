// A book image attached to a copy of the viewer executable: the program's bytes, then the
// 165,984 image bytes, then a 16-byte trailer: the magic "QUIREBK1", the image size (32 bits)
// and the CRC-32 of the image (32 bits), both little-endian. The viewer reads its own file at
// start and prefers an attached image to the default book compiled into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quire {

inline constexpr size_t kTrailerSize = 16;

struct AttachedImage {
  enum class Status { None, Found, Damaged };
  Status status = Status::None;
  std::vector<uint8_t> image;  // Found: the image bytes
  std::string error;           // Damaged: what is wrong, for "quire: damaged book: ..."
  size_t programSize = 0;      // bytes before the attachment (the whole file when None)
};

// The attachment at the end of a file's bytes.
AttachedImage FindAttachedImage(std::span<const uint8_t> file);

// The attachment of the file at path, read from its end. A file that cannot be read carries
// none; a trailer that promises more bytes than the file holds is Damaged.
AttachedImage ReadAttachedImage(const std::string& path);

// The viewer's bytes (any earlier attachment left out) followed by the image and its trailer.
std::vector<uint8_t> AttachImage(std::span<const uint8_t> viewer, std::span<const uint8_t> image);

// CRC-32 (the polynomial of zip and PNG) of the bytes.
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace quire
