/*
 * Checks how a memory region is moved out of the way while a child program runs. SwapExec copies
 * the region to page storage or else to a swap file, releases it, runs the child, takes the memory
 * back and restores the bytes; without room for a copy it starts the child plainly. The tests go
 * from the size and date arithmetic through runs over fakes, which can fail at a chosen step, to
 * the search for a file name in a real directory and full runs with real services. Most compare
 * the region with a copy made beforehand.
 */
#include "launcher/swap_exec.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <numeric>

#include "support/fakes.h"
#include "support/temp_dir.h"
#include "viewer/viewer_core.h"

namespace quire {
namespace {

using testing::FakeDisk;
using testing::FakeMemory;
using testing::FakeRunner;
using testing::FakeStore;
using testing::TempDir;

// The second term keeps the bytes from repeating every 256: byte 0 is 0 but byte 256 is 1. Pages
// of 16384 bytes begin with 0, 65 and 130, so a page restored to the wrong place is noticed.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// A page is 16384 bytes and a chunk 32768, so 16385 bytes need two pages but one chunk.
TEST(SwapSizes, PagesAndChunksRoundUp) {
  struct Case {
    int64_t bytes, pages, chunks;
  };
  for (Case c : {Case{1, 1, 1}, Case{16384, 1, 1}, Case{16385, 2, 1}, Case{32768, 2, 1},
                 Case{32769, 3, 2}, Case{165984, 11, 6}}) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(PagesFor(c.bytes), c.pages);
    EXPECT_EQ(ChunksFor(c.bytes), c.chunks);
  }
}

// The cases fit two tests joined by "or": the file's day is below today's day less one, or its
// month is below today's month less one. For 5.12 against 10.1 the day test holds, as 5 < 9; for
// 20.12 neither does.
TEST(SwapSizes, StalenessComparesDayAndMonthAsStated) {
  struct Case {
    CalendarDay file, today;
    bool stale;
  };
  const Case cases[] = {
      {{14, 6}, {15, 6}, false},   // yesterday
      {{13, 6}, {15, 6}, true},    // two days ago
      {{15, 5}, {15, 6}, false},   // last month, same day
      {{20, 4}, {15, 6}, true},    // two months ago
      {{16, 6}, {15, 6}, false},   // a year ago tomorrow: the year is not compared
      {{30, 5}, {1, 6}, false},    // the first of a month: the day test never holds
      {{20, 12}, {10, 1}, false},  // January: the month test never holds
      {{5, 12}, {10, 1}, true},    // ... but the day test does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.file.day) + "." + std::to_string(c.file.month));
    EXPECT_EQ(IsStale(c.file, c.today), c.stale);
  }
}

// Members are public because the fault functions below reach them through a SwapExecTest
// reference, which protected access would not allow.
class SwapExecTest : public ::testing::Test {
 public:
  // The default of 40000 bytes takes three pages or two chunks. The copy in original is made from
  // region, which must therefore be declared first.
  explicit SwapExecTest(size_t regionSize = 40000)
      : region(Pattern(regionSize)), original(region) {}
  // Built on first use, so a test can set up the fakes and the region beforehand. A test that
  // replaces the region afterwards resets swap, and the next call builds one over the new bytes.
  SwapExec& Swap() {
    if (!swap) swap = std::make_unique<SwapExec>(region, SwapServices{store, disk, memory}, runner);
    return *swap;
  }
  // What the run found while the child ran.
  struct Seen {
    bool store = false, file = false, released = false;
  };
  Seen RunWatched(bool noSwap = false) {
    Seen seen;
    // Replaces any hook set earlier. It refers to the local seen, so it must not be called once
    // this method has returned; the next RunWatched installs its own.
    runner.duringRun = [&] { seen = {Swap().EmsInUse, Swap().FileInUse, memory.released}; };
    result = Swap().RunProgram("/bin/tool", "a b", noSwap);
    return seen;
  }

  std::vector<uint8_t> region, original;
  FakeStore store;
  FakeDisk disk;
  FakeMemory memory;
  FakeRunner runner;
  std::unique_ptr<SwapExec> swap;
  int result = -1;
};

// The region needs three pages, so a limit of 3 grants them and 2 refuses. A file needs more free
// space than the region's size: one byte over is enough, an equal amount is not. The offset -40001
// makes the free space -1, which stands for unknown.
TEST_F(SwapExecTest, ChoosesStoreThenFileThenPlainStart) {
  enum Kind { Store, File, Plain };
  struct Case {
    const char* what;
    bool present;
    size_t pageLimit;
    bool useStore;
    int64_t freeSpaceOverRegion;
    bool noSwap;
    Kind expected;
  };
  const Case cases[] = {
      {"store grants the pages", true, 3, true, 1, false, Store},
      {"store refuses", true, 2, true, 1, false, File},
      {"no store", false, 3, true, 1, false, File},
      {"store not to be used", true, 3, false, 1, false, File},
      {"free space equal to the region", false, 3, true, 0, false, Plain},
      {"no free space known", false, 3, true, -40001, false, Plain},
      {"option -S", true, 3, true, 1, true, Plain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fakes are assigned in place and swap is reset after them, so no count, page or flag
    // carries over from the case before.
    store = FakeStore();
    store.present = c.present;
    store.pageLimit = c.pageLimit;
    disk = FakeDisk();
    disk.freeSpace = static_cast<int64_t>(region.size()) + c.freeSpaceOverRegion;
    runner = FakeRunner();
    swap.reset();
    Swap().UseExpandedMemory = c.useStore;

    Seen seen = RunWatched(c.noSwap);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].arguments, "a b");
    EXPECT_EQ(seen.store, c.expected == Store);
    EXPECT_EQ(seen.file, c.expected == File);
    EXPECT_EQ(seen.released, c.expected != Plain);
    EXPECT_EQ(disk.created.empty(), c.expected != File);
    // A refused request still counts as asked; the list is empty only when the store is absent,
    // switched off or ruled out by the option.
    EXPECT_EQ(store.requested.empty(), c.noSwap || !c.present || !c.useStore);
    EXPECT_FALSE(Swap().EmsInUse || Swap().FileInUse);
    EXPECT_TRUE(store.pages.empty());
    if (disk.file) {
      EXPECT_FALSE(disk.file->open);
    }
    EXPECT_EQ(region, original);
  }
}

// All nine names bear today's date, so none is stale and the search ends at 9. Creating that file
// is refused because it exists, and the child then runs without a swap instead of failing.
TEST_F(SwapExecTest, AnExistingSwapFileOfTheTakenNameGivesAPlainStart) {
  store.present = false;
  for (char digit = '1'; digit <= '9'; ++digit) {
    disk.entries[std::string("/swap/lxswap") + digit + ".$$$"] = disk.today;
  }
  Seen seen = RunWatched();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(disk.created, std::vector<std::string>{"/swap/lxswap9.$$$"});
  EXPECT_FALSE(seen.file || seen.released);
}

// Two full chunks and one byte give three writes, the last of a single byte. One byte more than a
// page takes a second page, which must come back as well.
TEST_F(SwapExecTest, CopiesPagesAndChunksWithTheRemainderLast) {
  region = Pattern(2 * kChunkBytes + 1);
  original = region;
  store.present = false;
  RunWatched();
  ASSERT_TRUE(disk.file);
  EXPECT_EQ(disk.file->writes, (std::vector<size_t>{kChunkBytes, kChunkBytes, 1}));
  EXPECT_EQ(region, original);

  region = Pattern(kStorePageBytes + 1);
  original = region;
  store = FakeStore();
  swap.reset();
  RunWatched();
  EXPECT_EQ(store.requested, std::vector<size_t>{2});
  EXPECT_EQ(store.maps, 4);  // two pages out, two back in
  EXPECT_EQ(region, original);
}

TEST_F(SwapExecTest, AFailedSwapOutRunsNothingAndLeavesTheRegion) {
  // The first try breaks off at the second page; the second copies every page and then fails to
  // release the memory. Both must give the pages back, hence two frees, and the region must still
  // hold its bytes because it was not released.
  store.failingMap = 2;
  EXPECT_EQ(Swap().RunProgram("/bin/tool", "", false), kNotSwappedOut);
  memory.releaseFails = true;
  store.failingMap = 0;
  EXPECT_EQ(Swap().RunProgram("/bin/tool", "", false), kNotSwappedOut);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_EQ(region, original);
  EXPECT_EQ(store.frees, 2);
}

// By the time these faults show, the child has run and the region's contents are gone, so the run
// ends in a ProgramEnd instead of returning. The code tells the source: 255 for the memory, 254
// for the file, 253 for the store. One flipped bit is enough, so the restored bytes are checked
// and not just read.
TEST_F(SwapExecTest, AViewerThatCannotBeBroughtBackEndsWithItsExitCode) {
  struct Case {
    const char* what;
    std::function<void(SwapExecTest&)> fault;
    int code;
  };
  const Case cases[] = {
      {"memory not taken back", [](SwapExecTest& t) { t.memory.retakeFails = true; }, 255},
      {"swap file unreadable",
       [](SwapExecTest& t) {
         t.store.present = false;
         // Set from inside the run because the file's state does not exist until the swap-out
         // creates it.
         t.runner.duringRun = [&t] { t.disk.file->failReads = true; };
       },
       254},
      {"swap file changed",
       [](SwapExecTest& t) {
         t.store.present = false;
         t.runner.duringRun = [&t] { t.disk.file->bytes[100] ^= 1; };
       },
       254},
      {"store page unreachable", [](SwapExecTest& t) { t.store.failingMap = 4; }, 253},
      {"store page changed",
       [](SwapExecTest& t) { t.runner.duringRun = [&t] { t.store.pages[1][5] ^= 1; }; }, 253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store = FakeStore();
    disk = FakeDisk();
    memory = FakeMemory();
    runner = FakeRunner();
    swap.reset();
    // Applied after the resets, which would otherwise wipe the fault out.
    c.fault(*this);
    try {
      Swap().RunProgram("/bin/tool", "", false);
      ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, c.code);
      EXPECT_FALSE(end.message.empty());
    }
    EXPECT_EQ(runner.runs.size(), 1u);
    // The store and the file have to be given up even when the run ends by an exception.
    EXPECT_FALSE(Swap().EmsInUse || Swap().FileInUse);
    EXPECT_TRUE(store.pages.empty());
    if (disk.file) {
      EXPECT_FALSE(disk.file->open);
    }
  }
}

// Gives 2, the result reported as not found, before the store is asked for pages.
TEST_F(SwapExecTest, AnEmptyNameIsNeverStarted) {
  EXPECT_EQ(Swap().RunProgram("", "x", false), 2);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(store.requested.empty());
}

TEST_F(SwapExecTest, StartsTheLocatedProgram) {
  TempDir dir;
  std::string tool = dir.File("tool", "", true);
  runner.searchList = dir.Root();
  EXPECT_EQ(Swap().RunProgram("TOOL", "", false), 0);
  ASSERT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(runner.runs[0].path, tool);
}

// Both files are stale against 15.6. The first cannot be deleted, so its name stays taken; the
// second is deleted and its name used.
TEST_F(SwapExecTest, NameSearchPassesOverFilesThatCannotBeDeleted) {
  disk.entries["/swap/lxswap1.$$$"] = {1, 1};
  disk.undeletable.insert("/swap/lxswap1.$$$");
  disk.entries["/swap/lxswap2.$$$"] = {1, 1};
  EXPECT_EQ(Swap().SwapFilePath(), "/swap/lxswap2.$$$");
  EXPECT_EQ(disk.deleted, std::vector<std::string>{"/swap/lxswap2.$$$"});
}

// The name search on a real directory, with the dates of the files set against a virtual day.
class SwapNameTest : public ::testing::Test {
 protected:
  static std::time_t LocalTime(int day, int month) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // Noon, with daylight saving left for mktime to work out, keeps an hour's shift from moving
    // the date to another day.
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  }
  void Entry(char digit, int day, int month) {
    std::string path = dir.File(std::string("lxswap") + digit + ".$$$");
    Date(path, day, month);
  }
  static void Date(const std::string& path, int day, int month) {
    timespec times[2] = {{LocalTime(day, month), 0}, {LocalTime(day, month), 0}};
    // The flag dates a link itself and not its target, which the test with a dangling link needs.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  std::string Name(char digit) const { return dir.Path(std::string("lxswap") + digit + ".$$$"); }

  TempDir dir;
  // The clock is passed in as a function, so today is 15 June whenever the tests run.
  SystemSwapDisk disk{dir.Root(), [] { return LocalTime(15, 6); }};
  FakeStore store;
  FakeMemory memory;
  FakeRunner runner;
  std::vector<uint8_t> region = Pattern(100);
  SwapExec swap{region, SwapServices{store, disk, memory}, runner};
};

// A file from yesterday is not stale, so the search moves on to 2. It does not go back once 1 is
// free again: later searches start from the digit last taken.
TEST_F(SwapNameTest, TakesTheFirstFreeNameAndKeepsTheDigit) {
  EXPECT_EQ(swap.SwapFilePath(), Name('1'));
  Entry('1', 14, 6);
  EXPECT_EQ(swap.SwapFilePath(), Name('2'));
  std::filesystem::remove(Name('1'));
  EXPECT_EQ(swap.SwapFilePath(), Name('2'));
}

TEST_F(SwapNameTest, DeletesStaleFilesAndReusesTheirName) {
  Entry('1', 13, 6);
  EXPECT_EQ(swap.SwapFilePath(), Name('1'));
  EXPECT_FALSE(std::filesystem::exists(Name('1')));
}

// The link points to nothing, so a check that followed it would call the name free. It must count
// as taken and be left in place.
TEST_F(SwapNameTest, ALinkCountsAsAFileInUse) {
  std::filesystem::create_symlink(dir.Path("elsewhere"), Name('1'));
  Date(Name('1'), 15, 6);
  EXPECT_EQ(swap.SwapFilePath(), Name('2'));
  EXPECT_TRUE(std::filesystem::is_symlink(Name('1')));
}

TEST_F(SwapNameTest, TakesDigitNineWithoutLookingWhenAllBeforeAreInUse) {
  for (char digit = '1'; digit <= '9'; ++digit)
    Entry(digit, 15, 6);
  EXPECT_EQ(swap.SwapFilePath(), Name('9'));
  EXPECT_EQ(dir.EntriesStartingWith("lxswap").size(), 9u);
}

// A runner that looks at the swap directory while the real child runs.
class WatchingRunner : public SystemProcessRunner {
 public:
  explicit WatchingRunner(const TempDir& dir) : dir_(dir) {}
  int Run(const std::string& path, const std::string& arguments) override {
    // Listed just before the child starts, when the region has already been swapped out, so a swap
    // file is visible here if one is used.
    during = dir_.EntriesStartingWith("lxswap");
    return SystemProcessRunner::Run(path, arguments);
  }
  std::vector<std::string> during;

 private:
  const TempDir& dir_;
};

class RealSwapTest : public ::testing::Test {
 protected:
  // 200000 bytes take 13 pages or 7 chunks, the last of them partly filled. The pattern's period
  // of 253 does not divide a page, so neighbouring pages differ.
  RealSwapTest() : region(200000) {
    for (size_t i = 0; i < region.size(); ++i)
      region[i] = static_cast<uint8_t>(i % 253);
    original = region;
    script = dir.File("write.sh", "#!/bin/sh\necho ran > \"$1\"\n", true);
  }
  // The services live for one run only, and swap, declared last, is destroyed before the store,
  // disk and memory it was given.
  int Run(bool storePresent) {
    AnonymousStore store({storePresent, 2048});
    SystemSwapDisk disk(dir.Root());
    SystemRegionMemory memory;
    SwapExec swap(region, SwapServices{store, disk, memory}, runner);
    return swap.RunProgram(script, dir.Path("out.txt"), false);
  }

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

// The script sends the signal to its parent, the process that called Run. EXPECT_EXIT makes that a
// separate process, so this one survives to look at the directory. The process must die of the
// signal itself, and the swap file must be gone all the same.
TEST_F(RealSwapTest, ASwapFileDoesNotOutliveTerminationDuringTheChild) {
  script = dir.File("kill.sh", "#!/bin/sh\nkill -TERM $PPID\n", true);
  EXPECT_EXIT(Run(false), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(dir.EntriesStartingWith("lxswap").empty());
}

}  // namespace
}  // namespace quire
