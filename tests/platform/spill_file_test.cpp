// The unlinked temporary file that holds input past what memory holds.
#include "platform/spill_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

namespace quire {
namespace {

// Asks for length bytes and cuts the string to the count ReadAt returns, so a read that runs past
// the end comes back short instead of padded with zeros.
std::string Read(const SpillFile& file, uint64_t offset, size_t length) {
  std::string bytes(length, '\0');
  bytes.resize(file.ReadAt(offset, bytes));
  return bytes;
}

TEST(SpillFile, AppendsAndReadsBackLeavingNoNameBehind) {
  testing::TempDir dir;
  int error = 0;
  const auto file = SpillFile::Create(dir.Root(), error);
  ASSERT_TRUE(file) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir.Root())) << "unlinked from the start";
  EXPECT_EQ(file->Append(std::string_view("hello ")).bytes, 6u);
  EXPECT_EQ(file->Append(std::string_view("world")).error, 0);
  EXPECT_EQ(file->Size(), 11u);
  EXPECT_EQ(Read(*file, 0, 100), "hello world");
  EXPECT_EQ(Read(*file, 6, 3), "wor");
  // Offset 11 equals the size, so the count is 0 and the string comes back empty.
  EXPECT_EQ(Read(*file, 11, 3), "");
}

TEST(SpillFile, ADirectoryThatCannotHoldOneSaysWhy) {
  testing::TempDir dir;
  int error = 0;
  EXPECT_FALSE(SpillFile::Create(dir.Path("missing"), error));
  EXPECT_EQ(error, ENOENT);
}

TEST(SpillFile, TheDirectoryIsTmpdirElseTmp) {
  const char* old = std::getenv("TMPDIR");
  // Copied before setenv, which may invalidate the text old points to; after that, old only tells
  // whether the variable was set.
  const std::string kept = old != nullptr ? old : "";
  ::setenv("TMPDIR", "/some/where", 1);
  EXPECT_EQ(TemporaryDirectoryFromEnvironment(), "/some/where");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TemporaryDirectoryFromEnvironment(), "/tmp");
  // If TMPDIR was not set before, the unsetenv above has already restored that state.
  if (old != nullptr) ::setenv("TMPDIR", kept.c_str(), 1);
}

}  // namespace
}  // namespace quire
