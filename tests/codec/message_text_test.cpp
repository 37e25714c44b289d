/*
 * Runs strings through ShownInMessage and compares the results: printable UTF-8 passes unchanged,
 * ASCII control bytes and bytes of malformed sequences become \xHH one by one, and well-formed but
 * unprintable code points become U+ and their number.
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
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x9b"
  // joined to "c1" would be read as one number.
  for (Case c : {
           Case{"plain text, é and ─", "plain text, é and ─"},
           Case{"@foo\x1b[31mX\rY", "@foo\\x1B[31mX\\x0DY"},
           Case{"tab\there\x7f", "tab\\x09here\\x7F"},
           Case{"\xc2\x9b"
                "c1",
                "U+009Bc1"},
           Case{"line\xe2\x80\xa8sep", "lineU+2028sep"},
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
