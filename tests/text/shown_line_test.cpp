// A text document's line as it is drawn: decoded, its control sequences applied as emphasis or
// dropped, tabs expanded, form feeds left out; no control ever left in it.
#include "text/shown_line.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quire::text {
namespace {

// The emphasis of each character: . none, B bold, I italic, U underline.
std::string Marks(const ShownLine& line) {
  std::string marks;
  // One letter stands for each entry, so the string also shows how many characters have an
  // emphasis. An entry holds a single value, which is why a mark is one letter.
  for (const Emphasis e : line.emphasis)
    marks += e == Emphasis::Bold        ? 'B'
             : e == Emphasis::Italic    ? 'I'
             : e == Emphasis::Underline ? 'U'
                                        : '.';
  return marks;
}

TEST(ShownLine, BecomesTheseCharacters) {
  struct Case {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::u32string chars;
    std::string marks;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x85b" would
  // read the b as part of the number. For the tabs, a, b and c land in columns 0, 8 and 16, which
  // makes 17 characters. With the form feed gone, "onetwo" fills 6 columns and its tab adds 2
  // spaces.
  const Case cases[] = {
      {"plain", "abc", TextEncoding::Utf8, U"abc", "..."},
      {"overstrike bold and underline", "B\bBo _\bu", TextEncoding::Utf8, U"Bo u", "B..U"},
      {"SGR bold, italic and underline", "\x1B[1mb\x1B[22m\x1B[3mi\x1B[0m\x1B[4;31mu",
       TextEncoding::Utf8, U"biu", "BIU"},
      {"tabs to stops of 8", "a\tb\tc", TextEncoding::Utf8, U"a       b       c",
       std::string(17, '.')},
      {"other sequences and controls dropped",
       "\x1B[2Ja\x1B]0;t\x07"
       "b\x01\x7F\rc",
       TextEncoding::Utf8, U"abc", "..."},
      {"a form feed left out, taking no column", "one\ftwo\tx", TextEncoding::Utf8, U"onetwo  x",
       "........."},
      {"the CR of CR LF", "abc\r", TextEncoding::Utf8, U"abc", "..."},
      {"UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::Utf8, U"caf\u00E9 \u20AC", "......"},
      {"a byte that begins no UTF-8 sequence shows its code page 437 glyph", "caf\x82",
       TextEncoding::Utf8, U"caf\u00E9", "...."},
      {"a C1 control is dropped",
       "a\xC2\x85"
       "b",
       TextEncoding::Utf8, U"ab", ".."},
      {"code page 437", "caf\x82 \xB0", TextEncoding::Cp437, U"caf\u00E9 \u2591", "......"},
      {"code page 437 controls dropped", "\x01x\x1B[1my", TextEncoding::Cp437, U"xy", ".B"},
  };
  for (const Case& c : cases) {
    const ShownLine shown = ShowTextLine(c.bytes, c.encoding);
    EXPECT_EQ(shown.chars, c.chars) << c.name;
    EXPECT_EQ(Marks(shown), c.marks) << c.name;
  }
}

// The bold opened in the first call is not closed, yet the second call starts plain. A line's look
// thus depends on its own bytes alone, and lines can be drawn in any order.
TEST(ShownLine, EachLineStartsWithNoAttributeInForce) {
  EXPECT_EQ(Marks(ShowTextLine("\x1B[1mone", TextEncoding::Utf8)), "BBB");
  EXPECT_EQ(Marks(ShowTextLine("two", TextEncoding::Utf8)), "...");
}

TEST(ShownLine, NoControlIsLeftWhateverTheBytes) {
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 60, '\0');
    // About a quarter of the bytes are drawn from below 0x20, so escapes, backspaces and tabs turn
    // up often, also cut off at the end of the line. Lengths from 0 to 59 include the empty line.
    for (char& c : bytes)
      c = static_cast<char>(random() % 4 == 0 ? random() % 0x20 : random() % 256);
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp437}) {
      const ShownLine shown = ShowTextLine(bytes, encoding);
      // The two sequences run in parallel, one emphasis per character, so dropping or expanding a
      // character must change both.
      ASSERT_EQ(shown.chars.size(), shown.emphasis.size());
      for (const char32_t c : shown.chars)
        ASSERT_FALSE(c < 0x20 || (c >= 0x7F && c <= 0x9F)) << round << " " << static_cast<int>(c);
    }
  }
}

}  // namespace
}  // namespace quire::text
