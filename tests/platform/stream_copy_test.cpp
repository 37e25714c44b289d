// Standard output that is no terminal: the head of a file read without taking from a pipe, files
// and standard input copied there byte for byte, whatever their length, and the failures named.
#include "platform/stream_copy.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace quire {
namespace {

using testing::FileBytes;
using ::testing::HasSubstr;
using testing::TempDir;
using testing::WriteBytes;

// Runs `write` with the descriptor `fd` (standard input or output) open on the file at path,
// and puts the one it had back afterwards.
void WithDescriptorOn(int fd, const std::string& path, int flags,
                      const std::function<void()>& write) {
  std::fflush(stdout);  // what the test program printed stays its own
  const int kept = ::dup(fd);
  const int file = ::open(path.c_str(), flags, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, fd);
  ::close(file);
  try {
    write();
  } catch (...) {
    ::dup2(kept, fd);
    ::close(kept);
    throw;
  }
  ::dup2(kept, fd);
  ::close(kept);
}

// The bytes written to standard output by `write`.
std::string StandardOutputOf(const TempDir& dir, const std::function<void()>& write) {
  WithDescriptorOn(STDOUT_FILENO, dir.Path("stdout"), O_WRONLY | O_CREAT | O_TRUNC, write);
  return FileBytes(dir.Path("stdout"));
}

// Bytes of every value, longer than one piece of the copy.
std::string AllBytes(size_t length) {
  std::string bytes;
  for (size_t i = 0; i < length; ++i)
    bytes += static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(StreamCopy, FilesAndStandardInputArriveByteForByteInTheirOrder) {
  TempDir dir;
  const std::string big = AllBytes(200000);
  WriteBytes(dir.Path("big"), big);
  WriteBytes(dir.Path("small"), "a\r\n\x1b[1mb\n");
  WriteBytes(dir.Path("empty"), "");
  WriteBytes(dir.Path("input"), "from standard input\n");
  const std::string out = StandardOutputOf(dir, [&] {
    CopyToStandardOutput(dir.Path("big"));
    CopyToStandardOutput(dir.Path("empty"));
    WithDescriptorOn(STDIN_FILENO, dir.Path("input"), O_RDONLY, [] { CopyToStandardOutput("-"); });
    CopyToStandardOutput(dir.Path("small"));
  });
  EXPECT_EQ(out, big + "from standard input\n" + "a\r\n\x1b[1mb\n");
}

// A non-blocking standard input (a pipe whose writer has written nothing yet) is waited for.
TEST(StreamCopy, ANonBlockingStandardInputIsWaitedFor) {
  TempDir dir;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  const int kept = ::dup(STDIN_FILENO);
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  std::thread writer([&] {
    EXPECT_EQ(::write(ends[1], "late text\n", 10), 10);
    ::close(ends[1]);
  });
  std::string out;
  EXPECT_NO_THROW(out = StandardOutputOf(dir, [] { CopyToStandardOutput("-"); }));
  writer.join();
  ::dup2(kept, STDIN_FILENO);
  ::close(kept);
  EXPECT_EQ(out, "late text\n");
}

TEST(StreamCopy, WhatCannotBeReadIsNamedWithItsReason) {
  TempDir dir;
  dir.Directory("folder");
  const struct {
    std::string path, message;
  } cases[] = {
      {dir.Path("missing"), dir.Path("missing") + ": No such file or directory"},
      {dir.Path("folder"), dir.Path("folder") + ": Is a directory"},
  };
  for (const auto& c : cases) {
    try {
      CopyToStandardOutput(c.path);
      ADD_FAILURE() << c.path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_THROW(ReadFileHead(dir.Path("missing"), 4), std::runtime_error);
}

TEST(StreamCopy, StandardOutputThatCannotBeWrittenIsAnOutputFailure) {
  TempDir dir;
  WriteBytes(dir.Path("text"), "text\n");
  WriteBytes(dir.Path("read-only"), "");
  WithDescriptorOn(STDOUT_FILENO, dir.Path("read-only"), O_RDONLY, [&] {
    try {
      CopyToStandardOutput(dir.Path("text"));
      ADD_FAILURE() << "written";
    } catch (const OutputFailure& e) {
      EXPECT_THAT(e.what(), HasSubstr("standard output: "));
    }
  });
}

TEST(StreamCopy, TheHeadOfARegularFileOnlyWithItsSize) {
  TempDir dir;
  WriteBytes(dir.Path("file"), "\177ELF and more");
  WriteBytes(dir.Path("short"), "ab");
  const FileHead head = ReadFileHead(dir.Path("file"), 4);
  EXPECT_TRUE(head.regular);
  EXPECT_EQ(head.size, 13u);
  EXPECT_EQ(std::string(head.bytes.begin(), head.bytes.end()), "\177ELF");
  const FileHead shorter = ReadFileHead(dir.Path("short"), 4);
  EXPECT_EQ(std::string(shorter.bytes.begin(), shorter.bytes.end()), "ab");
  const FileHead device = ReadFileHead("/dev/zero", 4);
  EXPECT_FALSE(device.regular);
  EXPECT_TRUE(device.bytes.empty()) << "nothing taken from a device or a pipe";
}

TEST(StreamCopy, StandardOutputTextIsInTheConventionAndLeavesStandardOutputOpen) {
  for (const TextConvention convention : {TextConvention::Unix, TextConvention::Dos}) {
    TempDir dir;
    const std::string out = StandardOutputOf(dir, [&] {
      std::unique_ptr<TextFile> text = StandardOutputText(convention);
      ASSERT_NE(text, nullptr);
      EXPECT_TRUE(text->Write("\xda\xc4 a") && text->WriteLineEnd() && text->Close());
      EXPECT_EQ(::write(STDOUT_FILENO, "!", 1), 1) << "still open";
    });
    EXPECT_EQ(out, convention == TextConvention::Unix ? "\u250c\u2500 a\n!" : "\xda\xc4 a\r\n!");
  }
}

}  // namespace
}  // namespace quire
