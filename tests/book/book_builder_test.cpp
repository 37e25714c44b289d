// BookBuilder: what it stores decodes back to what was given, compression is the shortest parse
// the fragment table allows, and every limit of the layout is refused with its name.
#include "book/book_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "book/fragment_table.h"
#include "book/line_compressor.h"
#include "book/text_decoder.h"

namespace quire {
namespace {

// Gives a line as it lies in the image, without its line end and without expanding fragments. The
// line is located before the block is fetched, so that the offset and the block belong together.
// The search has no other bound than the line end.
std::string StoredBytes(TextDecoder& decoder, uint16_t line) {
  const size_t start = decoder.LineStart(line);
  const auto block = decoder.CurrentBlock();
  size_t end = start;
  while (block[end] != code::kLineEnd)
    ++end;
  return std::string(block.begin() + static_cast<std::ptrdiff_t>(start),
                     block.begin() + static_cast<std::ptrdiff_t>(end));
}

// The fewest bytes for text by trying every split: the oracle for the builder's parse.
size_t Shortest(std::string_view text, std::map<size_t, size_t>& memo, size_t at = 0) {
  // Each step costs one byte, whether it stores a character as itself or a fragment's code. The
  // memo is keyed by the offset alone, so it holds for a single text and callers need a fresh one
  // for each line.
  if (at == text.size()) return 0;
  if (auto it = memo.find(at); it != memo.end()) return it->second;
  size_t best = 1 + Shortest(text, memo, at + 1);
  for (const Fragment& f : FragmentTable) {
    // An empty entry would match everywhere and recurse on the same offset without end, hence the
    // test of the length.
    if (f.length > 0 && text.substr(at).starts_with(f.Text())) {
      best = std::min(best, 1 + Shortest(text, memo, at + f.length));
    }
  }
  return memo[at] = best;
}

// A tab becomes eight blanks wherever it stands, not blanks up to the next tab stop. The one tab
// in kProse opens its line.
std::string TabsAsBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    out += c == '\t' ? std::string(8, ' ') : std::string(1, c);
  return out;
}

// Tests below pick lines by index: 0 for the compression ratio, 6 and 7 for literal storage, so
// new lines belong after those. "\x06" stands apart from "Bold" because B is a hexadecimal digit
// and would be read as part of the escape.
const std::vector<std::string> kProse = {
    "The quick brown fox jumps over the lazy dog, and then it rests.",
    "Section headings, information lines and the menu come from the header.",
    "\x06"
    "Bold\x05 words, \x10italic\x11 ones and \x03underlined\x04 text.",
    "\tA tab, a page break~ and a form feed\x0C in one line.",
    "-C-This line is shown on the screen only.",
    "[X-P:echo the them there] then the rest of the line",
    "\x01starts with the literal marker",
    "holds \x80\xFE and box drawing \xC4\xC4\xB3 characters",
    "",
};

TEST(BookBuilder, EveryLineDecodesBackCompressedOrNot) {
  for (const bool compressed : {true, false}) {
    BookBuilder builder;
    builder.Compressed(compressed);
    for (const std::string& line : kProse)
      builder.Line(line);
    const BookImage book = builder.BuildImage();
    TextDecoder decoder(book);
    for (size_t i = 0; i < kProse.size(); ++i) {
      // Lines count from 1 in the decoder and from 0 in kProse. Tabs come back as blanks, so the
      // expected text has them expanded as well.
      EXPECT_EQ(decoder.LineText(static_cast<uint16_t>(i + 1), true).text, TabsAsBlanks(kProse[i]))
          << "line " << i + 1 << (compressed ? " compressed" : " uncompressed");
    }
  }
}

TEST(BookBuilder, CompressedLinesAreTheShortestParse) {
  const BookImage book = [] {
    BookBuilder builder;
    for (const std::string& line : kProse)
      builder.Line(line);
    return builder.BuildImage();
  }();
  TextDecoder decoder(book);
  for (size_t i = 0; i < kProse.size(); ++i) {
    const std::string stored = StoredBytes(decoder, static_cast<uint16_t>(i + 1));
    // The empty line is stored as no bytes at all, so its first byte may not be looked at. A
    // literal line holds its text unchanged after the marker and has no parse to measure.
    const bool literal = !stored.empty() && stored[0] == code::kLiteral;
    if (literal) {
      EXPECT_EQ(stored.substr(1), kProse[i]);
      continue;
    }
    std::map<size_t, size_t> memo;
    const std::string_view text = kProse[i];
    // For "[X-P:echo the them there]" the bracket is at offset 24, so the prefix is 25 bytes. The
    // fragments that could match inside it must not be used. Without a bracket, npos + 1 wraps to
    // 0, which means no prefix.
    const size_t prefix = text.starts_with("-C-")  ? 3
                          : text.starts_with("[X") ? text.find(']') + 1
                                                   : 0;
    EXPECT_EQ(stored.substr(0, prefix), text.substr(0, prefix)) << "prefix stays readable";
    EXPECT_EQ(stored.size(), prefix + Shortest(text.substr(prefix), memo)) << kProse[i];
  }
  EXPECT_LT(StoredBytes(decoder, 1).size(), kProse[0].size() * 3 / 4);
}

// The parse as books have always been made: from the line's end, each byte stored as itself
// unless a fragment, tried in the order of the codes, makes the rest strictly shorter. Among
// parses equally short this is the one chosen, and the images of the same text stay the same.
std::string FirstShortestParse(std::string_view text, uint8_t pageBreak) {
  const size_t prefix = ReadLinePrefix(text).length, n = text.size();
  // cost[i] is the fewest bytes that store the text from i to its end, and choice[i] the fragment
  // code to use at i, with 0 for the byte itself. cost[n] stays 0, the price of nothing.
  std::vector<size_t> cost(n + 1, 0);
  std::vector<uint8_t> choice(n + 1, 0);
  // Runs from the last byte down to the prefix, because cost[i] needs the costs further right.
  // When the prefix is the whole line the body never runs.
  for (size_t i = n; i-- > prefix;) {
    cost[i] = cost[i + 1] + 1;
    for (int code = kFirstFragmentCode; code <= kLastFragmentCode; ++code) {
      const std::string_view entry = FragmentText(static_cast<uint8_t>(code));
      // A fragment of one byte saves nothing over the byte itself, and one that contains the page
      // break character would hide it.
      if (entry.size() < 2 || entry.find(static_cast<char>(pageBreak)) != entry.npos) continue;
      // The strict comparison decides ties: the byte itself wins over a fragment of equal cost,
      // and a lower code over a higher one. With <= the result would be as short but its bytes
      // could differ.
      if (text.substr(i).starts_with(entry) && cost[i + entry.size()] + 1 < cost[i]) {
        cost[i] = cost[i + entry.size()] + 1;
        choice[i] = static_cast<uint8_t>(code);
      }
    }
  }
  std::string stored(text.substr(0, prefix));
  // Follows the choices forward, each step skipping all the text its fragment covers.
  for (size_t i = prefix; i < n; i += choice[i] != 0 ? FragmentText(choice[i]).size() : 1)
    stored.push_back(choice[i] != 0 ? static_cast<char>(choice[i]) : text[i]);
  return stored;
}

TEST(BookBuilder, CompressionChoosesAsItAlwaysHasAmongEquallyShortParses) {
  // The pieces overlap, as "tion", "ion" and "in" do, or "the " and " the", so that many lines
  // have several shortest parses. "-C-" and "[X" can open a line and "]" can close a prefix.
  const std::vector<std::string> pieces = {"the ", " the",   "tion", "ion", "in", "e", "r",
                                           "s ",   "specif", "will", " ",   ",",  "~", "t",
                                           "o",    "-C-",    "[X",   "]",   "q"};
  // With 'e' or the blank as page break many fragments are ruled out, which changes the parse of
  // the same line.
  const std::vector<uint8_t> pageBreaks = {'~', 'e', ' '};
  std::vector<LineCompressor> compressors;
  for (const uint8_t pageBreak : pageBreaks)
    compressors.emplace_back(pageBreak);
  // The seed is fixed and the numbers are taken with %, not through a distribution, so the same
  // lines come up on each platform. A count of 0 gives an empty line.
  std::mt19937 random(3);
  for (int line = 0; line < 3000; ++line) {
    std::string text;
    for (size_t count = random() % 40; count > 0; --count)
      text += pieces[random() % pieces.size()];
    for (size_t p = 0; p < pageBreaks.size(); ++p) {
      EXPECT_EQ(compressors[p].Compress(text), FirstShortestParse(text, pageBreaks[p]))
          << "\"" << text << "\" with the page break " << pageBreaks[p];
    }
  }
}

TEST(BookBuilder, LinesWithFragmentBytesOrTheMarkerBecomeLiteral) {
  const BookImage book = BookBuilder().Line(kProse[6]).Line(kProse[7]).BuildImage();
  TextDecoder decoder(book);
  // The line already begins with the marker byte, so its stored form begins with two: the first
  // marks it as literal, the second is text.
  EXPECT_EQ(StoredBytes(decoder, 1), "\x01" + kProse[6]);
  EXPECT_EQ(StoredBytes(decoder, 2), "\x01" + kProse[7]);
}

TEST(BookBuilder, NoFragmentHidesThePageBreakCharacter) {
  const std::string text = "there were the seven trees and the three";
  const BookImage book = BookBuilder().PageBreakChar('e').Line(text).BuildImage();
  TextDecoder decoder(book);
  const std::string stored = StoredBytes(decoder, 1);
  // The text has 12 of the letter e. A fragment containing one would take it out of the stored
  // bytes and lower the count.
  EXPECT_EQ(std::count(stored.begin(), stored.end(), 'e'),
            std::count(text.begin(), text.end(), 'e'));
  EXPECT_EQ(decoder.LineText(1, true).text, text);
}

TEST(BookBuilder, PictureValuesAreEscapedAndReadBack) {
  // The values of each run are attribute, character and count. Control values such as 0x0D appear
  // in all three places, since each must survive storage without being taken for the end of the
  // line. A count of 0 must come back as 0.
  const std::vector<RunSpec> runs = {{0x0D, 0x00, 0x00},
                                     {0x00, 0x0D, 0x1B},
                                     {0x1B, 0x09, 0x0A},
                                     {0x00, 0x00, 0x0D},
                                     {0x1A, 'x', 0}};
  for (const bool colours : {true, false}) {
    const BookImage book = BookBuilder().Picture(runs, colours).BuildImage();
    TextDecoder decoder(book);
    size_t pos = decoder.LineStart(1);
    const LineHead head = decoder.ReadLineHead(pos);
    EXPECT_EQ(head.kind, LineKind::Picture);
    EXPECT_EQ(head.colours, colours);
    pos += head.markers;
    for (const RunSpec& run : runs) {
      const PictureRun read = decoder.ReadRun(pos, head.colours, 0x71);
      // Without colours the run's own attribute is not kept, and the reader returns the 0x71
      // handed to it instead.
      EXPECT_EQ(read.attribute, colours ? run.attribute : 0x71);
      EXPECT_EQ(read.character, run.character);
      EXPECT_EQ(read.count, run.count);
    }
    // After the last run the position must be exactly at the line end. A run read too short or too
    // long would leave it elsewhere, even if the values happened to match.
    EXPECT_EQ(decoder.CurrentBlock()[pos], code::kLineEnd);
  }
}

TEST(BookBuilder, BackdropLinesFollowTheBook) {
  const BookImage book = BookBuilder()
                             .Line("one")
                             .Backdrop("drop")
                             .BackdropPicture({{0x1F, 0xB1, 80}}, true)
                             .BuildImage();
  EXPECT_EQ(book.LineCount(), 1);
  EXPECT_EQ(book.BackdropLines(), 2);
  EXPECT_EQ(ValidateImage(book.Bytes()), std::nullopt);
  TextDecoder decoder(book);
  EXPECT_EQ(StoredBytes(decoder, 3), std::string("\x1B\x1F\xB1P", 4));
}

TEST(BookBuilder, AFullBookFillsBothBlocksAndValidates) {
  BookBuilder builder;
  // Six characters and the line end make 7 bytes a line. The first block's 64512 bytes hold
  // exactly 9216 of them, and the remaining 7584 go into the second.
  for (int i = 0; i < kMaxLines; ++i)
    builder.RawLine(std::string(6, 'a' + i % 26));
  const auto image = builder.Build();
  EXPECT_EQ(ValidateImage(image), std::nullopt);
  EXPECT_EQ(BookImage(image).BlockLastLine(1), 64512 / 7);
  EXPECT_EQ(BookImage(image).BlockLastLine(2), kMaxLines);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is compared whole, numbers included.
struct Overflow {
  const char* name;
  std::function<void(BookBuilder&)> build;
  std::string message;
};

class Limits : public testing::TestWithParam<Overflow> {};

TEST_P(Limits, AreRefusedWithTheirName) {
  BookBuilder builder;
  // Filling the builder happens outside the try, so a case passes only if its calls go through and
  // the refusal comes from Build.
  GetParam().build(builder);
  try {
    builder.Build();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(e.what(), GetParam().message);
  }
}

void Repeat(int n, const std::function<void()>& f) {
  for (int i = 0; i < n; ++i)
    f();
}

// Cases that count something go one past the limit: 16800 book lines and one backdrop line make
// 16801. TextBlocks differs: three lines of 40001 bytes are 120003 in all, less than the 129024 of
// both blocks, but a line is not split between blocks and each has room for only one.
INSTANTIATE_TEST_SUITE_P(
    Overflows, Limits,
    testing::Values(
        Overflow{"Lines",
                 [](BookBuilder& b) {
                   Repeat(16800, [&] { b.RawLine("x"); });
                   b.Backdrop("y");
                 },
                 "lines (book and backdrop): 16801, at most 16800"},
        Overflow{"BackdropLines", [](BookBuilder& b) { Repeat(256, [&] { b.Backdrop("y"); }); },
                 "backdrop lines: 256, at most 255"},
        Overflow{"Sections", [](BookBuilder& b) { Repeat(57, [&] { b.Section("s").Line("x"); }); },
                 "sections: 57, at most 56"},
        Overflow{"Headings", [](BookBuilder& b) { Repeat(4, [&] { b.Heading("h"); }); },
                 "headings: 4, at most 3"},
        Overflow{"InfoLines", [](BookBuilder& b) { Repeat(11, [&] { b.Info("i"); }); },
                 "info lines: 11, at most 10"},
        Overflow{"Title", [](BookBuilder& b) { b.Title(std::string(31, 't')); },
                 "title: 31 characters, at most 30"},
        Overflow{"Heading", [](BookBuilder& b) { b.Heading("h").Heading(std::string(41, 'h')); },
                 "heading 2: 41 characters, at most 40"},
        Overflow{"SectionTitle", [](BookBuilder& b) { b.Section(std::string(41, 's')).Line("x"); },
                 "section title 1: 41 characters, at most 40"},
        Overflow{"InfoLine", [](BookBuilder& b) { b.Info(std::string(59, 'i')); },
                 "info line 1: 59 characters, at most 58"},
        Overflow{"TextBlocks",
                 [](BookBuilder& b) { Repeat(3, [&] { b.RawLine(std::string(40000, 'x')); }); },
                 "text blocks full: line 3 of 40001 bytes does not fit in the 129024 bytes of both "
                 "blocks"},
        Overflow{"SectionWithoutLines",
                 [](BookBuilder& b) { b.Section("a").Section("b").Line("x"); },
                 "section 1 \"a\" has no lines"},
        Overflow{"LastSectionWithoutLines", [](BookBuilder& b) { b.Line("x").Section("end"); },
                 "section 1 \"end\" has no lines"}),
    [](const testing::TestParamInfo<Overflow>& info) { return info.param.name; });

TEST(BookBuilder, RefusesLinesTheFormatCannotHold) {
  BookBuilder builder;
  EXPECT_THROW(builder.Line("a\rb"), std::invalid_argument);
  EXPECT_THROW(builder.RawLine("\r"), std::invalid_argument);
  // Here the refusal comes from the call that adds the line, before any Build. The literal is
  // split because the e of "escape" is a hexadecimal digit and would join the escape.
  EXPECT_THROW(builder.Line("\x1B"
                            "escape"),
               std::invalid_argument);
  // The zero byte needs an explicit length, since a string made from the literal "\0" would be
  // empty.
  EXPECT_THROW(builder.Line(std::string(1, '\0')), std::invalid_argument);
}

}  // namespace
}  // namespace quire
