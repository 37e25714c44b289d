// The one decision of how a text is read: UTF-8 when the whole text is, else code page 437; on
// the first part of a longer text, a sequence that its end cuts off is no fault while the rest
// could still complete it.
#include "codec/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace quire {
namespace {

constexpr size_t kNone = std::string_view::npos;

TEST(TextEncoding, TheFirstByteThatIsNotUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
    bool prefix;
    size_t fault;
  };
  for (const Case& c : {
           Case{"empty", "", false, kNone},
           Case{"ASCII with controls", "a\tb\r\n\x1B[1m\x7F", false, kNone},
           Case{"UTF-8 of every length", "caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x98\x80", false, kNone},
           Case{"a code page 437 byte", "caf\x82 ok", false, 3},
           Case{"a lone continuation byte", "ab\x80", false, 2},
           Case{"overlong", "a\xC0\x80", false, 1},
           Case{"a surrogate", "ab\xED\xA0\x80", false, 2},
           Case{"past U+10FFFF", "\xF4\x90\x80\x80", false, 0},
           Case{"a missing continuation", "ab\xE2\x41\x82", false, 2},
           Case{"cut off at the end of a whole text", "ab\xE2\x82", false, 2},
           Case{"cut off at the end of a prefix", "ab\xE2\x82", true, kNone},
           Case{"a lead byte alone at the end of a prefix", "ab\xF0", true, kNone},
           Case{"a prefix's fault before its end", "\x82 ab\xE2", true, 0},
           Case{"no completion: overlong", "ab\xE0\x80", true, 2},
           Case{"no completion: a surrogate", "ab\xED\xA0", true, 2},
           Case{"no completion: past U+10FFFF", "ab\xF4\x90", true, 2},
           Case{"no completion: not a continuation", "ab\xE2\x41", true, 2},
           Case{"a completion in range", "ab\xF0\x90\x80", true, kNone},
           Case{"a lone continuation at the end of a prefix", "ab\x82", true, 2},
           Case{"a byte that begins nothing at the end of a prefix", "ab\xF5", true, 2},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FirstNonUtf8(c.bytes, c.prefix), c.fault);
    EXPECT_EQ(EncodingOf(c.bytes, c.prefix),
              c.fault == kNone ? TextEncoding::Utf8 : TextEncoding::Cp437);
  }
}

}  // namespace
}  // namespace quire
