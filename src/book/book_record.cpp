// Records: their bytes, their checks, the set number, the readings of a shelf and the record file.
#include "book/book_record.h"

#include <algorithm>
#include <array>

#include "book/book_image.h"
#include "book/crc32.h"

namespace quire {
namespace {

// Turns records into bytes and back, checks them, and decides how the books of a shelf are grouped
// for reading. AppendRecord and ReadRecord are two halves of one format and must change together;
// the book section and the record file both store that format. ReadRecord checks what the bytes
// alone can tell, while ValidateRecord needs the book for its line count. Faults come back as
// text, and an empty optional means success.
constexpr std::array<uint8_t, 8> kRecordFileMagic = {'Q', 'U', 'I', 'R', 'E', 'R', 'E', 'C'};
constexpr size_t kRecordFileHead = 16;

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Works from the highest byte down, so the bytes 34h 12h with a count of 2 give 1234h, undoing
// Put.
uint32_t Get(std::span<const uint8_t> bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | bytes[at + static_cast<size_t>(i)];
  return value;
}

// The fault of a volume number and count: both 0 in no set, else 1 <= k <= n.
std::optional<std::string> VolumeFault(const BookRecord& record) {
  const bool sound = record.set == 0 ? record.volume == 0 && record.volumes == 0
                                     : record.volume >= 1 && record.volume <= record.volumes;
  if (sound) return std::nullopt;
  return "record names volume " + std::to_string(record.volume) + " of " +
         std::to_string(record.volumes) + " of set " + std::to_string(record.set);
}

}  // namespace

void AppendRecord(std::vector<uint8_t>& out, const BookRecord& record) {
  Put(out, record.set, 4);
  Put(out, record.volume, 2);
  Put(out, record.volumes, 2);
  Put(out, static_cast<uint32_t>(record.headings.size()), 2);
  for (const RecordHeading& heading : record.headings) {
    // A longer title is cut here, since ReadRecord refuses a length above kRecordTitleLength.
    const size_t length = std::min(heading.title.size(), kRecordTitleLength);
    Put(out, heading.line, 2);
    out.push_back(heading.level);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), heading.title.begin(),
               heading.title.begin() + static_cast<std::ptrdiff_t>(length));
  }
}

std::optional<std::string> ReadRecord(std::span<const uint8_t> bytes, size_t& at,
                                      BookRecord& record) {
  constexpr size_t kHead = 10, kHeadingHead = 4;
  // std::min keeps the subtraction from wrapping when at lies past the end. The later ones need no
  // such guard, because at moves on only over bytes already known to be there.
  if (bytes.size() - std::min(at, bytes.size()) < kHead) return "record is cut short";
  record.set = Get(bytes, at, 4);
  record.volume = static_cast<uint16_t>(Get(bytes, at + 4, 2));
  record.volumes = static_cast<uint16_t>(Get(bytes, at + 6, 2));
  if (auto fault = VolumeFault(record)) return fault;
  const size_t count = Get(bytes, at + 8, 2);
  at += kHead;
  record.headings.assign(count, {});
  for (size_t i = 0; i < count; ++i) {
    RecordHeading& heading = record.headings[i];
    const std::string which = "record heading " + std::to_string(i + 1);
    if (bytes.size() - at < kHeadingHead) return which + " is cut short";
    heading.line = static_cast<uint16_t>(Get(bytes, at, 2));
    heading.level = bytes[at + 2];
    const size_t length = bytes[at + 3];
    at += kHeadingHead;
    if (heading.level == 0) return which + " has level 0";
    if (length > kRecordTitleLength) return which + " has a title of more than 40 bytes";
    if (bytes.size() - at < length) return which + " is cut short";
    heading.title.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  return std::nullopt;
}

std::optional<std::string> ValidateRecord(const BookRecord& record, const BookImage& book) {
  int before = 0;
  for (size_t i = 0; i < record.headings.size(); ++i) {
    const int line = record.headings[i].line;
    if (line > before && line <= book.LineCount()) {
      before = line;
      continue;
    }
    return "record heading " + std::to_string(i + 1) + " starts at line " + std::to_string(line) +
           (line > book.LineCount()
                ? ", past the book's " + std::to_string(book.LineCount()) + " lines"
                : ", not after the heading before it");
  }
  return std::nullopt;
}

uint32_t SetNumber(const std::vector<std::span<const uint8_t>>& images) {
  std::vector<uint8_t> crcs;
  for (const std::span<const uint8_t> image : images)
    Put(crcs, Crc32(image), 4);
  const uint32_t number = Crc32(crcs);
  // A set number of 0 means no set, so a checksum that happens to be 0 gives way to 1.
  return number == 0 ? 1 : number;
}

std::vector<Reading> Readings(const std::vector<const BookRecord*>& records) {
  std::vector<Reading> readings;
  for (size_t i = 0; i < records.size();) {
    const BookRecord* first = records[i];
    size_t count = 0;
    // A set can begin only at a volume 1 with enough books left for the rest, which keeps
    // records[i + k] in range.
    if (first != nullptr && first->set != 0 && first->volume == 1 &&
        first->volumes <= records.size() - i) {
      count = first->volumes;
      for (size_t k = 1; k < count; ++k) {
        const BookRecord* next = records[i + k];
        if (next == nullptr || next->set != first->set || next->volumes != first->volumes ||
            next->volume != k + 1) {
          count = 0;
          break;
        }
      }
    }
    if (count > 0) {
      readings.push_back({i, count, true});
      i += count;
    } else {
      // A volume of an incomplete set is read alone and without its record. Volumes 1/3, 2/3, 3/3
      // and then a null record give {0, 3, true} and {3, 1, false}; without 3/3 each book stands
      // alone.
      readings.push_back({i, 1, first != nullptr && first->set == 0 && !first->headings.empty()});
      ++i;
    }
  }
  return readings;
}

std::string SetTitle(const std::string& firstTitle, size_t volumes) {
  const std::string numbers = "1/" + std::to_string(volumes);
  // The test below wants a blank before the numbers, so a title of nothing but "1/3" is caught
  // here. "Tides 1/3" with 3 volumes loses 3 + 1 characters and becomes "Tides".
  if (firstTitle == numbers) return "";
  if (firstTitle.ends_with(" " + numbers))
    return firstTitle.substr(0, firstTitle.size() - numbers.size() - 1);
  return firstTitle;
}

std::vector<uint8_t> RecordFile(const BookRecord& record, std::span<const uint8_t> image) {
  std::vector<uint8_t> bytes;
  AppendRecord(bytes, record);
  std::vector<uint8_t> file(kRecordFileMagic.begin(), kRecordFileMagic.end());
  // The image's checksum lands at byte 8 and the record's at byte 12, where ReadRecordFile looks
  // for them.
  Put(file, Crc32(image), 4);
  Put(file, Crc32(bytes), 4);
  file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

RecordFileRead ReadRecordFile(std::span<const uint8_t> file, std::span<const uint8_t> image) {
  RecordFileRead read;
  if (file.size() < kRecordFileHead ||
      !std::equal(kRecordFileMagic.begin(), kRecordFileMagic.end(), file.begin())) {
    read.error = "no record file: it does not begin with QUIREREC";
    return read;
  }
  const std::span<const uint8_t> bytes = file.subspan(kRecordFileHead);
  if (Crc32(bytes) != Get(file, 12, 4)) {
    read.error = "record checksum differs";
    return read;
  }
  size_t at = 0;
  if (auto fault = ReadRecord(bytes, at, read.record)) {
    read.error = *fault;
    return read;
  }
  if (at != bytes.size()) {
    read.error = "record file has " + std::to_string(bytes.size() - at) + " bytes too many";
    return read;
  }
  // A different image checksum is no damage: the record has been read whole and is handed back,
  // but it was written for another image.
  read.status = Crc32(image) == Get(file, 8, 4) ? RecordFileRead::Status::Read
                                                : RecordFileRead::Status::OtherImage;
  return read;
}

}  // namespace quire
