// A book's record, kept beside its image in the book section (book_loader.h): which volume of
// which set the book is, and the headings that begin in it where the image's header cannot say
// them: more than the 56 sections it holds, their levels, and for a volume the sections that
// begin in it (its header lists again the section it begins inside of). The image keeps the
// layout that the viewer and the generator share; a raw image has no record.
//
// A record's bytes, numbers little-endian: the set number S (4 bytes; 0: the book is in no set),
// the volume number k and the volume count n (2 bytes each; 0 when S is 0), the heading count h
// (2 bytes), then h headings, each its first line in the book (2 bytes), its level (1 byte, 1 the
// top), the length of its title (1 byte, at most 40) and the title's bytes, in the book's
// encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quire {

class BookImage;

inline constexpr size_t kRecordTitleLength = 40;

struct RecordHeading {
  uint16_t line = 1;  // counted from 1, in the book's own lines
  uint8_t level = 1;  // 1 the top; every section of a book source is of level 1
  std::string title;  // in the book's encoding, at most kRecordTitleLength bytes
  bool operator==(const RecordHeading&) const = default;
};

struct BookRecord {
  uint32_t set = 0;      // S; 0: in no set
  uint16_t volume = 0;   // k, 1 to n
  uint16_t volumes = 0;  // n
  // Every heading that begins in the book, in order. They take the place of the header's
  // sections when the book is read through its record: as a volume of a whole set, or, in no
  // set, when it lists any.
  std::vector<RecordHeading> headings;
  bool operator==(const BookRecord&) const = default;
};

// Appends the record's bytes to out.
void AppendRecord(std::vector<uint8_t>& out, const BookRecord& record);

// Reads one record from bytes[at...], at moved past it; the fault when it does not fit or
// breaks a limit of the format (a volume outside 1 to n, a level 0, a title longer than 40).
std::optional<std::string> ReadRecord(std::span<const uint8_t> bytes, size_t& at,
                                      BookRecord& record);

// The fault of a record against its book: a heading outside the book's lines, or not after the
// one before it.
std::optional<std::string> ValidateRecord(const BookRecord& record, const BookImage& book);

// The set number of volumes made of these images: the CRC-32 of their CRC-32s (each 4 bytes,
// little-endian), 1 in place of 0.
uint32_t SetNumber(const std::vector<std::span<const uint8_t>>& images);

// The books of a shelf as the reader opens them: a whole set (volumes 1 to n of one set, side by
// side and in order) is one reading, through the records; every other book is a reading of its
// own, through its record when that lists headings and names no set.
struct Reading {
  size_t first = 0;
  size_t count = 1;
  bool byRecords = false;
};
std::vector<Reading> Readings(const std::vector<const BookRecord*>& records);

// The title of a set: the first volume's without its " 1/n" (see VolumeTitle in authoring).
std::string SetTitle(const std::string& firstTitle, size_t volumes);

// A record file, written beside an extracted image: the magic "QUIREREC", the CRC-32 of the image
// it belongs to, the CRC-32 of the record's bytes, then the record.
std::vector<uint8_t> RecordFile(const BookRecord& record, std::span<const uint8_t> image);

struct RecordFileRead {
  enum class Status { Read, OtherImage, Damaged };
  Status status = Status::Damaged;
  BookRecord record;  // Read
  std::string error;  // Damaged: what is wrong
};
// The record a record file holds for this image.
RecordFileRead ReadRecordFile(std::span<const uint8_t> file, std::span<const uint8_t> image);

}  // namespace quire
