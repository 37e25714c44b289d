// Cutting a text into lines: the line ends, the last line, pieces that split a line end, and the
// limits of the text reader (lines wanted, bytes kept of a line, a DOS end of file).
#include "codec/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

using Lines = std::vector<std::string>;

// Keeps the bytes of each line and drops its cut flag, so results compare as plain strings; the
// limits test gathers the flags itself.
Lines Texts(const std::vector<LineSplitter::Line>& lines) {
  Lines texts;
  for (const LineSplitter::Line& line : lines)
    texts.push_back(line.bytes);
  return texts;
}

TEST(TextLines, LineEndsAndTheLastLine) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // A CR goes with the line end when an LF or the end of the text follows: "last\r" gives "last",
  // but "a\rb\n" keeps its CR. 1Ah is an ordinary byte under the default limits. Its literal is
  // split because the "e" after \x1A would be read as another hex digit.
  for (const Case& c : {
           Case{"", {}},
           Case{"one", {"one"}},
           Case{"one\ntwo\n", {"one", "two"}},
           Case{"one\r\ntwo", {"one", "two"}},
           Case{"\n\r\n", {"", ""}},
           Case{"a\rb\n", {"a\rb"}},
           Case{"last\r", {"last"}},
           Case{"no\x1A"
                "end\n",
                {"no\x1A"
                 "end"}},
       }) {
    EXPECT_EQ(Texts(SplitLines(c.text)), c.lines) << testing::PrintToString(c.text);
  }
}

TEST(TextLines, PiecesMayEndAnywhere) {
  LineSplitter splitter({});
  // The CR in "c\r" can be judged only when the next piece brings its "\n"; that "\n" must neither
  // leave the CR in "abc" nor add an empty line.
  for (const char* piece : {"ab", "c\r", "\n", "", "de\r", "\nf"})
    EXPECT_TRUE(splitter.Take(piece)) << piece;
  splitter.Finish();
  EXPECT_EQ(Texts(splitter.Lines()), (Lines{"abc", "de", "f"}));
  EXPECT_FALSE(splitter.Take("more\n")) << "the text has ended";
  EXPECT_EQ(splitter.Lines().size(), 3u);
}

TEST(TextLines, LimitsOfLinesBytesAndADosEnd) {
  struct Case {
    const char* name;
    LineSplitter::Limits limits;
    std::string text;
    Lines lines;
    std::vector<bool> cut;
    bool wantsMore;
  };
  // With three bytes kept, "ab\rcd" gives "ab\r": the CR stays because it does not end the line.
  // "abc\r\n" counts as cut although its three letters were kept. 1Ah ends the text but still
  // completes "b" as a line.
  for (const Case& c : {
           Case{"the lines wanted", {.lines = 2}, "1\n2\n3\n", {"1", "2"}, {false, false}, false},
           Case{"none wanted", {.lines = 0}, "1\n", {}, {}, false},
           Case{"long lines cut",
                {.lineBytes = 3},
                "abcdef\nxyz\n",
                {"abc", "xyz"},
                {true, false},
                true},
           Case{"a cut line keeps its CR", {.lineBytes = 3}, "ab\rcd\n", {"ab\r"}, {true}, true},
           Case{"a line that fills the bytes kept",
                {.lineBytes = 3},
                "abc\r\n",
                {"abc"},
                {true},
                true},
           Case{"a DOS end",
                {.dosEnd = true},
                "a\nb\x1A"
                "c\nd\n",
                {"a", "b"},
                {false, false},
                false},
       }) {
    SCOPED_TRACE(c.name);
    LineSplitter splitter(c.limits);
    EXPECT_EQ(splitter.Take(c.text), c.wantsMore);
    splitter.Finish();
    EXPECT_EQ(Texts(splitter.Lines()), c.lines);
    std::vector<bool> cut;
    for (const LineSplitter::Line& line : splitter.Lines())
      cut.push_back(line.cut);
    EXPECT_EQ(cut, c.cut);
  }
}

}  // namespace
}  // namespace quire
