// The encoding of a text told from its first 64 KB.
#include "codec/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quire {
namespace {

TEST(PrefixEncoding, IsUtf8WhenThePrefixIsElseCodePage437) {
  const std::string ascii(100, 'a');
  // The two bytes of é straddle the limit: 0xC3 is the last byte looked at and 0xA9 lies just past
  // it. The cut must not count as a fault, even though the text is passed as whole.
  const std::string cut = std::string(kEncodingPrefixBytes - 1, 'a') + "\xC3\xA9";
  const std::string badLate = std::string(kEncodingPrefixBytes, 'a') + "\xFF";
  struct Case {
    const char* name;
    std::string prefix;
    // Tells whether the text ends with these bytes. If it does, an unfinished sequence at the end
    // is a fault and means code page 437; if more follows, the rest could complete it and UTF-8
    // stands.
    bool whole;
    TextEncoding encoding;
    // The length of the byte order mark, 3 or 0. A mark settles the encoding by itself: the 0x82
    // after it would otherwise make the text code page 437.
    size_t mark;
  };
  const Case cases[] = {
      {"empty", "", true, TextEncoding::Utf8, 0},
      {"ASCII", ascii, true, TextEncoding::Utf8, 0},
      {"UTF-8 letters", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, TextEncoding::Utf8, 0},
      {"a byte of code page 437", "caf\x82", true, TextEncoding::Cp437, 0},
      {"an overlong form", "\xC0\xAF", true, TextEncoding::Cp437, 0},
      {"a surrogate", "\xED\xA0\x80", true, TextEncoding::Cp437, 0},
      {"a sequence cut at the end of a whole text", "caf\xC3", true, TextEncoding::Cp437, 0},
      {"a sequence cut where more follows", "caf\xE2\x82", false, TextEncoding::Utf8, 0},
      {"a broken sequence where more follows", "caf\xE2x", false, TextEncoding::Cp437, 0},
      {"a sequence cut at 64 KB", cut, true, TextEncoding::Utf8, 0},
      {"a fault past 64 KB is not looked at", badLate, true, TextEncoding::Utf8, 0},
      {"a byte order mark",
       "\xEF\xBB\xBF"
       "caf\x82",
       true, TextEncoding::Utf8, 3},
  };
  for (const Case& c : cases) {
    const EncodingChoice choice = ChooseTextEncoding(c.prefix, c.whole);
    EXPECT_EQ(choice.encoding, c.encoding) << c.name;
    EXPECT_EQ(choice.markBytes, c.mark) << c.name;
  }
}

}  // namespace
}  // namespace quire
