// Decoding of stored lines: the cases of the line format, run reading with its escapes and the
// stop at the line end, and the choice of text block.
#include "book/text_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "book/book_builder.h"
#include "book/fragment_table.h"

namespace quire {
namespace {

// Builds the string byte by byte, so a stored line can hold zero bytes; a string made from a plain
// literal would end at the first one. Characters and numbers can be mixed in one list, as in S({0,
// 'A', 2}).
std::string S(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

// The first fragment code whose entry is at least two characters long.
uint8_t SomeFragment() {
  // The counter is an int, so stepping past the last code cannot wrap round as a byte could.
  // Asking for two characters makes the expanded text differ in length from the single stored
  // byte, so a test can tell whether the code was expanded.
  for (int c = kFirstFragmentCode; c <= kLastFragmentCode; ++c) {
    if (FragmentText(static_cast<uint8_t>(c)).size() >= 2) return static_cast<uint8_t>(c);
  }
  // Reached only when no entry is long enough; the callers below do not check for it.
  return 0;
}

// One row of the table: build fills an empty builder, then line (counted from 1) is decoded with
// keepCodes and must give text and kind.
struct DecodeCase {
  const char* name;
  std::function<void(BookBuilder&)> build;
  uint16_t line;
  bool keepCodes;
  std::string text;
  LineKind kind;
};

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

// Each case gets its own builder, image and decoder, so no block selected by one case carries over
// to another.
TEST_P(DecodeTable, LineTextAndKind) {
  const DecodeCase& c = GetParam();
  BookBuilder builder;
  c.build(builder);
  const BookImage book = builder.BuildImage();
  TextDecoder decoder(book);
  const DecodedLine decoded = decoder.LineText(c.line, c.keepCodes);
  EXPECT_EQ(decoded.text, c.text);
  EXPECT_EQ(decoded.kind, c.kind);
}

// The stored form of the fragment and, below it, its expanded form. A case expecting the first
// shows that the byte was left alone; one expecting the second shows that it was expanded.
const std::string kFragmentByte(1, static_cast<char>(SomeFragment()));
const std::string kFragmentText(FragmentText(SomeFragment()));

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeTable,
    testing::Values(
        DecodeCase{"EmptyLine", [](BookBuilder& b) { b.Line(""); }, 1, true, "", LineKind::Text},
        DecodeCase{"BackdropLinePastLineCount",
                   [](BookBuilder& b) { b.Line("text").Backdrop("backdrop"); }, 2, true, "",
                   LineKind::Text},
        DecodeCase{"LineZero", [](BookBuilder& b) { b.Line("text"); }, 0, true, "", LineKind::Text},
        DecodeCase{"CodesKept",
                   [](BookBuilder& b) {
                     // Codes 6 and 5 stay where they stood in the line, so the decoded text equals
                     // the stored bytes.
                     b.RawLine(S({6, 'W', 'o', 'r', 'd', 5, 'x', 'y'}));
                   },
                   1, true, S({6, 'W', 'o', 'r', 'd', 5, 'x', 'y'}), LineKind::Text},
        DecodeCase{"CodesDropped",
                   [](BookBuilder& b) {
                     // All six attribute codes (3 to 6, 10h and 11h) vanish, which leaves only W,
                     // x and y.
                     b.RawLine(S({6, 'W', 5, 0x10, 'x', 0x11, 3, 'y', 4}));
                   },
                   1, false, "Wxy", LineKind::Text},
        DecodeCase{"LiteralLineKeepsHighBytes",
                   [](BookBuilder& b) { b.RawLine("\x01" + kFragmentByte + "\xFE"); }, 1, true,
                   kFragmentByte + "\xFE", LineKind::Text},
        DecodeCase{"FragmentInOrdinaryLine",
                   [](BookBuilder& b) { b.RawLine("<" + kFragmentByte + ">"); }, 1, true,
                   "<" + kFragmentText + ">", LineKind::Text},
        DecodeCase{"HighBytesAreCharactersWhenUncompressed",
                   [](BookBuilder& b) { b.Compressed(false).RawLine("\x01" + kFragmentByte); }, 1,
                   true, "\x01" + kFragmentByte, LineKind::Text},
        DecodeCase{"LiteralMarkerIsLookedForOnlyInATextLine",
                   [](BookBuilder& b) {
                     // LineText takes the 01h and then reads the rest as text, so the 1Bh behind
                     // it is a character and the kind stays Text. ReadLineHead differs: in
                     // LineHeads below, the same two markers give a picture.
                     b.RawLine(S({1, 0x1B, 'A', 2}));
                   },
                   1, true, S({0x1B, 'A', 2}), LineKind::Text},
        DecodeCase{"PageBreakCharThatIsAnAttributeCodeIsDropped",
                   [](BookBuilder& b) {
                     // Being an attribute code wins over being the page break character: 6 is
                     // dropped here, while an ordinary page break character is kept even when
                     // codes are not.
                     b.PageBreakChar(6).RawLine(S({'a', 6, 'b'}));
                   },
                   1, false, "ab", LineKind::Text},
        DecodeCase{"FFIsACharacter", [](BookBuilder& b) { b.RawLine("a\xFF"); }, 1, true, "a\xFF",
                   LineKind::Text},
        DecodeCase{"PictureEscapeGivesLineEndValue",
                   [](BookBuilder& b) {
                     // The leading 0 marks a plain picture. The run is 'A' with the count written
                     // as the escape 0, 0, '3', which stands for 13, the line end value; stored as
                     // it is, that byte would end the line.
                     b.RawLine(S({0, 'A', 0, 0, '3'}));
                   },
                   1, true, std::string(13, 'A'), LineKind::Picture},
        DecodeCase{"PictureEscapeWithOtherDigitGivesZero",
                   [](BookBuilder& b) {
                     // The digit '9' stands for no value, so the count of 'A' is 0 and the run
                     // draws nothing. Reading goes on behind the escape, and 'B' twice follows.
                     b.RawLine(S({0, 'A', 0, 0, '9', 'B', 2}));
                   },
                   1, true, "BB", LineKind::Picture},
        DecodeCase{"PictureControlCharactersBecomeBlanks",
                   [](BookBuilder& b) {
                     // Each run is attribute, character, count. Character 01h five times gives
                     // five blanks, so the columns of what follows are kept.
                     b.Picture({{0x1E, 0x01, 5}, {0x1E, 'x', 1}}, true);
                   },
                   1, true, "     x", LineKind::Picture},
        DecodeCase{"PictureRunCutByLineEnd",
                   [](BookBuilder& b) {
                     // The run has its attribute and character, but the line ends where the count
                     // should be, so it adds nothing.
                     b.RawLine(S({0x1B, 0x07, 'A'}));
                   },
                   1, true, "", LineKind::Picture},
        DecodeCase{"PictureEscapeCutByLineEnd",
                   [](BookBuilder& b) {
                     // 'A' twice is complete; the count of 'B' is an escape without its digit, so
                     // that run is dropped and the earlier one stays.
                     b.RawLine(S({0, 'A', 2, 'B', 0, 0}));
                   },
                   1, true, "AA", LineKind::Picture},
        DecodeCase{"ScreenOnlyPrefixKept", [](BookBuilder& b) { b.Line("-C-screen"); }, 1, true,
                   "-C-screen", LineKind::ScreenOnly},
        DecodeCase{"ProgramTagKept", [](BookBuilder& b) { b.Line("[X-P:echo hi] run"); }, 1, true,
                   "[X-P:echo hi] run", LineKind::Program},
        DecodeCase{"PrefixAfterALiteralMarker",
                   [](BookBuilder& b) { b.RawLine("\x01-C-" + kFragmentByte); }, 1, true,
                   "-C-" + kFragmentByte, LineKind::ScreenOnly},

        DecodeCase{"TabIsEightBlanks", [](BookBuilder& b) { b.Line("a\tb"); }, 1, true,
                   "a        b", LineKind::Text},
        DecodeCase{"PageBreakAndFormFeedKept", [](BookBuilder& b) { b.Line("a~\x0C"); }, 1, false,
                   "a~\x0C", LineKind::Text},
        DecodeCase{"CutAt255", [](BookBuilder& b) { b.Line(std::string(300, '.')); }, 1, true,
                   std::string(255, '.'), LineKind::Text},
        DecodeCase{"TabsCutAt255", [](BookBuilder& b) { b.Line(std::string(40, '\t')); }, 1, true,
                   std::string(255, ' '), LineKind::Text},
        DecodeCase{"LongPictureRunsCutAt255",
                   [](BookBuilder& b) {
                     // The limit cuts inside a run: 200 of the first leave room for 55 of the
                     // second.
                     b.Picture({{7, '#', 200}, {7, '=', 200}}, false);
                   },
                   1, true, std::string(200, '#') + std::string(55, '='), LineKind::Picture}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(TextDecoder, ReadRunCountsEscapedBytesAndTakesNormalAttributeInPlainLine) {
  const BookImage book = BookBuilder()
                             .RawLine(S({0, 0, 0, '2', 'x', 0, 0, '5'}))
                             .RawLine(S({0x1B, 0x4E, '*', 3}))
                             .BuildImage();
  TextDecoder decoder(book);
  // The 1 added steps over the picture marker. ReadRun moves pos on past the bytes it consumed, so
  // calls follow one another without further sums.
  size_t pos = decoder.LineStart(1) + 1;
  // A plain picture stores no attribute, so the one passed in is handed back; the four bytes
  // consumed are three of the escape and one count.
  const PictureRun plain = decoder.ReadRun(pos, false, 0x17);
  EXPECT_EQ(plain.attribute, 0x17);
  EXPECT_EQ(plain.character, 0x0A);
  EXPECT_EQ(plain.count, 'x');
  EXPECT_EQ(plain.consumed, 4);
  const PictureRun last = decoder.ReadRun(pos, false);
  EXPECT_EQ(last.character, 0x1B);
  EXPECT_EQ(last.count, 0);
  EXPECT_EQ(last.consumed, 3);
  // The cut-off run stops on the line end without consuming it.
  EXPECT_EQ(decoder.CurrentBlock()[pos], code::kLineEnd);

  pos = decoder.LineStart(2) + 1;
  const PictureRun coloured = decoder.ReadRun(pos, true);
  EXPECT_EQ(coloured.attribute, 0x4E);
  EXPECT_EQ(coloured.character, '*');
  EXPECT_EQ(coloured.count, 3);
  // At the line end there is no run left: consumed is 0, which tells a reading loop to stop.
  const PictureRun none = decoder.ReadRun(pos, true);
  EXPECT_EQ(none.consumed, 0);
}

// The length covers the whole prefix, brackets included: "[Xabc]" is 6. The first "]" closes a
// program tag; without one, the tag runs to the end of the text or line, as in the row of length
// 13.
TEST(TextDecoder, LinePrefixes) {
  const struct {
    std::string_view text;
    LineKind kind;
    size_t length;
  } cases[] = {
      {"-C-abc", LineKind::ScreenOnly, 3},
      {"-C-", LineKind::ScreenOnly, 3},
      {"-C", LineKind::Text, 0},
      {"[Xabc]rest", LineKind::Program, 6},
      {"[X]abc]", LineKind::Program, 3},
      {"[X5]abc", LineKind::Program, 4},
      {"[X no bracket", LineKind::Program, 13},
      {"[Xab\rc]", LineKind::Program, 4},  // the line ends before the "]"
      {"[x]", LineKind::Text, 0},
      {" -C-", LineKind::Text, 0},
      {"", LineKind::Text, 0},
  };
  for (const auto& c : cases) {
    const LinePrefix prefix = ReadLinePrefix(c.text);
    EXPECT_EQ(prefix.kind, c.kind) << c.text;
    EXPECT_EQ(prefix.length, c.length) << c.text;
  }
}

// The page view's order: the literal marker first, then a picture marker, then the prefix.
TEST(TextDecoder, LineHeads) {
  // markers counts the marker bytes and prefix the bytes behind them, so the label in "[X:p]label"
  // begins at 0 + 5. In the uncompressed row 01h is a character, so "-C-" no longer stands at the
  // start and is no prefix.
  const struct {
    const char* name;
    bool compressed;
    std::string stored;
    LineKind kind;
    bool literal, colours;
    size_t markers, prefix;
  } cases[] = {
      {"text", true, "abc", LineKind::Text, false, false, 0, 0},
      {"literal", true,
       "\x01"
       "abc",
       LineKind::Text, true, false, 1, 0},
      {"literal screen-only", true, "\x01-C-ab", LineKind::ScreenOnly, true, false, 1, 3},
      {"program", true, "[X:p]label", LineKind::Program, false, false, 0, 5},
      {"colour picture", true, S({0x1B, 7, 'a', 1}), LineKind::Picture, false, true, 1, 0},
      {"plain picture", true, S({0, 'a', 1}), LineKind::Picture, false, false, 1, 0},
      {"literal, then picture", true, S({1, 0x1B, 'a', 1}), LineKind::Picture, true, true, 2, 0},
      {"01h uncompressed", false, "\x01-C-ab", LineKind::Text, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    const BookImage book = BookBuilder().Compressed(c.compressed).RawLine(c.stored).BuildImage();
    TextDecoder decoder(book);
    // LineStart also makes the line's block current, so it must run before ReadLineHead uses the
    // offset.
    const LineHead head = decoder.ReadLineHead(decoder.LineStart(1));
    EXPECT_EQ(head.kind, c.kind) << c.name;
    EXPECT_EQ(head.literal, c.literal) << c.name;
    EXPECT_EQ(head.colours, c.colours) << c.name;
    EXPECT_EQ(head.markers, c.markers) << c.name;
    EXPECT_EQ(head.prefix, c.prefix) << c.name;
  }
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
  // Offsets count from the start of a block, so the first line of block 2 is at 0. Asking for it
  // also switches the current block, which the next check relies on.
  EXPECT_EQ(decoder.LineStart(last + 1), 0u);
  EXPECT_EQ(decoder.CurrentBlockNumber(), 2);
  // Block 2 is current by now, so this read has to go back to block 1, and the next one forward
  // again.
  EXPECT_EQ(decoder.LineText(last, true).text[0], 'A' + (last - 1) % 26);
  EXPECT_EQ(decoder.LineText(last + 1, true).text[0], 'A' + last % 26);
}

}  // namespace
}  // namespace quire
