// The sparse line index: lines as wc -l counts them (with a last line without newline), found
// from the checkpoint before them, through long lines, counted in slices and as a pipe grows.
#include "text/line_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/memory_source.h"

namespace quire::text {
namespace {

using testing::MemorySource;

// The lines of a text by a plain split at newlines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  // A text that ends in a newline leaves from equal to the size here, so no empty last line is
  // added: "one\n" gives one line, "one\ntwo" gives two and an empty text none.
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// Every line's offset and bytes, and the line of every offset, as a split gives them.
void ExpectLinesOf(LineIndex& index, const std::string& text, const std::string& name) {
  const std::vector<std::string> lines = SplitLines(text);
  // A failed ASSERT leaves this helper but not the test that called it. The count comes first
  // because the loop below asks the index for every line of the split.
  ASSERT_EQ(index.LineCount(), lines.size()) << name;
  uint64_t offset = 0;
  for (uint32_t n = 1; n <= lines.size(); ++n) {
    ASSERT_EQ(index.LineOffset(n), offset) << name << " line " << n;
    ASSERT_EQ(index.LineBytes(n, 0, SIZE_MAX), lines[n - 1]) << name << " line " << n;
    for (uint64_t at = offset; at <= offset + lines[n - 1].size() && at < text.size(); ++at)
      ASSERT_EQ(index.LineOf(at), n) << name << " offset " << at;
    offset += lines[n - 1].size() + 1;
  }
  // Lines are numbered from 1, so both 0 and the number after the last line must give no offset.
  EXPECT_FALSE(index.LineOffset(static_cast<uint32_t>(lines.size()) + 1)) << name;
  EXPECT_FALSE(index.LineOffset(0)) << name;
}

TEST(LineIndex, LinesAreThoseOfWcWithALastLineWithoutNewline) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t lines;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"one line", "one\n", 1},
      {"no final newline", "one\ntwo", 2},
      {"empty lines", "\n\n\n", 3},
      {"CR LF: the CR stays with the line's bytes", "a\r\nb\r\n", 2},
      {"a form feed does not end a line", "page one\fpage two\n", 1},
      {"a lone CR does not end a line", "a\rb\n", 1},
  };
  for (const Case& c : cases) {
    MemorySource source(c.text);
    LineIndex index(source);
    // The index has to be driven to the end before it is questioned, since its answers cover just
    // what IndexTo has read. An empty text reaches its end too, with 0 lines.
    EXPECT_TRUE(index.IndexTo(LineIndex::Goal::End()).reached) << c.name;
    EXPECT_TRUE(index.Final()) << c.name;
    EXPECT_EQ(index.LineCount(), c.lines) << c.name;
    ExpectLinesOf(index, c.text, c.name);
  }
}

// Small checkpoint spacings and views put checkpoints and block ends on every kind of place.
TEST(LineIndex, FindsEveryLineFromItsCheckpointWhereverBlocksEnd) {
  std::mt19937 random(3);
  std::string text;
  for (int i = 0; i < 400; ++i) {
    // Lengths run from 0 to 39, so empty lines occur among the others. The seed is fixed, which
    // makes a failing offset the same on the next run.
    text += std::string(random() % 40, static_cast<char>('a' + i % 26));
    text += '\n';
  }
  // With 400 lines, a spacing of 1 puts a checkpoint at every line, while 256 leaves long
  // stretches that must be counted through from the checkpoint before.
  for (const uint32_t every : {1u, 2u, 7u, 256u}) {
    for (const size_t scratch : {1u, 13u, 4096u}) {
      for (const bool finalNewline : {true, false}) {
        const std::string t = finalNewline ? text : text + "tail";
        // Views of 37 bytes end at offsets 37, 74 and so on, out of step with the scratch sizes of
        // 1, 13 and 4096, so a line is often split across reads.
        MemorySource source(t, 37);
        LineIndex index(source, {every, scratch, LineIndex::kMaxLines});
        index.IndexTo(LineIndex::Goal::End());
        ExpectLinesOf(index, t,
                      std::to_string(every) + "/" + std::to_string(scratch) + "/" +
                          std::to_string(finalNewline));
      }
    }
  }
}

TEST(LineIndex, LongLinesAreFoundWithoutReadingThroughThem) {
  const std::string huge(3 * LineIndex::kLongLineBytes + 5, 'h');
  const std::string justLong(LineIndex::kLongLineBytes, 'j');
  const std::string justShort(LineIndex::kLongLineBytes - 1, 's');
  const std::string last(40 * LineIndex::kLongLineBytes, 'l');
  const std::string text =
      "a\n" + huge + "\nb\n" + justLong + "\n" + justShort + "\n" + huge + "\nc\n" + last;
  MemorySource source(text, LineIndex::kLongLineBytes);
  LineIndex index(source);
  index.IndexTo(LineIndex::Goal::End());
  ASSERT_EQ(index.LineCount(), 8u);
  // All eight lines lie behind the first checkpoint: each is reached from the text's start.
  source.views = 0;
  const auto extent = index.LineExtent(2);
  ASSERT_TRUE(extent);
  EXPECT_EQ(extent->offset, 2u);
  EXPECT_EQ(extent->length, huge.size());
  EXPECT_EQ(index.LineExtent(6)->length, huge.size());
  EXPECT_EQ(index.LineExtent(8)->length, last.size()) << "the last line, without newline";
  EXPECT_EQ(index.LineOffset(8), text.size() - last.size());
  EXPECT_EQ(index.LineOf(text.size() - 1), 8u);
  EXPECT_EQ(index.LineOf(text.size() - last.size() - 2), 7u);
  EXPECT_EQ(index.LineOf(5000), 2u);
  // A view holds at most kLongLineBytes here, so walking through the last line by views would take
  // at least 40 of them. The counter was set to 0 after indexing, so the bound covers the lookups
  // alone.
  EXPECT_LT(source.views, 20u) << "no long line read through";
  EXPECT_EQ(index.LineExtent(4)->length, justLong.size());
  EXPECT_EQ(index.LineExtent(5)->length, justShort.size());
  EXPECT_EQ(index.LineBytes(7), "c");
  EXPECT_EQ(index.LineBytes(6, 10, 3), "hhh") << "a piece of a long line";
  ExpectLinesOf(index, text, "long lines");
}

TEST(LineIndex, CountsInSlicesWithinItsBudget) {
  std::string text;
  for (int i = 1; i <= 10000; ++i)
    text += "line " + std::to_string(i) + "\n";
  MemorySource source(text);
  LineIndex index(source, {256, 1000, LineIndex::kMaxLines});
  LineIndex::Progress progress = index.IndexTo(LineIndex::Goal::Line(10), {2500});
  EXPECT_TRUE(progress.reached);
  EXPECT_EQ(progress.bytesRead, 1000u) << "one block was enough";
  EXPECT_EQ(index.LineBytes(10), "line 10");
  progress = index.IndexTo(LineIndex::Goal::End(), {2500});
  EXPECT_FALSE(progress.reached);
  // The budget is kept to the byte, though 2500 is not a whole number of blocks. Added to the
  // first 1000 it gives the 3500 indexed bytes below.
  EXPECT_EQ(progress.bytesRead, 2500u);
  EXPECT_EQ(index.IndexedBytes(), 3500u);
  EXPECT_FALSE(index.Final());
  const uint32_t counted = index.LineCount();
  EXPECT_EQ(index.LineOf(3499), counted) << "the line begun last";
  int asked = 0;
  // This answers true at the first asking. One block is still read before that, so a step makes
  // progress even when a key is already waiting.
  const auto keyWaiting = [&asked] { return ++asked > 0; };
  progress = index.IndexTo(LineIndex::Goal::Byte(50000), {UINT64_MAX, keyWaiting});
  EXPECT_EQ(progress.bytesRead, 1000u) << "the test asked between blocks ended the step";
  EXPECT_EQ(asked, 1);
  progress = index.IndexTo(LineIndex::Goal::Byte(50000));
  EXPECT_TRUE(progress.reached);
  EXPECT_GE(index.IndexedBytes(), 50000u);
  // Indexing goes on from byte 4500 in whole blocks, so it may pass the goal, but by less than one
  // block.
  EXPECT_LT(index.IndexedBytes(), 51000u);
  index.IndexTo(LineIndex::Goal::End());
  EXPECT_TRUE(index.Final());
  EXPECT_EQ(index.LineCount(), 10000u);
  EXPECT_EQ(index.PercentAt(0), 0);
  // The text has 98894 bytes, and a quarter of it is cut to 24723, or 24.9995 percent. A division
  // that drops the fraction would give 24 here.
  EXPECT_EQ(index.PercentAt(text.size() / 4), 25);
  EXPECT_EQ(index.PercentAt(text.size() / 2), 50);
  EXPECT_EQ(index.PercentAt(text.size()), 100);
}

TEST(LineIndex, FollowsATextThatGrows) {
  MemorySource source("one\ntw", 4096, false);
  LineIndex index(source);
  LineIndex::Progress progress = index.IndexTo(LineIndex::Goal::End());
  // Everything present has been read, yet the end is not reached while the source is incomplete:
  // starved tells waiting for more bytes apart from a spent budget.
  EXPECT_FALSE(progress.reached);
  EXPECT_TRUE(progress.starved);
  EXPECT_EQ(index.LineCount(), 2u) << "the line that has begun to arrive";
  EXPECT_EQ(index.LineBytes(2), "tw");
  source.Append("o\nthree");
  EXPECT_FALSE(index.Final());
  index.IndexTo(LineIndex::Goal::End());
  EXPECT_EQ(index.LineCount(), 3u);
  EXPECT_EQ(index.LineBytes(2), "two");
  source.End();
  // No IndexTo is needed in between: all the bytes were indexed already, and End changes just
  // whether the source is complete.
  EXPECT_TRUE(index.Final());
  EXPECT_EQ(index.LineBytes(3), "three");
  index.Reset();
  EXPECT_EQ(index.LineCount(), 0u);
  index.IndexTo(LineIndex::Goal::End());
  ExpectLinesOf(index, source.Bytes(), "counted again");
}

TEST(LineIndex, StopsCountingAtTheLineLimit) {
  MemorySource source("1\n2\n3\n4\n5\n");
  LineIndex index(source, {2, 3, 3});
  index.IndexTo(LineIndex::Goal::End());
  EXPECT_TRUE(index.Final());
  EXPECT_TRUE(index.LineLimitReached());
  EXPECT_EQ(index.LineCount(), 3u);
  EXPECT_EQ(index.LineBytes(3), "3");
  EXPECT_FALSE(index.LineOffset(4));
}

// A gigabyte of 60-byte lines: 17.9 million lines in an index of well under 2 MB.
TEST(LineIndex, TheIndexOfAGigabyteStaysSmall) {
  testing::RepeatedSource source(std::string(59, 'x') + "\n", uint64_t{1} << 30);
  LineIndex index(source);
  index.IndexTo(LineIndex::Goal::End());
  ASSERT_TRUE(index.Final());
  // This rounds up: 17895697 whole lines take 1073741820 bytes, and the 4 left over are a last
  // line without newline.
  EXPECT_EQ(index.LineCount(), ((uint64_t{1} << 30) + 59) / 60);
  EXPECT_LT(index.MemoryBytes(), size_t{2} << 20);
  EXPECT_EQ(index.LineOffset(17000001), uint64_t{17000000} * 60);
  // Line n starts at (n - 1) * 60, and byte 59 of a line is its newline, which still belongs to
  // it.
  EXPECT_EQ(index.LineOf(uint64_t{17000000} * 60 + 59), 17000001u);
}

}  // namespace
}  // namespace quire::text
