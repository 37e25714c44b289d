// Decoding of stored lines: the cases of the line format, run reading with its escapes and the
// stop at the line end, and the choice of text block.
#include "book/text_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "book/book_builder.h"
#include "book/fragment_table.h"

namespace quire {
namespace {

std::string S(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// The first fragment code whose entry is at least two characters long.
uint8_t SomeFragment() {
  for (int c = kFirstFragmentCode; c <= kLastFragmentCode; ++c) {
    if (FragmentText(static_cast<uint8_t>(c)).size() >= 2) return static_cast<uint8_t>(c);
  }
  return 0;
}

struct DecodeCase {
  const char* name;
  std::function<void(BookBuilder&)> build;
  uint16_t line;
  bool keepCodes;
  std::string text;
  bool picture;
};

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, LineTextAndPictureFlag) {
  const DecodeCase& c = GetParam();
  BookBuilder builder;
  c.build(builder);
  const BookImage book = builder.BuildImage();
  TextDecoder decoder(book);
  EXPECT_EQ(decoder.LineText(c.line, c.keepCodes), c.text);
  EXPECT_EQ(decoder.PictureLine(), c.picture);
}

const std::string kFragmentByte(1, static_cast<char>(SomeFragment()));
const std::string kFragmentText(FragmentText(SomeFragment()));

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTable,
    testing::Values(
        DecodeCase{"EmptyLine", [](BookBuilder& b) { b.Line(""); }, 1, true, "", false},
        DecodeCase{"BackdropLinePastLineCount",
                   [](BookBuilder& b) { b.Line("text").Backdrop("backdrop"); }, 2, true, "", false},
        DecodeCase{"LineZero", [](BookBuilder& b) { b.Line("text"); }, 0, true, "", false},
        DecodeCase{"CodesKept",
                   [](BookBuilder& b) {
                     b.RawLine(S({6, 'W', 'o', 'r', 'd', 5, 'x', 'y'}));
                   },
                   1, true, S({6, 'W', 'o', 'r', 'd', 5, 'x', 'y'}), false},
        DecodeCase{"CodesDropped",
                   [](BookBuilder& b) {
                     b.RawLine(S({6, 'W', 5, 0x10, 'x', 0x11, 3, 'y', 4}));
                   },
                   1, false, "Wxy", false},
        DecodeCase{"LiteralLineKeepsHighBytes",
                   [](BookBuilder& b) { b.RawLine("\x01" + kFragmentByte + "\xFE"); }, 1, true,
                   kFragmentByte + "\xFE", false},
        DecodeCase{"FragmentInOrdinaryLine",
                   [](BookBuilder& b) { b.RawLine("<" + kFragmentByte + ">"); }, 1, true,
                   "<" + kFragmentText + ">", false},
        DecodeCase{"HighBytesAreCharactersWhenUncompressed",
                   [](BookBuilder& b) { b.Compressed(false).RawLine("\x01" + kFragmentByte); }, 1,
                   true, "\x01" + kFragmentByte, false},
        DecodeCase{"LiteralMarkerIsLookedForOnlyInATextLine",
                   [](BookBuilder& b) {
                     b.RawLine(S({1, 0x1B, 'A', 2}));
                   },
                   1, true, S({0x1B, 'A', 2}), false},
        DecodeCase{"PageBreakCharThatIsAnAttributeCodeIsDropped",
                   [](BookBuilder& b) {
                     b.PageBreakChar(6).RawLine(S({'a', 6, 'b'}));
                   },
                   1, false, "ab", false},
        DecodeCase{"FFIsACharacter", [](BookBuilder& b) { b.RawLine("a\xFF"); }, 1, true, "a\xFF",
                   false},
        DecodeCase{"PictureEscapeGivesLineEndValue",
                   [](BookBuilder& b) {
                     b.RawLine(S({0, 'A', 0, 0, '3'}));
                   },
                   1, true, std::string(13, 'A'), true},
        DecodeCase{"PictureEscapeWithOtherDigitGivesZero",
                   [](BookBuilder& b) {
                     b.RawLine(S({0, 'A', 0, 0, '9', 'B', 2}));
                   },
                   1, true, "BB", true},
        DecodeCase{"PictureControlCharactersBecomeBlanks",
                   [](BookBuilder& b) {
                     b.Picture({{0x1E, 0x01, 5}, {0x1E, 'x', 1}}, true);
                   },
                   1, true, "     x", true},
        DecodeCase{"PictureRunCutByLineEnd",
                   [](BookBuilder& b) {
                     b.RawLine(S({0x1B, 0x07, 'A'}));
                   },
                   1, true, "", true},
        DecodeCase{"PictureEscapeCutByLineEnd",
                   [](BookBuilder& b) {
                     b.RawLine(S({0, 'A', 2, 'B', 0, 0}));
                   },
                   1, true, "AA", true},
        DecodeCase{"PrefixesKept",
                   [](BookBuilder& b) { b.Line("-C-screen").Line("[X-P:echo hi] run"); }, 2, true,
                   "[X-P:echo hi] run", false},
        DecodeCase{"TabIsEightBlanks", [](BookBuilder& b) { b.Line("a\tb"); }, 1, true,
                   "a        b", false},
        DecodeCase{"PageBreakAndFormFeedKept", [](BookBuilder& b) { b.Line("a~\x0C"); }, 1, false,
                   "a~\x0C", false},
        DecodeCase{"CutAt255", [](BookBuilder& b) { b.Line(std::string(300, '.')); }, 1, true,
                   std::string(255, '.'), false},
        DecodeCase{"TabsCutAt255", [](BookBuilder& b) { b.Line(std::string(40, '\t')); }, 1, true,
                   std::string(255, ' '), false},
        DecodeCase{"LongPictureRunsCutAt255",
                   [](BookBuilder& b) {
                     b.Picture({{7, '#', 200}, {7, '=', 200}}, false);
                   },
                   1, true, std::string(200, '#') + std::string(55, '='), true}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(TextDecoder, ReadRunCountsEscapedBytesAndTakesNormalAttributeInPlainLine) {
  const BookImage book = BookBuilder()
                             .RawLine(S({0, 0, 0, '2', 'x', 0, 0, '5'}))
                             .RawLine(S({0x1B, 0x4E, '*', 3}))
                             .BuildImage();
  TextDecoder decoder(book);
  size_t pos = decoder.LineStart(1);
  decoder.LineKind(pos);
  ASSERT_TRUE(decoder.PlainPictureLine());
  ++pos;
  const PictureRun plain = decoder.ReadRun(pos, 0x17);
  EXPECT_EQ(plain.attribute, 0x17);
  EXPECT_EQ(plain.character, 0x0A);
  EXPECT_EQ(plain.count, 'x');
  EXPECT_EQ(plain.consumed, 4);
  const PictureRun last = decoder.ReadRun(pos);
  EXPECT_EQ(last.character, 0x1B);
  EXPECT_EQ(last.count, 0);
  EXPECT_EQ(last.consumed, 3);
  EXPECT_EQ(decoder.CurrentBlock()[pos], code::kLineEnd);

  pos = decoder.LineStart(2);
  decoder.LineKind(pos);
  ASSERT_TRUE(decoder.ColourPictureLine());
  ++pos;
  const PictureRun coloured = decoder.ReadRun(pos);
  EXPECT_EQ(coloured.attribute, 0x4E);
  EXPECT_EQ(coloured.character, '*');
  EXPECT_EQ(coloured.count, 3);
  const PictureRun none = decoder.ReadRun(pos);
  EXPECT_EQ(none.consumed, 0);
}

TEST(TextDecoder, LineKindFlagsStayUntilTheNextCall) {
  const BookImage book = BookBuilder().Picture({{7, 'a', 1}}, true).Line("text").BuildImage();
  TextDecoder decoder(book);
  decoder.LineText(1, true);
  EXPECT_TRUE(decoder.ColourPictureLine());
  EXPECT_FALSE(decoder.PlainPictureLine());
  decoder.ClearLineKind();
  EXPECT_FALSE(decoder.PictureLine());
  decoder.LineText(2, true);
  EXPECT_FALSE(decoder.PictureLine());
}

TEST(TextDecoder, LineAfterBlockLastLineComesFromBlockTwo) {
  BookBuilder builder;
  for (int i = 0; i < 70; ++i)
    builder.RawLine(std::string(999, static_cast<char>('A' + i % 26)) + "!");
  const BookImage book = builder.BuildImage();
  const uint16_t last = book.BlockLastLine(1);
  ASSERT_EQ(last, 64);  // 64 lines of 1001 stored bytes fill block 1
  TextDecoder decoder(book);
  EXPECT_EQ(decoder.SelectBlock(last), last);
  EXPECT_EQ(decoder.CurrentBlockNumber(), 1);
  EXPECT_EQ(decoder.LineStart(last + 1), 0u);
  EXPECT_EQ(decoder.CurrentBlockNumber(), 2);
  EXPECT_EQ(decoder.LineText(last, true)[0], 'A' + (last - 1) % 26);
  EXPECT_EQ(decoder.LineText(last + 1, true)[0], 'A' + last % 26);
}

}  // namespace
}  // namespace quire
