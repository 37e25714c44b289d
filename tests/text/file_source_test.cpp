// A text file as a byte source: read through a bounded cache or passed through a buffer, and
// followed as it grows, shrinks or is replaced.
#include "text/file_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace quire::text {
namespace {

// Asks for as many bytes as the size last looked at and trims to what was read, so a short read
// shows in the length.
std::string ReadAll(ByteSource& source) {
  std::string bytes(source.Size(), '\0');
  bytes.resize(source.Read(0, bytes));
  return bytes;
}

std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(FileSource, ReadsTheFileThroughACacheOfBoundedSize) {
  testing::TempDir dir;
  const std::string text = Numbered(400000);  // about 4.6 MB
  FileSource source(dir.File("t.txt", text), 8);
  ASSERT_TRUE(source.IsOpen());
  EXPECT_EQ(source.Size(), text.size());
  EXPECT_TRUE(source.Complete());
  EXPECT_EQ(ReadAll(source), text);
  // The text is longer than eight blocks, so reading it all leaves the cache exactly full.
  EXPECT_EQ(source.CachedBytes(), 8 * BlockCache::kBlockBytes);
}

TEST(FileSource, PassingReadsLeaveTheCacheAlone) {
  testing::TempDir dir;
  const std::string text = Numbered(100000);
  FileSource source(dir.File("t.txt", text));
  // The buffer is 10 bytes longer than the text, so the count returned must stop at the file's
  // end.
  std::string bytes(text.size() + 10, '\0');
  EXPECT_EQ(source.ReadPassing(0, bytes), text.size());
  EXPECT_EQ(bytes.substr(0, text.size()), text);
  EXPECT_EQ(source.ReadPassing(text.size(), bytes), 0u);
  EXPECT_EQ(source.CachedBytes(), 0u);
}

TEST(FileSource, AMissingFileIsNotOpen) {
  testing::TempDir dir;
  FileSource source(dir.Path("none"));
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(source.Error(), ENOENT);
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_TRUE(source.View(0).empty());
}

TEST(FileSource, FollowsAFileThatGrowsShrinksAndIsReplaced) {
  testing::TempDir dir;
  const std::string path = dir.File("log.txt", "one\n");
  FileSource source(path);
  EXPECT_EQ(source.View(0), "one\n");
  EXPECT_EQ(source.Refresh(), FileSource::Change::None);

  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the next line looks.
  std::ofstream(path, std::ios::app) << "two\n";
  EXPECT_EQ(source.Size(), 4u) << "the size is the one looked at last";
  EXPECT_EQ(source.Refresh(), FileSource::Change::Grew);
  EXPECT_EQ(ReadAll(source), "one\ntwo\n") << "the block read short at the old end read again";

  // The same file is emptied and written again, ending at 2 bytes against 8 before. The block kept
  // from the old text must not be used for the new.
  std::filesystem::resize_file(path, 0);
  std::ofstream(path, std::ios::app) << "3\n";
  EXPECT_EQ(source.Refresh(), FileSource::Change::Shrank);
  EXPECT_EQ(ReadAll(source), "3\n");

  // Another file takes over the path. It is longer than the old one, yet the change is Replaced
  // and not Grew, so size alone cannot decide.
  std::filesystem::rename(dir.File("new.txt", "rotated\n"), path);
  EXPECT_EQ(source.Refresh(), FileSource::Change::Replaced);
  EXPECT_EQ(ReadAll(source), "rotated\n");
  EXPECT_EQ(source.Refresh(), FileSource::Change::None);
}

TEST(FileSource, AFileCutShortBeforeItIsLookedAtAgainReadsShortWithoutASignal) {
  testing::TempDir dir;
  const std::string path = dir.File("t.txt", Numbered(50000));
  FileSource source(path);
  // The source still holds the old size of about 539 KB, so offset 200000 lies inside what it
  // believes and beyond what is there. Touching such a page of a mapped file would raise SIGBUS;
  // here the read is merely short and the view empty.
  std::filesystem::resize_file(path, 100);
  EXPECT_EQ(ReadAll(source).size(), 100u);
  EXPECT_TRUE(source.View(200000).empty());
  EXPECT_EQ(source.Refresh(), FileSource::Change::Shrank);
  EXPECT_EQ(source.Size(), 100u);
}

}  // namespace
}  // namespace quire::text
