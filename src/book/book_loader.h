// The book images a book executable carries, in one of two forms; all numbers little-endian.
//
// The book section (written by quire-book): the ELF section ".quire.books" (elf_attachment.h),
// which holds a 16-byte head (the magic "QUIREBKS", the image count n in 32 bits, the size of the
// name table in 32 bits), then n entries of 8 bytes (the size and the CRC-32 of one image, 32 bits
// each), then the name table, then the n images in the order of their entries, each right after
// the one before it. The name table is empty (size 0) or holds the CRC-32 of the rest of it, then
// n names, each a length byte and at most 40 code page 437 bytes: the names of the files the books
// were made from. Right after the CRC-32 the table of UTF-8 names has the mark 'U' '8' 01h 00h
// (never a name's length byte, which is at most 40), and its names are UTF-8 bytes. A section of
// several images is a shelf; one of one image has no name table.
// When a book has a record (book_record.h), the record table follows the images: the magic
// "QUIRERCD", the CRC-32 of the rest of the table, then one record per image in their order (a
// book without one has a record of zeros: in no set, no headings).
//
// The trailer (read only, for book executables made before the section): the program's bytes, the
// 165,984 image bytes, then 16 bytes: the magic "QUIREBK1", the image size and its CRC-32.
//
// The viewer reads its own file at start and prefers an attached image to the default book
// compiled into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "book/book_record.h"
#include "book/byte_source.h"
#include "book/crc32.h"
#include "book/image_bytes.h"

namespace quire {

inline constexpr size_t kTrailerSize = 16;
inline constexpr size_t kSectionHeadSize = 16;
inline constexpr size_t kSectionEntrySize = 8;

inline constexpr size_t kNameLength = 40;
// The most books a shelf holds: as many as its list shows at once.
inline constexpr size_t kMostShelfBooks = 56;

// One book of an attachment: its image, the name of the file it was made from, and its record.
struct AttachedBook {
  ImageBytes image;
  std::string name;       // code page 437, at most kNameLength bytes; empty when none is recorded
  bool utf8Name = false;  // the name is UTF-8 rather than code page 437
  std::optional<BookRecord> record = std::nullopt;
};

struct Attachment {
  enum class Status { None, Found, Damaged };
  Status status = Status::None;
  std::vector<AttachedBook> books;  // Found: one or more, in their order
  std::string error;                // Damaged: what is wrong, for "quire: damaged book: ..."
  size_t programSize = 0;           // trailer form: the bytes before it (the whole file when None)
};

// The attachment of a file, read from the book section or else the trailer; each image is mapped
// where the source can map it, else read with one read of its size. The head, the entries and the
// sizes are all checked before the first image is read.
Attachment ReadAttachment(const ByteSource& file);

// The attachment of a file's bytes in memory.
Attachment FindAttachment(std::span<const uint8_t> file);

// The attachment of the file at path. A file that cannot be read carries none; a section or
// trailer that promises more bytes than the file holds is Damaged.
Attachment ReadAttachmentFile(const std::string& path);

// The attachment of the running program's own file, its images mapped from it rather than read
// (the system keeps a running program's file from being written, so it cannot shrink under the
// mapping); read as ReadAttachmentFile does where mapping fails.
Attachment ReadOwnAttachment();

// The contents of a book section that holds these books; names are cut to kNameLength bytes and
// recorded only when there are two or more books. When one name is UTF-8 the table is of UTF-8
// names: those in code page 437 are written as the UTF-8 of their glyphs, and every cut falls
// between two characters. Records are written only when a book has one.
std::vector<uint8_t> BookSection(std::span<const AttachedBook> books);

// A stripped copy of the viewer (any earlier attachment, of either form, left out) that carries
// the books in its book section. Throws std::runtime_error when the viewer is no ELF executable.
std::vector<uint8_t> AttachBooks(std::span<const uint8_t> viewer,
                                 std::span<const AttachedBook> books);

// "book 2 of 3 (name.qb)", for messages about one book of a shelf: UTF-8, the name's bytes shown
// as their code page 437 glyphs, or a UTF-8 name as it is; either way no control byte of a file
// reaches the terminal.
std::string BookOnShelf(const std::vector<AttachedBook>& books, size_t index);

}  // namespace quire
