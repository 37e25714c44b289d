// Word of a followed file's changes: inotify where it can be had, a one-second timeout otherwise.
#include "platform/file_watch.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace quire {
namespace {

// Waits for the watch's descriptor; the limit only keeps a broken watch from hanging the test.
bool Signalled(const FileWatch& watch) {
  // poll returns the number of ready descriptors, so only 1 counts as a signal. A timeout gives 0
  // after ten seconds and an error gives -1.
  pollfd p{watch.Fd(), POLLIN, 0};
  return ::poll(&p, 1, 10000) == 1;
}

TEST(FileWatch, WritesTruncationAndReplacementAreSignalled) {
  testing::TempDir dir;
  const std::string path = dir.File("log.txt", "one\n");
  FileWatch watch(path);
  ASSERT_EQ(watch.Watching(), FileWatch::Kind::Inotify);
  EXPECT_EQ(watch.TimeoutMs(), -1);
  EXPECT_FALSE(watch.TakeEvents()) << "nothing yet";

  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the poll begins.
  std::ofstream(path, std::ios::app) << "two\n";
  ASSERT_TRUE(Signalled(watch));
  EXPECT_TRUE(watch.TakeEvents());

  std::filesystem::resize_file(path, 0);
  ASSERT_TRUE(Signalled(watch));
  EXPECT_TRUE(watch.TakeEvents());

  std::filesystem::rename(dir.File("new.txt", "new\n"), path);
  ASSERT_TRUE(Signalled(watch));
  EXPECT_TRUE(watch.TakeEvents());
  // The rename put another inode under the name, so the watch is renewed before the append that
  // has to be signalled.
  watch.Rewatch();
  std::ofstream(path, std::ios::app) << "more\n";
  ASSERT_TRUE(Signalled(watch));
  EXPECT_TRUE(watch.TakeEvents()) << "the file now under the name is watched";
}

TEST(FileWatch, OtherFilesOfTheDirectoryAreNotTheFilesEvents) {
  testing::TempDir dir;
  FileWatch watch(dir.File("log.txt", "one\n"));
  dir.File("other.txt", "x");
  // A neighbour's event wakes the poll too, so readiness alone does not mean the file changed;
  // TakeEvents has to tell.
  ASSERT_TRUE(Signalled(watch));
  EXPECT_FALSE(watch.TakeEvents());
}

TEST(FileWatch, WithoutInotifyATimerTakesItsPlace) {
  testing::TempDir dir;
  FileWatch missing(dir.Path("no/such/file"));
  FileWatch timer(dir.File("log.txt"), FileWatch::Kind::Timer);
  // An unreachable path and an explicit request must both end in the same timer behaviour.
  for (FileWatch* watch : {&missing, &timer}) {
    EXPECT_EQ(watch->Watching(), FileWatch::Kind::Timer);
    EXPECT_EQ(watch->Fd(), -1);
    EXPECT_EQ(watch->TimeoutMs(), 1000);
    EXPECT_TRUE(watch->TakeEvents()) << "the time to look";
  }
}

}  // namespace
}  // namespace quire
