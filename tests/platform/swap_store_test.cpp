/*
 * Checks the memory store, the swap files and the environment settings that govern both. The
 * settings tests change variables through a scoped object that puts them back; the store and file
 * tests use real memory and a temporary directory. Refusals are tested as closely as successes,
 * since callers learn of them only by a false, an empty span, a null pointer or -1.
 */
#include "platform/swap_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace quire {
namespace {

using testing::TempDir;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null `value` unsets the variable. The old value is copied before the change, and stays empty
  // in the optional if there was none, so that the destructor can unset it again. Nested objects
  // undo their changes in reverse order.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(StoreSettings, FollowTheEnvironment) {
  {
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
  EXPECT_FALSE(store.Allocate(4));
  ASSERT_TRUE(store.Allocate(3));
  // All three pages are taken, and a second allocation is refused until Free.
  EXPECT_FALSE(store.Allocate(1));
  // Pages count from 0, so 2 is the last of three and 3 is outside.
  std::span<uint8_t> last = store.MapPage(2);
  ASSERT_EQ(last.size(), kStorePageBytes);
  last[kStorePageBytes - 1] = 7;
  EXPECT_EQ(store.MapPage(2)[kStorePageBytes - 1], 7);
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
    // An empty TMPDIR is treated like an unset one.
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
    // Without this the read would start after the three bytes just written.
    EXPECT_TRUE(file->Rewind());
    EXPECT_TRUE(file->Read(in));
    EXPECT_EQ(in, out);
    // The file is at its end: a read that cannot fill its buffer fails.
    EXPECT_FALSE(file->Read(in));
  }
  EXPECT_FALSE(std::filesystem::exists(path));

  // The link points at nothing. Creating through it would make the target, so the refusal has to
  // come from the link itself.
  std::filesystem::create_symlink(dir.Path("target"), path);
  EXPECT_FALSE(disk.CreateExclusive(path));
  EXPECT_FALSE(std::filesystem::exists(dir.Path("target")));
  EXPECT_FALSE(disk.CreateExclusive(dir.Path("missing/lxswap1.$$$")));
}

TEST(SystemSwapDisk, ToldFreeSpaceOfAnExistingDirectoryOnly) {
  TempDir dir;
  SystemSwapDisk disk(dir.Root());
  EXPECT_GT(disk.FreeSpace(dir.Root()), 0);
  // -1 tells an unknown amount from a full disk, which would be 0.
  EXPECT_EQ(disk.FreeSpace(dir.Path("missing")), -1);
}

}  // namespace
}  // namespace quire
