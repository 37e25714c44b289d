// Reading the first lines of a text file: line ends, the 255-character cut, UTF-8 and code page
// 437 files, and files that are huge, binary or not files at all.
#include "platform/text_reader.h"

#include <gtest/gtest.h>

#include "support/help_files.h"

namespace quire::testing {
namespace {

using Lines = std::vector<std::string>;

TEST(TextReader, LineEndsAndTheLastLine) {
  HelpFiles files;
  struct Case {
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"\n\r\n", {"", ""}},
      {"a\rb\n", {"a\rb"}},
      {"", {}},
      {"shown\x1Ahidden\nhidden\n", {"shown"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadTextLines(files.Write("t.doc", c.bytes), 10), c.lines) << c.bytes;
  }
}

TEST(TextReader, StopsAfterTheLinesAskedFor) {
  HelpFiles files;
  EXPECT_EQ(ReadTextLines(files.Write("t.doc", "1\n2\n3\n4\n"), 2), (Lines{"1", "2"}));
  EXPECT_EQ(ReadTextLines(files.Write("t.doc", "1\n"), 0), Lines{});
}

TEST(TextReader, LongLinesAreCutAndTheRestSkipped) {
  HelpFiles files;
  const std::string longLine = std::string(254, 'a') + "bcdef";
  const auto lines = ReadTextLines(files.Write("t.doc", longLine + "\nnext\n"), 5);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (Lines{std::string(254, 'a') + "b", "next"}));
}

TEST(TextReader, Utf8BecomesCodePage437) {
  HelpFiles files;
  // é, box drawing, a smiley, the euro sign (not in code page 437), and a byte order mark.
  const auto lines =
      ReadTextLines(files.Write("t.doc",
                                "\xEF\xBB\xBF"
                                "caf\xC3\xA9\n\xE2\x94\x8C\xE2\x94\x80\t\xE2\x98\xBA\n"
                                "\xE2\x82\xAC\n"),
                    5);
  EXPECT_EQ(lines, (Lines{"caf\x82", "\xDA\xC4\t\x01", "?"}));
}

TEST(TextReader, CodePage437StaysAsItIs) {
  HelpFiles files;
  // 82h alone is no UTF-8, so the whole file is taken as code page 437, valid pairs included.
  EXPECT_EQ(ReadTextLines(files.Write("t.doc", "caf\x82\n\xC3\xA9\n"), 5),
            (Lines{"caf\x82", "\xC3\xA9"}));
}

TEST(TextReader, Utf8CutInsideACharacterStillDecodes) {
  HelpFiles files;
  std::string line;
  for (int i = 0; i < 300; ++i)
    line += "\xC3\xA9";
  const auto lines = ReadTextLines(files.Write("t.doc", line + "\nok\n"), 5);
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (Lines{std::string(255, '\x82'), "ok"}));
}

TEST(TextReader, HugeBinaryFileIsHarmless) {
  HelpFiles files;
  std::string bytes(3 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 7919) % 251 + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == 0x1A) bytes[i] = 'x';
  }
  const auto lines = ReadTextLines(files.Write("t.doc", bytes), 21);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 1u);
  EXPECT_EQ((*lines)[0].size(), 255u);
}

TEST(TextReader, WhatCannotBeReadGivesNothing) {
  HelpFiles files;
  EXPECT_FALSE(ReadTextLines(files.PathOf("missing.doc"), 5));
  EXPECT_FALSE(ReadTextLines(files.PathOf(""), 5)) << "a directory";
}

}  // namespace
}  // namespace quire::testing
