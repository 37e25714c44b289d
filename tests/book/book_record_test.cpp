// Records: their bytes and the faults a reader finds in them, the checks against their book, the
// set number, the readings of a shelf, the set's title and the record file beside an image.
#include "book/book_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/crc32.h"

namespace quire {
namespace {

BookRecord Volume(uint32_t set, uint16_t k, uint16_t n, std::vector<RecordHeading> headings = {}) {
  return BookRecord{set, k, n, std::move(headings)};
}

std::vector<uint8_t> Bytes(const BookRecord& record) {
  std::vector<uint8_t> bytes;
  AppendRecord(bytes, record);
  return bytes;
}

TEST(BookRecord, BytesGiveTheRecordBack) {
  // These reach the edges of the form: a title of the full 40 bytes, an empty one, lines too large
  // for one byte, and title bytes outside ASCII.
  const std::vector<BookRecord> records = {
      Volume(0, 0, 0, {{1, 2, "Intro"}, {700, 3, std::string(40, 'x')}, {16800, 1, ""}}),
      Volume(0xA1B2C3D4, 2, 3),
      Volume(9, 56, 56, {{5, 1, "\x80\xFE"}}),
  };
  std::vector<uint8_t> bytes;
  for (const BookRecord& record : records)
    AppendRecord(bytes, record);
  // Ten fixed bytes, each number low byte first: four for the set, then two each for the volume,
  // the count of volumes and the count of headings, here 0.
  EXPECT_EQ(Bytes(records[1]), (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1, 2, 0, 3, 0, 0, 0}));
  size_t at = 0;
  for (const BookRecord& record : records) {
    BookRecord read;
    // ReadRecord moves the position past the record it read, so records can lie end to end with
    // nothing between them; the last check shows that no byte is left.
    EXPECT_EQ(ReadRecord(bytes, at, read), std::nullopt);
    EXPECT_EQ(read, record);
  }
  EXPECT_EQ(at, bytes.size());
}

TEST(BookRecord, AReaderRefusesARecordOutsideItsForm) {
  // This makes 19 bytes: the 10 fixed ones, the heading's line at 10, its level at 12, its title
  // length at 13 and the five letters of the title.
  const std::vector<uint8_t> whole = Bytes(Volume(5, 1, 2, {{3, 1, "Title"}}));
  auto changed = [&whole](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = whole;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    std::string fault;
  };
  // Nine bytes miss the fixed part by one, and twelve end inside the heading's own head. Title
  // length 41 is reported as too long although the bytes also run out, so the limit is tested
  // first. Set 0 means no set and cannot have volumes.
  const Case cases[] = {
      {std::vector<uint8_t>(whole.begin(), whole.begin() + 9), "record is cut short"},
      {std::vector<uint8_t>(whole.begin(), whole.begin() + 12), "record heading 1 is cut short"},
      {std::vector<uint8_t>(whole.begin(), whole.end() - 1), "record heading 1 is cut short"},
      {changed(12, 0), "record heading 1 has level 0"},
      {changed(13, 41), "record heading 1 has a title of more than 40 bytes"},
      {changed(4, 3), "record names volume 3 of 2 of set 5"},
      {changed(4, 0), "record names volume 0 of 2 of set 5"},
      {changed(0, 0), "record names volume 1 of 2 of set 0"},
  };
  for (const Case& c : cases) {
    size_t at = 0;
    BookRecord read;
    EXPECT_EQ(ReadRecord(c.bytes, at, read), c.fault);
  }
}

TEST(BookRecord, HeadingsMustLieInTheBookInOrder) {
  BookBuilder builder;
  for (int i = 1; i <= 10; ++i)
    builder.Line("line");
  const BookImage book = builder.BuildImage();
  const struct {
    std::vector<uint16_t> lines;
    std::optional<std::string> fault;
  } cases[] = {
      {{1, 5, 10}, std::nullopt},
      {{}, std::nullopt},
      {{1, 11}, "record heading 2 starts at line 11, past the book's 10 lines"},
      {{0}, "record heading 1 starts at line 0, not after the heading before it"},
      {{4, 4}, "record heading 2 starts at line 4, not after the heading before it"},
      {{6, 2}, "record heading 2 starts at line 2, not after the heading before it"},
  };
  for (const auto& c : cases) {
    BookRecord record;
    for (const uint16_t line : c.lines)
      record.headings.push_back({line, 1, "t"});
    EXPECT_EQ(ValidateRecord(record, book), c.fault);
  }
}

TEST(BookRecord, TheSetNumberNamesTheImagesInTheirOrder) {
  const std::vector<uint8_t> a = BookBuilder().Line("a").Build(),
                             b = BookBuilder().Line("b").Build();
  // The number depends on which images there are and on their order. It must not be 0, which a
  // record uses for a book in no set.
  EXPECT_EQ(SetNumber({a, b}), SetNumber({a, b}));
  EXPECT_NE(SetNumber({a, b}), SetNumber({b, a}));
  EXPECT_NE(SetNumber({a, b}), SetNumber({a}));
  EXPECT_NE(SetNumber({a, b}), 0u);
}

TEST(BookRecord, AWholeSetSideBySideIsOneReading) {
  const BookRecord v1 = Volume(7, 1, 3), v2 = Volume(7, 2, 3), v3 = Volume(7, 3, 3);
  const BookRecord other1 = Volume(8, 1, 2), other2 = Volume(8, 2, 2);
  const BookRecord headings = Volume(0, 0, 0, {{1, 1, "H"}});
  const BookRecord none = Volume(0, 0, 0);
  // A reading gives the index of its first book, how many books it takes and whether records
  // shaped it. Volumes join only when 1 to n of one set stand next to each other; otherwise each
  // is a reading of its own with the flag false. In the second case books 1 to 3 join as {1, 3,
  // true} between two single books.
  const struct {
    const char* name;
    std::vector<const BookRecord*> records;
    std::vector<Reading> readings;
  } cases[] = {
      {"a whole set", {&v1, &v2, &v3}, {{0, 3, true}}},
      {"a set among books",
       {nullptr, &v1, &v2, &v3, nullptr},
       {{0, 1, false}, {1, 3, true}, {4, 1, false}}},
      {"two sets", {&other1, &other2, &v1, &v2, &v3}, {{0, 2, true}, {2, 3, true}}},
      {"a volume missing", {&v1, &v3}, {{0, 1, false}, {1, 1, false}}},
      {"out of order", {&v2, &v1, &v3}, {{0, 1, false}, {1, 1, false}, {2, 1, false}}},
      {"cut short", {&v1, &v2}, {{0, 1, false}, {1, 1, false}}},
      {"another set between", {&v1, &other1, &v2}, {{0, 1, false}, {1, 1, false}, {2, 1, false}}},
      {"headings of a book in no set", {&headings, &none}, {{0, 1, true}, {1, 1, false}}},
  };
  for (const auto& c : cases) {
    const std::vector<Reading> readings = Readings(c.records);
    ASSERT_EQ(readings.size(), c.readings.size()) << c.name;
    for (size_t i = 0; i < readings.size(); ++i) {
      EXPECT_EQ(readings[i].first, c.readings[i].first) << c.name << " " << i;
      EXPECT_EQ(readings[i].count, c.readings[i].count) << c.name << " " << i;
      EXPECT_EQ(readings[i].byRecords, c.readings[i].byRecords) << c.name << " " << i;
    }
  }
}

TEST(BookRecord, ASetsTitleIsItsFirstVolumesWithoutTheNumber) {
  // Only the ending 1/n with the n asked for is taken off, along with the space before it; other
  // endings stay part of the title.
  EXPECT_EQ(SetTitle("Long 1/5", 5), "Long");
  EXPECT_EQ(SetTitle("1/5", 5), "");
  EXPECT_EQ(SetTitle("Long 1/4", 5), "Long 1/4");
  EXPECT_EQ(SetTitle("Long 2/5", 5), "Long 2/5");
  EXPECT_EQ(SetTitle("Long", 5), "Long");
}

TEST(BookRecord, ARecordFileBelongsToItsImage) {
  const std::vector<uint8_t> image = BookBuilder().Line("a").Build();
  const std::vector<uint8_t> other = BookBuilder().Line("b").Build();
  const BookRecord record = Volume(3, 2, 4, {{1, 1, "One"}});
  const std::vector<uint8_t> file = RecordFile(record, image);
  const RecordFileRead read = ReadRecordFile(file, image);
  EXPECT_EQ(read.status, RecordFileRead::Status::Read);
  EXPECT_EQ(read.record, record);
  EXPECT_EQ(ReadRecordFile(file, other).status, RecordFileRead::Status::OtherImage);
  auto damaged = [&](size_t at) {
    std::vector<uint8_t> bytes = file;
    bytes[at] ^= 1;
    return ReadRecordFile(bytes, image);
  };
  EXPECT_EQ(damaged(0).error, "no record file: it does not begin with QUIREREC");
  EXPECT_EQ(damaged(20).error, "record checksum differs");
  std::vector<uint8_t> longer = file;
  longer.push_back(0);
  // The checksum at byte 12 covers everything from byte 16. It is made to agree again, so that the
  // added byte is the only fault left to report.
  const uint32_t crc = Crc32(std::span(longer).subspan(16));
  for (int i = 0; i < 4; ++i)
    longer[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  EXPECT_EQ(ReadRecordFile(longer, image).error, "record file has 1 bytes too many");
}

}  // namespace
}  // namespace quire
