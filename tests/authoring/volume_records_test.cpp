// The records that the generator writes: each volume of a long text says which of how many of
// which set it is and lists the headings that begin in it (not the section it begins inside of);
// a Markdown book of more headings than its menu holds keeps them all with their levels; records
// go beside the images that extract writes and come back from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/book_source.h"
#include "authoring/shelf.h"
#include "authoring/shown_lines.h"
#include "book/book_image.h"
#include "support/temp_dir.h"

namespace quire::authoring {
namespace {

using testing::DecodedLines;

// Words are appended until the text reaches 2,000 characters, and each eleventh word ends its line
// with a full stop. The word numbers depend on n: Paragraph(1000) starts from 31000 % 9973 and so
// reads "word1081 word1088 ...". The newlines at the end leave an empty line, so that the next
// paragraph does not run on from this one.
std::string Paragraph(int n) {
  std::string text;
  for (int word = 0; text.size() < 2000; ++word)
    text += "word" + std::to_string((n * 31 + word * 7) % 9973) + (word % 11 == 10 ? ".\n" : " ");
  return text + "\n\n";
}

// 40 sections ("S1" ...) of 6 paragraphs; S10 has 200, more than a volume holds.
std::string LongSource() {
  std::string source = "@title Long\n";
  for (int s = 1; s <= 40; ++s) {
    source += "@section S" + std::to_string(s) + "\n";
    // S10's 200 paragraphs come to over 400,000 characters. The factor of 1000 keeps the numbers
    // passed to Paragraph distinct, since p stays below it.
    for (int p = 0; p < (s == 10 ? 200 : 6); ++p)
      source += Paragraph(s * 1000 + p);
  }
  return source;
}

TEST(VolumeRecords, EachVolumeNamesItsSetAndTheHeadingsThatBeginInIt) {
  const std::vector<CompiledBook> volumes = CompileVolumes(LongSource());
  ASSERT_GE(volumes.size(), 4u);
  ASSERT_TRUE(volumes[0].record);
  const uint32_t set = volumes[0].record->set;
  // Zero is the set of a book that stands alone, as the Markdown test below expects, so a volume's
  // set must differ from it.
  EXPECT_NE(set, 0u);
  std::vector<std::string> titles;
  int insideSection = 0;
  for (size_t v = 0; v < volumes.size(); ++v) {
    SCOPED_TRACE("volume " + std::to_string(v + 1));
    ASSERT_TRUE(volumes[v].record);
    const BookRecord& record = *volumes[v].record;
    EXPECT_EQ(record.set, set);
    EXPECT_EQ(record.volume, v + 1);
    EXPECT_EQ(record.volumes, volumes.size());
    const BookImage book(volumes[v].image);
    EXPECT_EQ(ValidateRecord(record, book), std::nullopt);
    const bool beginsInside = record.headings.empty() || record.headings[0].line != 1;
    insideSection += beginsInside ? 1 : 0;
    ASSERT_EQ(book.SectionCount(), record.headings.size() + (beginsInside ? 1 : 0))
        << "the header lists again the section the volume begins inside of; the record does not";
    for (size_t h = 0; h < record.headings.size(); ++h) {
      // The header counts its sections from 1, the record's vector from 0. With a continued
      // section in front, heading 0 is therefore the header's section 2, otherwise its section 1.
      const int inHeader = static_cast<int>(h) + (beginsInside ? 2 : 1);
      EXPECT_EQ(record.headings[h].title, book.SectionTitles(inHeader));
      EXPECT_EQ(record.headings[h].line, book.SectionStarts(inHeader));
      EXPECT_EQ(record.headings[h].level, 1) << "a book source's sections are flat";
      titles.push_back(record.headings[h].title);
    }
  }
  // The volume that lies wholly within S10 counts once, and the one in which S10 ends counts
  // again.
  EXPECT_GE(insideSection, 2) << "S10 runs through a whole volume";
  std::vector<std::string> expected;
  for (int s = 1; s <= 40; ++s)
    expected.push_back("S" + std::to_string(s));
  // The titles were gathered across the volumes, so a record that repeated S10 in a volume
  // continuing it would show up here as a duplicate.
  EXPECT_EQ(titles, expected) << "every heading once, in order";
  EXPECT_NE(CompileVolumes(LongSource() + "@section Last\nx\n")[0].record->set, set)
      << "another text, another set";
  EXPECT_FALSE(CompileVolumes("@title Short\n@section A\nx\n")[0].record)
      << "a text that fits is the book it always was";
}

// One level-1 heading, and `count` pairs of level 2 ("A1" ...) and level 3 ("B1" ...).
std::string Levels(int count) {
  std::string text = "# Title\n\n";
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    text += "## A" + n + "\n\ntext\n\n### B" + n + "\n\ntext\n\n";
  }
  return text;
}

TEST(VolumeRecords, MarkdownHeadingsPastTheMenuAreKeptWithTheirLevels) {
  AuthoringOptions options;
  options.sectionLevels = 3;
  const std::vector<CompiledBook> books = CompileSource(SourceKind::Markdown, Levels(30), options);
  ASSERT_EQ(books.size(), 1u);
  // Levels(30) makes 60 headings below the title, more than the 56 the menu holds. The header's 30
  // sections match the number of level 2 headings.
  EXPECT_EQ(BookImage(books[0].image).SectionCount(), 30) << "the header as before";
  ASSERT_TRUE(books[0].record);
  const BookRecord& record = *books[0].record;
  EXPECT_EQ(record.set, 0u);
  ASSERT_EQ(record.headings.size(), 60u);
  const std::vector<std::string> lines = DecodedLines(books[0].image);
  for (size_t h = 0; h < record.headings.size(); ++h) {
    // Even indexes are the A headings and odd ones the B headings: 0 gives "A1", 1 gives "B1" and
    // 59 gives "B30".
    const std::string title = (h % 2 == 0 ? "A" : "B") + std::to_string(h / 2 + 1);
    EXPECT_EQ(record.headings[h].title, title);
    EXPECT_EQ(record.headings[h].level, h % 2 == 0 ? 2 : 3);
    // Record lines count from 1 and the decoded lines from 0. The line found must be the heading
    // itself between its two style markers, and at() throws if the record points past the end.
    EXPECT_EQ(lines.at(record.headings[h].line - 1u), "\x06" + title + "\x05");
  }
  EXPECT_FALSE(CompileSource(SourceKind::Markdown, Levels(28), options)[0].record)
      << "56 headings fit the menu";
}

TEST(VolumeRecords, ExtractedRecordsComeBackBesideTheirImages) {
  const std::vector<CompiledBook> volumes = CompileVolumes(LongSource());
  std::vector<AttachedBook> books;
  for (const CompiledBook& volume : volumes)
    books.push_back({volume.image, "long.qb", false, volume.record});
  // This last book is given no record, so that the absence of a record file can be checked too.
  books.push_back({CompileBook("@title Other\nx\n").image, "other.qb"});
  testing::TempDir dir;
  const std::vector<std::string> written = ExtractAll(books, dir.Path("out"));
  // One path per book, in the order given, lets the loop below use the same index for written and
  // books.
  ASSERT_EQ(written.size(), books.size()) << "the images' paths";
  EXPECT_EQ(written[0], dir.Path("out/book01.img"));
  for (size_t i = 0; i < volumes.size(); ++i) {
    const std::optional<RecordFileRead> read = RecordBeside(written[i], books[i].image, "test");
    ASSERT_TRUE(read) << i;
    EXPECT_EQ(read->status, RecordFileRead::Status::Read) << i;
    EXPECT_EQ(read->record, books[i].record) << i;
  }
  EXPECT_FALSE(RecordBeside(written.back(), books.back().image, "test"))
      << "no record beside a book without one";
  // The second volume's record now lies beside the first volume's image. The first already has a
  // record file, so without overwrite_existing the copy would fail.
  std::filesystem::copy_file(RecordPath(written[1]), RecordPath(written[0]),
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(RecordBeside(written[0], books[0].image, "test")->status,
            RecordFileRead::Status::OtherImage);
  // Only the names are compared here, no file is touched: an extension is replaced, and a name
  // without one gets it appended.
  EXPECT_EQ(RecordPath("dir/book01.img"), "dir/book01.rec");
  EXPECT_EQ(RecordPath("image"), "image.rec");
}

}  // namespace
}  // namespace quire::authoring
