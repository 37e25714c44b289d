// A file read at offsets without mapping it, and the facts that tell a followed file's changes.
#include "platform/pread_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quire {
namespace {

std::string Read(const PreadFile& file, uint64_t offset, size_t length) {
  std::string bytes(length, '\0');
  // ReadAt fills the string and returns how many bytes it got; cutting to that count drops the
  // unused zeros, so a short read shows as a shorter string.
  bytes.resize(file.ReadAt(offset, bytes));
  return bytes;
}

TEST(PreadFile, ReadsAtOffsetsUpToTheEnd) {
  testing::TempDir dir;
  const PreadFile file(dir.File("t.txt", "0123456789"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(Read(file, 0, 4), "0123");
  EXPECT_EQ(Read(file, 7, 10), "789") << "a read past the end gives what there is";
  // An offset past the end is no error, just nothing to read.
  EXPECT_EQ(Read(file, 20, 4), "");
  ASSERT_TRUE(file.Identity());
  EXPECT_EQ(file.Identity()->size, 10u);
  EXPECT_TRUE(file.Identity()->regular);
}

TEST(PreadFile, AFileCutShortUnderTheReaderGivesFewerBytesNotASignal) {
  testing::TempDir dir;
  const std::string path = dir.File("t.txt", std::string(100000, 'x'));
  const PreadFile file(path);
  // With a mapping, touching pages past the new end would raise SIGBUS; reading at an offset
  // simply stops after ten bytes.
  std::filesystem::resize_file(path, 10);
  EXPECT_EQ(Read(file, 0, 100000).size(), 10u);
  EXPECT_EQ(Read(file, 50000, 10), "");
  // The size is that of the file now, not the 100000 bytes it had when opened.
  EXPECT_EQ(file.Identity()->size, 10u);
}

TEST(PreadFile, AMissingFileIsNotOpenAndSaysWhy) {
  testing::TempDir dir;
  const PreadFile file(dir.Path("none"));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Error(), ENOENT);
  EXPECT_FALSE(file.Identity());
  EXPECT_EQ(Read(file, 0, 4), "");
  EXPECT_FALSE(IdentityOfPath(dir.Path("none")));
}

TEST(PreadFile, AReplacedFileIsToldByItsIdentityAndReopened) {
  testing::TempDir dir;
  const std::string path = dir.File("t.txt", "old");
  PreadFile file(path);
  // Copied out before the rename, to compare with what the path leads to afterwards.
  const FileIdentity before = *file.Identity();
  EXPECT_TRUE(IdentityOfPath(path)->SameFile(before));
  std::filesystem::rename(dir.File("new.txt", "newer"), path);
  EXPECT_FALSE(IdentityOfPath(path)->SameFile(before));
  EXPECT_EQ(Read(file, 0, 10), "old") << "the open file is the old one until reopened";
  ASSERT_TRUE(file.Reopen(path));
  EXPECT_EQ(Read(file, 0, 10), "newer");
  // A failed open must not cost the reader the file already held, so the old descriptor has to
  // stay in use.
  EXPECT_FALSE(file.Reopen(dir.Path("none")));
  EXPECT_EQ(Read(file, 0, 10), "newer") << "a failed reopen keeps the file";
}

}  // namespace
}  // namespace quire
