/*
 * These tests run the swap storage against real memory, files and child processes. The first ones
 * check each part alone: the settings read from environment variables, the page store kept in
 * memory, the choice of directory and the disk that creates swap files. The fixture at the end
 * joins them in a SwapExec, which moves a patterned region out, runs a shell script and must bring
 * the region back unchanged. A runner derived from the real one lists the swap files just before
 * the child starts, which shows which storage was used.
 */
#include "platform/swap_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "launcher/swap_exec.h"
#include "launcher_fakes.h"

namespace quire {
namespace {

using testing::TempDir;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null value removes the variable. The old value is copied into a string first, because setenv
  // may invalidate the pointer that getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Objects in nested scopes are destroyed in reverse order, so an inner one gives back the value
  // the outer one had set.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StoreSettings, FollowTheEnvironment) {
  {
    // Both variables are cleared so that the defaults are tested whatever the caller's environment
    // holds.
    ScopedEnv ems("QUIRE_EMS", nullptr), pages("QUIRE_EMS_PAGES", nullptr);
    StoreSettings settings = StoreSettingsFromEnvironment();
    EXPECT_TRUE(settings.present);
    EXPECT_EQ(settings.pageLimit, 2048u);
  }
  ScopedEnv ems("QUIRE_EMS", "OFF"), pages("QUIRE_EMS_PAGES", "3");
  StoreSettings settings = StoreSettingsFromEnvironment();
  EXPECT_FALSE(settings.present);
  EXPECT_EQ(settings.pageLimit, 3u);
}

TEST(AnonymousStore, GrantsPagesUpToItsLimitOneAllocationAtATime) {
  AnonymousStore store({true, 3});
  // A request above the limit fails as a whole and takes nothing, since all three pages can still
  // be had on the next line.
  EXPECT_FALSE(store.Allocate(4));
  ASSERT_TRUE(store.Allocate(3));
  EXPECT_FALSE(store.Allocate(1));
  std::span<uint8_t> last = store.MapPage(2);
  ASSERT_EQ(last.size(), kStorePageBytes);
  // The last byte of the last page is written and read back through a second mapping, which shows
  // that the page keeps its contents between MapPage calls.
  last[kStorePageBytes - 1] = 7;
  EXPECT_EQ(store.MapPage(2)[kStorePageBytes - 1], 7);
  // Pages count from 0, so with three allocated, number 3 is one past the end and gives an empty
  // span.
  EXPECT_TRUE(store.MapPage(3).empty());
  store.Free();
  EXPECT_TRUE(store.MapPage(0).empty());
  EXPECT_TRUE(store.Allocate(1));
  AnonymousStore absent({false, 3});
  EXPECT_FALSE(absent.Allocate(1));
}

TEST(SwapDirectory, PrefersQuireSwapdirThenTmpdir) {
  ScopedEnv swapdir("QUIRE_SWAPDIR", "/a"), tmpdir("TMPDIR", "/b");
  EXPECT_EQ(SwapDirectoryFromEnvironment(), "/a");
  {
    ScopedEnv noSwapdir("QUIRE_SWAPDIR", nullptr);
    EXPECT_EQ(SwapDirectoryFromEnvironment(), "/b");
    // An empty TMPDIR counts as unset. QUIRE_SWAPDIR is still removed in this scope, so the
    // fallback /tmp is reached.
    ScopedEnv noTmpdir("TMPDIR", "");
    EXPECT_EQ(SwapDirectoryFromEnvironment(), "/tmp");
  }
}

TEST(SystemSwapDisk, CreatesTheFileExclusivelyForItsOwnerAndDeletesItWhenClosed) {
  TempDir dir;
  SystemSwapDisk disk(dir.Root());
  std::string path = dir.Path("lxswap1.$$$");
  {
    std::unique_ptr<SwapFile> file = disk.CreateExclusive(path);
    ASSERT_TRUE(file);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(disk.CreateExclusive(path));
    std::vector<uint8_t> out = {1, 2, 3}, in(3);
    EXPECT_TRUE(file->Write(out));
    EXPECT_TRUE(file->Rewind());
    EXPECT_TRUE(file->Read(in));
    EXPECT_EQ(in, out);
    // The three bytes are used up, so a read that cannot fill its buffer reports failure.
    EXPECT_FALSE(file->Read(in));
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // The link points to a name that does not exist. Exclusive creation must refuse the link itself,
  // and the target must not come into being through it.
  std::filesystem::create_symlink(dir.Path("target"), path);
  EXPECT_FALSE(disk.CreateExclusive(path));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("target")));
  EXPECT_FALSE(disk.CreateExclusive(dir.Path("missing/lxswap1.$$$")));
}

TEST(SystemSwapDisk, ToldFreeSpaceOfAnExistingDirectoryOnly) {
  TempDir dir;
  SystemSwapDisk disk(dir.Root());
  EXPECT_GT(disk.FreeSpace(dir.Root()), 0);
  EXPECT_EQ(disk.FreeSpace(dir.Path("missing")), -1);
}

// A runner that looks at the swap directory while the real child runs.
class WatchingRunner : public SystemProcessRunner {
 public:
  explicit WatchingRunner(const TempDir& dir) : dir_(dir) {}
  // The list is taken before the child is started, when the region has already been swapped out
  // and the file, if one is used, is on disk.
  int Run(const std::string& path, const std::string& arguments) override {
    during = dir_.EntriesStartingWith("lxswap");
    return SystemProcessRunner::Run(path, arguments);
  }
  std::vector<std::string> during;

 private:
  const TempDir& dir_;
};

class RealSwapTest : public ::testing::Test {
 protected:
  RealSwapTest() : region(200000) {
    // No power of two is a multiple of 253, so blocks of such a size begin with different values:
    // offset 4096 holds 48, not 0. Blocks restored in the wrong order would therefore show.
    for (size_t i = 0; i < region.size(); ++i)
      region[i] = static_cast<uint8_t>(i % 253);
    original = region;
    script = dir.File("write.sh", "#!/bin/sh\necho ran > \"$1\"\n", true);
  }
  int Run(bool storePresent) {
    AnonymousStore store({storePresent, 2048});
    SystemSwapDisk disk(dir.Root());
    SystemRegionMemory memory;
    SwapExec swap(region, SwapServices{store, disk, memory}, runner);
    return swap.RunProgram(script, dir.Path("out.txt"), false);
  }

  // The order of the members matters: runner keeps a reference to dir, so dir must be constructed
  // before it and destroyed after it.
  TempDir dir;
  WatchingRunner runner{dir};
  std::vector<uint8_t> region, original;
  std::string script;
};

TEST_F(RealSwapTest, SwapsToTheFileAndLeavesNothingBehind) {
  EXPECT_EQ(Run(false), 0);
  EXPECT_EQ(runner.during, std::vector<std::string>{"lxswap1.$$$"});
  EXPECT_TRUE(dir.EntriesStartingWith("lxswap").empty());
  EXPECT_TRUE(std::filesystem::exists(dir.Path("out.txt")));
  EXPECT_EQ(region, original);
}

TEST_F(RealSwapTest, SwapsToTheStoreWithoutAFile) {
  EXPECT_EQ(Run(true), 0);
  EXPECT_TRUE(runner.during.empty());
  EXPECT_TRUE(std::filesystem::exists(dir.Path("out.txt")));
  EXPECT_EQ(region, original);
}

TEST_F(RealSwapTest, ASwapFileDoesNotOutliveTerminationDuringTheChild) {
  // The script sends SIGTERM to its parent, the process that runs the swap. EXPECT_EXIT puts that
  // process in a child of the test, so the test survives to look into the directory.
  script = dir.File("kill.sh", "#!/bin/sh\nkill -TERM $PPID\n", true);
  EXPECT_EXIT(Run(false), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(dir.EntriesStartingWith("lxswap").empty());
}

}  // namespace
}  // namespace quire
