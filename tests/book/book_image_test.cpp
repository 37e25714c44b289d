// Header access of a built image and validation of damaged images: each damage is refused with
// the field and value named, and every image the builder makes is sound.
#include "book/book_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "book/book_builder.h"

namespace quire {
namespace {

constexpr size_t kHeader = 2 * kTextBlockSize;

// Words are stored low byte first: 0x1234 becomes 34 12. The offset counts from the header, not
// from the start of the image.
void PutWord(std::vector<uint8_t>& image, size_t offset, uint16_t value) {
  image[kHeader + offset] = static_cast<uint8_t>(value & 0xFF);
  image[kHeader + offset + 1] = static_cast<uint8_t>(value >> 8);
}

std::vector<uint8_t> SoundImage() {
  return BookBuilder()
      .Title("Sound")
      .Heading("Heading")
      .Info("Info")
      .Section("One")
      .Line("first")
      .Line("second")
      .Section("Two")
      .Line("third")
      .Backdrop("backdrop")
      .Build();
}

TEST(BookImage, ReadsEveryHeaderFieldTheBuilderWrote) {
  const BookImage book = BookBuilder()
                             .Title("A Title")
                             .Margin(4)
                             .Scheme(7)
                             .OwnColours(0x30, 0x1F, 0x1E, 0x1A, 0x1B)
                             .MenuColours(0x2F, 0x4E)
                             .MenuStyle(51)
                             .Heading("H1")
                             .Heading("H2")
                             .Info("I1")
                             .PrintPermission(2)
                             .PageBreakChar('^')
                             .Compressed(false)
                             .Section("S1")
                             .Line("a")
                             .Section("S2")
                             .Line("b")
                             .Backdrop("d")
                             .BuildImage();
  EXPECT_EQ(book.BookTitle(), "A Title");
  EXPECT_EQ(book.Margin(), 4);
  EXPECT_EQ(book.SchemeNumber(), 7);
  EXPECT_EQ(book.OwnColours(OwnColour::Bar), 0x30);
  EXPECT_EQ(book.OwnColours(OwnColour::Text), 0x1F);
  EXPECT_EQ(book.OwnColours(OwnColour::Bold), 0x1E);
  EXPECT_EQ(book.OwnColours(OwnColour::Italic), 0x1A);
  EXPECT_EQ(book.OwnColours(OwnColour::Underline), 0x1B);
  EXPECT_EQ(book.MenuColour(), 0x2F);
  EXPECT_EQ(book.MenuHighlight(), 0x4E);
  EXPECT_EQ(book.MenuStyle(), 51);
  EXPECT_EQ(book.HeadingCount(), 2);
  EXPECT_EQ(book.MenuHeadings(2), "H2");
  EXPECT_EQ(book.InfoCount(), 1);
  EXPECT_EQ(book.InfoLines(1), "I1");
  EXPECT_EQ(book.PrintPermission(), 2);
  EXPECT_EQ(book.PageBreakChar(), '^');
  EXPECT_FALSE(book.Compressed());
  EXPECT_EQ(book.SectionCount(), 2);
  EXPECT_EQ(book.StartCount(), 2);
  EXPECT_EQ(book.SectionTitles(2), "S2");
  EXPECT_EQ(book.SectionStarts(1), 1);
  EXPECT_EQ(book.SectionStarts(2), 2);
  EXPECT_EQ(book.LineCount(), 2);
  EXPECT_TRUE(book.HasBackdrop());
  EXPECT_EQ(book.BackdropLines(), 1);
  // Counts the backdrop line too: two book lines and one backdrop line all fit in block 1. Block 2
  // holds nothing and reports 0.
  EXPECT_EQ(book.BlockLastLine(1), 3);
  EXPECT_EQ(book.BlockLastLine(2), 0);
  EXPECT_EQ(book.LineOffsets(2), 2);
}

// Each field read back from the decimal offset the layout gives it, written by hand into a blank
// header, so that a wrong offset cannot hide behind a builder that shares it.
TEST(BookImage, FieldsLieAtTheirLayoutOffsets) {
  // Only the fields under test are set and the counts of headings and sections stay 0, yet slot 3
  // and slot 56 can be read. Access is limited by the number of slots in the layout, not by the
  // counts stored in the image.
  std::vector<uint8_t> image(kImageSize, 0);
  auto put = [&](size_t offset, uint8_t value) { image[kHeader + offset] = value; };
  put(1, 3);                                             // Margin
  put(2, 9);                                             // SchemeNumber
  put(7, 0x1B);                                          // OwnColours: underline
  put(9, 0x4E);                                          // MenuHighlight
  // Strings are a length byte followed by the characters, in slots of fixed size.
  put(10, 1), put(11, 'T');                              // BookTitle
  put(124, 1), put(125, 'H');                            // MenuHeadings[3]
  put(165, 51);                                          // MenuStyle
  // The last slot is used where there are several, because a wrong slot size shows most there. A
  // title slot is 41 bytes, one for the length and 40 for text, so slot 56 begins at 167 + 41 * 55
  // = 2422 and ends at 2462, right before BlockLastLine[1].
  put(167 + 41 * 55, 1), put(167 + 41 * 55 + 1, 'Z');    // SectionTitles[56]
  PutWord(image, 2463, 700);                             // BlockLastLine[1]
  PutWord(image, 2465, 800);                             // BlockLastLine[2]
  PutWord(image, 2477, 900);                             // LineCount
  // Slots count from 1, so the base is two bytes before the first one: LineOffsets[1] lies at 2479
  // and LineOffsets[16800] at 36077, ending just before StartCount.
  PutWord(image, 2477 + 2 * 16800, 0x1234);              // LineOffsets[16800]
  put(36079, 140);                                       // StartCount
  PutWord(image, 36078 + 2 * 140, 0x4321);               // SectionStarts[140]
  put(36360, 1);                                         // Compressed
  put(36361, 10);                                        // InfoCount
  put(36362 + 59 * 9, 1), put(36362 + 59 * 9 + 1, 'I');  // InfoLines[10]
  // In order: print permission, page break character, backdrop flag and number of backdrop lines,
  // one byte each.
  put(36952, 2), put(36953, '^'), put(36954, 1), put(36955, 4);
  const BookImage book(image);
  EXPECT_EQ(book.Margin(), 3);
  EXPECT_EQ(book.SchemeNumber(), 9);
  EXPECT_EQ(book.OwnColours(OwnColour::Underline), 0x1B);
  EXPECT_EQ(book.MenuHighlight(), 0x4E);
  EXPECT_EQ(book.BookTitle(), "T");
  EXPECT_EQ(book.MenuHeadings(3), "H");
  EXPECT_EQ(book.MenuStyle(), 51);
  EXPECT_EQ(book.SectionTitles(56), "Z");
  EXPECT_EQ(book.BlockLastLine(1), 700);
  EXPECT_EQ(book.BlockLastLine(2), 800);
  EXPECT_EQ(book.LineCount(), 900);
  EXPECT_EQ(book.LineOffsets(16800), 0x1234);
  EXPECT_EQ(book.StartCount(), 140);
  EXPECT_EQ(book.SectionStarts(140), 0x4321);
  EXPECT_TRUE(book.Compressed());
  EXPECT_EQ(book.InfoCount(), 10);
  EXPECT_EQ(book.InfoLines(10), "I");
  EXPECT_EQ(book.PrintPermission(), 2);
  EXPECT_EQ(book.PageBreakChar(), '^');
  EXPECT_TRUE(book.HasBackdrop());
  EXPECT_EQ(book.BackdropLines(), 4);
}

TEST(BookImage, InMemoryChangesAndTheirLimits) {
  BookImage book(SoundImage());
  book.SetSchemeNumber(18);
  book.SetMenuStyle(1);
  // A title longer than its slot is cut to 40 characters on writing and does not throw.
  book.SetSectionTitle(1, std::string(50, 'x'));
  EXPECT_EQ(book.SchemeNumber(), 18);
  EXPECT_EQ(book.MenuStyle(), 1);
  EXPECT_EQ(book.SectionTitles(1), std::string(40, 'x'));
  // One past the last slot and slot 0 are both refused. The constructor refuses an image of the
  // wrong size, so a BookImage can rely on the whole header being there.
  EXPECT_THROW(book.SectionTitles(57), std::out_of_range);
  EXPECT_THROW(book.LineOffsets(0), std::out_of_range);
  EXPECT_THROW(BookImage(std::vector<uint8_t>(100)), std::invalid_argument);
}

// Reading limits a length byte of 200 to the 30 characters of the title slot, so a damaged length
// cannot pull in the fields behind it. ValidateImage is stricter and refuses anything above 30.
TEST(BookImage, StringLengthsAreCutToTheirSlot) {
  auto image = SoundImage();
  image[kHeader + header::kBookTitle] = 200;
  EXPECT_EQ(BookImage(image).BookTitle().size(), 30u);
}

// One way to spoil the sound image and the exact message it must lead to. The name becomes the
// test's name, so it has to be unique and free of blanks and punctuation.
struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  std::string message;
};

class Validation : public testing::TestWithParam<Damage> {};

TEST_P(Validation, NamesTheFieldAndValue) {
  auto image = SoundImage();
  // Without this a message could come from the starting image rather than from the damage.
  ASSERT_EQ(ValidateImage(image), std::nullopt);
  GetParam().apply(image);
  // The result is an optional string, so this also fails when the damage goes unnoticed and
  // nothing is returned.
  EXPECT_EQ(ValidateImage(image), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, Validation,
    testing::Values(
        Damage{"WrongSize", [](auto& i) { i.pop_back(); }, "image is 165983 bytes, not 165984"},
        Damage{"Headings", [](auto& i) { i[kHeader + header::kHeadingCount] = 4; },
               "HeadingCount = 4 exceeds 3"},
        Damage{"Sections", [](auto& i) { i[kHeader + header::kSectionCount] = 57; },
               "SectionCount = 57 exceeds 56"},
        Damage{"Starts", [](auto& i) { i[kHeader + header::kStartCount] = 141; },
               "StartCount = 141 exceeds 140"},
        Damage{"Info", [](auto& i) { i[kHeader + header::kInfoCount] = 11; },
               "InfoCount = 11 exceeds 10"},
        Damage{"TooManyLines", [](auto& i) { PutWord(i, header::kLineCount, 16800); },
               "LineCount + BackdropLines = 16801 exceeds 16800"},
        Damage{"BlockLastLineZero", [](auto& i) { PutWord(i, header::kBlockLastLine, 0); },
               "BlockLastLine[1] = 0 is below 1"},
        Damage{"TitleLength", [](auto& i) { i[kHeader + header::kBookTitle] = 31; },
               "BookTitle length 31 exceeds 30"},
        Damage{"HeadingLength", [](auto& i) { i[kHeader + header::kMenuHeadings] = 41; },
               "MenuHeadings[1] length 41 exceeds 40"},
        Damage{"SectionTitleLength", [](auto& i) { i[kHeader + header::kSectionTitles + 41] = 45; },
               "SectionTitles[2] length 45 exceeds 40"},
        Damage{"InfoLength", [](auto& i) { i[kHeader + header::kInfoLines] = 59; },
               "InfoLines[1] length 59 exceeds 58"},
        Damage{"OffsetOutsideBlock", [](auto& i) { PutWord(i, header::kLineOffsets + 2, 64530); },
               "LineOffsets[2] = 64530 lies outside text block 1"},
        Damage{"NoLineEnd", [](auto& i) { std::fill(i.begin(), i.begin() + kTextBlockSize, 'x'); },
               "LineOffsets[1] = 0: no 0Dh ends the line inside text block 1"},
        Damage{"BackdropLineInEmptyBlockTwo",
               [](auto& i) {
                 PutWord(i, header::kBlockLastLine, 3);
                 PutWord(i, header::kLineOffsets + 6, 15);
               },
               "LineOffsets[4] = 15: no 0Dh ends the line inside text block 2"},
        Damage{"StartOutsideBook", [](auto& i) { PutWord(i, header::kSectionStarts + 2, 4); },
               "SectionStarts[2] = 4 lies outside lines 1..3"},
        Damage{"StartZero", [](auto& i) { PutWord(i, header::kSectionStarts, 0); },
               "SectionStarts[1] = 0 lies outside lines 1..3"},
        Damage{"StartsNotAscending", [](auto& i) { PutWord(i, header::kSectionStarts + 2, 1); },
               "SectionStarts[2] = 1 does not follow SectionStarts[1] = 1"},
        Damage{"MenuTitleWithoutStart",
               [](auto& i) {
                 // With one start and three menu titles, starts must still be checked up to the
                 // third title, because each menu entry needs a line to go to. Start 2 is still
                 // the valid 3, so the third is the one named; 18761, or 0x4949, is what the
                 // builder left in that unused slot.
                 i[kHeader + header::kStartCount] = 1;
                 i[kHeader + header::kSectionCount] = 3;
                 // Gives the third title a valid length of 0, so the unused slot's length byte is
                 // not reported in place of the missing start.
                 i[kHeader + header::kSectionTitles + 82] = 0;
               },
               "SectionStarts[3] = 18761 lies outside lines 1..3"}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// The scheme number has no upper limit in validation; even 255, the largest byte, passes.
TEST(Validation, ASchemeNumberAboveTheLastSchemeIsSound) {
  auto image = SoundImage();
  for (const uint8_t scheme : {19, 200, 255}) {
    image[kHeader + header::kSchemeNumber] = scheme;
    // A uint8_t would be printed as a character, so it is widened to show the number.
    EXPECT_EQ(ValidateImage(image), std::nullopt) << int{scheme};
  }
}

TEST(Validation, BackdropLinesAreCheckedOnlyWhenTheBookHasABackdrop) {
  auto image = SoundImage();
  image[kHeader + header::kHasBackdrop] = 0;
  image[kHeader + header::kBackdropLines] = 200;
  EXPECT_EQ(ValidateImage(image), std::nullopt);
}

}  // namespace
}  // namespace quire
