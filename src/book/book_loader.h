// The book image a book executable carries, in one of two forms; all numbers little-endian.
//
// The book section (written by quire-book): the ELF section ".quire.books" (elf_attachment.h),
// which holds a 16-byte head (the magic "QUIREBKS", the image count n in 32 bits, 4 zero bytes),
// then n entries of 8 bytes (the size and the CRC-32 of one image, 32 bits each), then the n
// images in the order of their entries, each right after the one before it. The viewer shows one
// book: a section that holds other than one image is refused.
//
// The trailer (read only, for book executables made before the section): the program's bytes, the
// 165,984 image bytes, then 16 bytes: the magic "QUIREBK1", the image size and its CRC-32.
//
// The viewer reads its own file at start and prefers an attached image to the default book
// compiled into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "book/byte_source.h"

namespace quire {

inline constexpr size_t kTrailerSize = 16;
inline constexpr size_t kSectionHeadSize = 16;
inline constexpr size_t kSectionEntrySize = 8;

struct AttachedImage {
  enum class Status { None, Found, Damaged };
  Status status = Status::None;
  std::vector<uint8_t> image;  // Found: the image bytes
  std::string error;           // Damaged: what is wrong, for "quire: damaged book: ..."
  size_t programSize = 0;      // trailer form: the bytes before it (the whole file when None)
};

// The attachment of a file, read from the book section or else the trailer; each image is read
// with one read of its size.
AttachedImage ReadAttachment(const ByteSource& file);

// The attachment of a file's bytes in memory.
AttachedImage FindAttachedImage(std::span<const uint8_t> file);

// The attachment of the file at path. A file that cannot be read carries none; a section or
// trailer that promises more bytes than the file holds is Damaged.
AttachedImage ReadAttachedImage(const std::string& path);

// The contents of a book section that holds the one image.
std::vector<uint8_t> BookSection(std::span<const uint8_t> image);

// A stripped copy of the viewer (any earlier attachment, of either form, left out) that carries
// the image in its book section. Throws std::runtime_error when the viewer is no ELF executable.
std::vector<uint8_t> AttachImage(std::span<const uint8_t> viewer, std::span<const uint8_t> image);

// CRC-32 (the polynomial of zip and PNG) of the bytes, eight bytes a step.
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace quire
