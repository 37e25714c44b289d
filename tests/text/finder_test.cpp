// The find's kernel over a text document: the first line from a start that holds the key, a..z
// taken as A..Z, lines whose raw bytes may not be what is shown handed back to be compared as
// shown, across block boundaries, within a budget, and on a text that is still arriving.
#include "text/finder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/cp437.h"
#include "text/memory_source.h"
#include "text/shown_line.h"

namespace quire::text {
namespace {

using testing::MemorySource;
using Kind = Finder::Result::Kind;

// The viewer's comparison of a shown line: its characters in code page 437 ("?" where there is
// no glyph), a..z raised, searched for the raised key.
std::string Raised(std::string_view text) {
  // Raises only a..z; bytes from 0x80 up, such as an accented letter in code page 437, stay as
  // they are.
  std::string raised;
  for (const char c : text)
    raised += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return raised;
}

bool ShownHolds(std::string_view bytes, TextEncoding encoding, std::string_view key) {
  std::string line;
  // Each shown character becomes one byte, so the key, also in code page 437, can be compared byte
  // by byte. A key of "?" therefore matches a character without a glyph too.
  for (const char32_t c : ShowTextLine(bytes, encoding).chars)
    line += static_cast<char>(Cp437FromUnicode(c).value_or('?'));
  // An empty key is ruled out first because find would report it at position 0 of any line.
  return !key.empty() && Raised(line).find(Raised(key)) != std::string::npos;
}

struct Line {
  uint32_t number;
  uint64_t offset;
  std::string bytes;
};

std::vector<Line> Lines(const std::string& text) {
  std::vector<Line> lines;
  uint64_t from = 0;
  for (uint32_t n = 1; from < text.size(); ++n) {
    const size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back({n, from, text.substr(from, end - from)});
    from = end + 1;
  }
  return lines;
}

// The lines that hold the key as shown, found line by line.
std::vector<uint32_t> ShownMatches(const std::string& text, TextEncoding encoding,
                                   std::string_view key) {
  std::vector<uint32_t> found;
  for (const Line& l : Lines(text)) {
    if (ShownHolds(l.bytes, encoding, key)) found.push_back(l.number);
  }
  return found;
}

// The same through the kernel: its matches, and its unsure lines compared as shown.
std::vector<uint32_t> KernelMatches(MemorySource& source, TextEncoding encoding,
                                    std::string_view key, size_t blockBytes,
                                    int* unsure = nullptr) {
  const std::vector<Line> lines = Lines(source.Bytes());
  Finder finder(source, FindNeedle(key, encoding), 0, 1, UINT64_MAX, blockBytes);
  std::vector<uint32_t> found;
  // Without a budget the finder must not pause. Each result's line start is checked against the
  // plain split.
  for (Finder::Result r = finder.Next(); r.kind != Kind::End; r = finder.Next()) {
    EXPECT_NE(r.kind, Kind::Paused);
    EXPECT_EQ(lines.at(r.line - 1).offset, r.lineStart) << "line " << r.line;
    if (r.kind == Kind::Unsure && unsure != nullptr) ++*unsure;
    // A Found line is taken at its word and only an Unsure one is compared as shown, so a wrong
    // Found appears as an extra line in the caller's comparison.
    if (r.kind == Kind::Found || ShownHolds(lines.at(r.line - 1).bytes, encoding, key)) {
      found.push_back(r.line);
    }
  }
  return found;
}

TEST(Finder, FindsWhatTheShownLinesHoldWhateverTheBytes) {
  // Pieces that change what is shown, such as escapes, overstrikes, tabs and lone CRs, mixed with
  // plain ones that can join into a key across them. LF is listed twice to make lines shorter.
  const std::vector<std::string> units = {
      "ab",   "AB",       "x",       " ",    "\t",         "\r",          "\r\n", "\n",
      "\n",   "\x1B[1m",  "\x1B[0m", "a\ba", "_\bb",       "\f",          "?",    "\xC3\xA9",
      "\x82", "\xC2\x85", "\x01",    "1m",   "ab\x1B[4mx", "\xE2\x82\xAC"};
  const std::vector<std::string> keys = {"ab", "AB X", "b x", "x",    "1m", "?",  "\x82", "b\x82",
                                         "a",  "_",    "BA",  "abab", "  ", " x", "x?"};
  // The seed is fixed and the generator's sequence is set by the standard, so a failing round
  // comes back on the next run.
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (size_t n = random() % 200; n > 0; --n)
      text += units[random() % units.size()];
    const std::string& key = keys[random() % keys.size()];
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp437}) {
      const std::vector<uint32_t> expected = ShownMatches(text, encoding, key);
      // Blocks of 1 byte are shorter than most keys, so matches must be carried over several
      // blocks; the last size is the finder's default.
      for (const size_t block :
           {size_t{1}, size_t{5}, size_t{16}, size_t{33}, Finder::kBlockBytes}) {
        MemorySource source(text, 7);
        ASSERT_EQ(KernelMatches(source, encoding, key, block), expected)
            << "round " << round << " block " << block << " key " << key;
      }
    }
  }
}

// Only lines whose bytes need it are compared as shown: none in a plain text, nor for CR LF
// line ends or (when the key has no blank) tabs.
TEST(Finder, PlainLinesNeedNoShownComparison) {
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    TextEncoding encoding;
    int unsure;
  };
  // The number is how many lines come back Unsure. A tab matters only to a key with a blank, as
  // "a\tb" may show as "a b". The key 0x82 is an accented e: in a code page 437 text it is that
  // very byte and needs no comparison, while in a UTF-8 text the line with the letter is compared
  // as shown.
  const Case cases[] = {
      {"plain", "one\ntwo\nthree two\n", "two", TextEncoding::Utf8, 0},
      {"CR LF", "one\r\ntwo\r\n", "two", TextEncoding::Utf8, 0},
      {"tabs for a key without blanks", "a\tb\ntwo\n", "two", TextEncoding::Utf8, 0},
      {"tabs for a key with a blank", "a\tb\ntwo\n", "a b", TextEncoding::Utf8, 1},
      {"UTF-8 for a plain key", "caf\xC3\xA9\ntwo\n", "two", TextEncoding::Utf8, 0},
      {"UTF-8 for a key with a letter of its own", "caf\xC3\xA9\ntwo\n", "\x82", TextEncoding::Utf8,
       1},
      {"code page 437", "caf\x82\ntwo\n", "\x82", TextEncoding::Cp437, 0},
      {"overstrike", "N\bNAME\ntwo\n", "two", TextEncoding::Utf8, 1},
      {"a lone CR", "a\rb\ntwo\n", "two", TextEncoding::Utf8, 1},
  };
  for (const Case& c : cases) {
    MemorySource source(c.text);
    int unsure = 0;
    KernelMatches(source, c.encoding, c.key, Finder::kBlockBytes, &unsure);
    EXPECT_EQ(unsure, c.unsure) << c.name;
  }
}

TEST(Finder, AMatchAcrossABlockBoundaryIsFoundWithItsLineAndOffset) {
  std::string text;
  for (int i = 0; text.size() < Finder::kBlockBytes - 3; ++i)
    text += "filler line " + std::to_string(i) + "\n";
  // Cut to three bytes short of a block and closed with LF, so "nee" ends the first block and
  // "dle" begins the second, and the match starts a line.
  text.resize(Finder::kBlockBytes - 3);
  text.back() = '\n';
  // Counted after the cut, so the number fits the text as it stands; the match is on the line
  // after these.
  const auto lines = static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  text += "needle\nafter\n";
  MemorySource source(text, 4096);
  Finder finder(source, FindNeedle("NEEDLE", TextEncoding::Utf8), 0, 1);
  const Finder::Result r = finder.Next();
  EXPECT_EQ(r.kind, Kind::Found);
  EXPECT_EQ(r.offset, Finder::kBlockBytes - 3);
  EXPECT_EQ(r.lineStart, r.offset);
  EXPECT_EQ(r.line, lines + 1);
  EXPECT_EQ(finder.Next().kind, Kind::End);
  EXPECT_EQ(source.views, 0u) << "the scan leaves the cache alone";
}

TEST(Finder, ScansARangeFromAStartLine) {
  // The lines start at offsets 0, 6, 12, 15 and 21. The end given below, 21, is not part of the
  // range, so "key 5" is not found.
  const std::string text = "key 1\nkey 2\nno\nkey 4\nkey 5\n";
  MemorySource source(text);
  // Lines 2 to 4: from line 2's first byte to line 5's.
  Finder finder(source, FindNeedle("key", TextEncoding::Utf8), 6, 2, 21);
  std::vector<std::pair<uint32_t, uint64_t>> found;
  for (Finder::Result r = finder.Next(); r.kind == Kind::Found; r = finder.Next())
    found.emplace_back(r.line, r.offset);
  EXPECT_EQ(found, (std::vector<std::pair<uint32_t, uint64_t>>{{2, 6}, {4, 15}}))
      << "one match a line, the next call on the next line";
}

TEST(Finder, AnEmptyKeyFindsNothing) {
  MemorySource source("a\nb\n");
  Finder finder(source, FindNeedle("", TextEncoding::Utf8), 0, 1);
  EXPECT_EQ(finder.Next().kind, Kind::End);
}

TEST(Finder, PausesWithinItsBudgetAndGoesOn) {
  std::string text(100000, 'x');
  text += "\nfound\n";
  MemorySource source(text);
  Finder finder(source, FindNeedle("found", TextEncoding::Utf8), 0, 1, UINT64_MAX, 1000);
  // A budget of 3000 bytes is three blocks of 1000, and the position stays there for the next
  // call.
  Finder::Result r = finder.Next({3000});
  EXPECT_EQ(r.kind, Kind::Paused);
  EXPECT_EQ(finder.Position(), 3000u);
  int steps = 1;
  // The test says stop at once, so each step scans one block. From 3000, 97 steps reach 100000,
  // where the LF is, and the 98th scans the last 7 bytes and finds the key.
  for (; r.kind == Kind::Paused; ++steps)
    r = finder.Next({3000, [] { return true; }});
  EXPECT_EQ(r.kind, Kind::Found);
  EXPECT_EQ(r.line, 2u);
  EXPECT_EQ(steps, 1 + 98) << "one block a step once the test says stop";
}

TEST(Finder, GoesOnAsAPipeBringsMore) {
  MemorySource source("one\ntw", 4096, false);
  Finder finder(source, FindNeedle("three", TextEncoding::Utf8), 0, 1);
  EXPECT_EQ(finder.Next().kind, Kind::End) << "to the end of what has arrived";
  // The text now ends in "thr", the start of a match at offset 8. Reaching the end must not use up
  // those bytes, or the "ee" that follows could not complete the key.
  source.Append("o\nthr");
  EXPECT_EQ(finder.Next().kind, Kind::End);
  source.Append("ee\n");
  const Finder::Result r = finder.Next();
  EXPECT_EQ(r.kind, Kind::Found);
  EXPECT_EQ(r.line, 3u);
  EXPECT_EQ(r.offset, 8u);
}

TEST(FindNeedle, IsTheKeyInTheBytesOfTheText) {
  // The letters a..z are raised but the accented e, 0x82 in code page 437, is not: it becomes C3
  // A9 for a UTF-8 text and stays one byte for a code page 437 text.
  EXPECT_EQ(FindNeedle("Caf\x82", TextEncoding::Utf8).Bytes(), "CAF\xC3\xA9");
  EXPECT_EQ(FindNeedle("Caf\x82", TextEncoding::Cp437).Bytes(), "CAF\x82");
  EXPECT_EQ(FindNeedle("\x01", TextEncoding::Utf8).Bytes(), "\xE2\x98\xBA")
      << "a glyph, not a control";
}

}  // namespace
}  // namespace quire::text
