/*
 * Checks how text is made fit to show in a message: printable UTF-8 passes unchanged, and the rest
 * is spelled out in ASCII. ASCII controls and bytes that are not valid UTF-8 become \x and two hex
 * digits, byte by byte, while valid sequences for C1 controls, line separators and direction marks
 * become U+ and their code point.
 */
#include "codec/message_text.h"

#include <gtest/gtest.h>

namespace quire {
namespace {

TEST(ShownInMessage, KeepsPrintableTextAndEscapesEverythingThatCouldDriveATerminal) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // Code points just outside the escaped ranges, such as U+2065 and U+206A around U+2066 to
  // U+2069, must pass unchanged, which pins both ends.
  for (Case c : {
           Case{"plain text, é and ─", "plain text, é and ─"},
           Case{"@foo\x1b[31mX\rY", "@foo\\x1B[31mX\\x0DY"},
           Case{"tab\there\x7f", "tab\\x09here\\x7F"},
           Case{"\xc2\x9b"
                "c1",
                "U+009Bc1"},
           Case{"line\xe2\x80\xa8sep", "lineU+2028sep"},
           Case{"report\u202etxt.exe", "reportU+202Etxt.exe"},
           Case{"\u202a\u202b\u202c\u202d", "U+202AU+202BU+202CU+202D"},
           Case{"\u2066\u2067\u2068\u2069", "U+2066U+2067U+2068U+2069"},
           Case{"marks \u200e\u200f\u061c", "marks U+200EU+200FU+061C"},
           Case{"next to them \u2065\u206a\u200d\u061b\u202f\u2029",
                "next to them \u2065\u206a\u200d\u061b\u202fU+2029"},
           Case{"overlong \xc1\x81 \xe0\x80\xaf \xc0\x80",
                "overlong \\xC1\\x81 \\xE0\\x80\\xAF \\xC0\\x80"},
           Case{"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
           Case{"past \xf4\x90\x80\x80", "past \\xF4\\x90\\x80\\x80"},
           Case{"cut \xe2\x94", "cut \\xE2\\x94"},
           Case{"cp437 \xc9\xcd\xc9", "cp437 \\xC9\\xCD\\xC9"},
           Case{"emoji \xf0\x9f\x93\x96", "emoji \xf0\x9f\x93\x96"},
       }) {
    EXPECT_EQ(ShownInMessage(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace quire
