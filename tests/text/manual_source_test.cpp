/*
 * Checks how the head of a text is judged to be manual page source or not. A heading request, .TH
 * or .Dd, decides for it when only comments, blank lines, other requests or macro definitions come
 * before it. An ordinary text line ahead of the heading decides against, as does a head with no
 * heading in it. Each case is a whole text passed to one call, so the cases share no state and
 * their order is free.
 */
#include "text/manual_source.h"

#include <gtest/gtest.h>

#include <string>

namespace quire {
namespace {

TEST(IsManualPageSource, FindsTheHeadingRequestPastCommentsAndOtherRequests) {
  struct Case {
    const char* name;
    std::string text;
    bool manual;
  };
  // Blank lines fill all but the last 20 bytes of the head. The 8 bytes of ".TH X 1\n" then end 12
  // bytes before its limit, while 30 more newlines start the same request 10 bytes beyond it.
  const std::string preamble(kManualHeadLength - 20, '\n');
  for (const Case& c : {
           Case{"man", ".TH LS 1 \"March 2023\" \"GNU coreutils 9.1\"\n.SH NAME\n", true},
           Case{"mdoc", ".Dd December 24, 2026\n.Dt QUIRE 1\n.Os\n", true},
           Case{"after comments", ".\\\" Copyright 2023\n.\\\"\n.TH X 1\n", true},
           Case{"after a preprocessor line", "'\\\" t\n.TH TCLSH 1\n", true},
           Case{"blanks after the dot", ".  TH X 7\n", true},
           Case{"after empty requests", ".\\\" generated\n.\n.\n.TH TAGS 5\n", true},
           Case{"alone on its line", ".TH", true},
           Case{"CR LF", ".\\\" c\r\n.TH X 1\r\n", true},
           Case{"after macro definitions and conditions",
                ".\\\" generated\n.de Sp\n.if t .sp .5v\n..\n.de IX\n\\\\$1 \\\\$2\n..\n"
                ".if n \\{\\\n.ds C` \"\"\n.\\}\n\n.TH PERLTOC 1\n",
                true},
           Case{"after a comment without a dot", "\\\"copied from zmore.1\n.TH BZDIFF 1\n", true},
           Case{"near the end of the head", preamble + ".TH X 1\n", true},
           Case{"past the head", preamble + std::string(30, '\n') + ".TH X 1\n", false},
           Case{"a text line first", "NAME\n.TH X 1\n", false},
           Case{"blank lines, then a text line", "\n\nNAME\n.TH X 1\n", false},
           Case{"a formatted page", "LS(1)          User Commands          LS(1)\n", false},
           Case{"another macro", ".THX 1\n", false},
           Case{"only comments", ".\\\" a\n.\\\" b\n", false},
           Case{"a redirect", ".so man1/other.1\n", false},
           Case{"empty", "", false},
           Case{"Markdown", "# Title\n\n.TH in a paragraph\n", false},
       }) {
    EXPECT_EQ(IsManualPageSource(c.text), c.manual) << c.name;
  }
}

}  // namespace
}  // namespace quire
