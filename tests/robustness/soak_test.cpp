// A long session in one Viewer: a realistic mix of keys (paging, shifts, sections, bookmark,
// find, marking, printing, sending, the section menu, the launcher, info, help, colours and
// terminal resizes) repeated for over a million keys must leave the heap, the address space and
// the open file descriptors as they were once the session had warmed up. The text files, the
// printer (a file) and the swap (anonymous expanded memory and the swap file, by turns) are the
// system's own, in a directory of the test's; only the program run is a stand-in.
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "support/robustness_driver.h"
#include "support/temp_dir.h"

namespace quire::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

// One round of reading, in steps that each end back in the main loop. A printout and a find
// read the keys typed ahead (Esc stops them), so each step is typed once the one before is done.
// @FILE@ stands for the file sent to, @RUN@ for the X that runs the program on some rounds.
constexpr std::string_view kRound[] = {
    "<PgDn><PgDn><Down><Up><PgUp><End><Home><Right><Tab><S-Tab><Left><Del>++-S<PgDn><C-S>",
    "Fline<Enter><Enter>",
    "R",
    "B<Down><Down>",
    "P<Enter><Enter><Enter><Enter><Enter>",
    "B",
    "T<Enter>@FILE@<Enter>",
    "T<Enter>@FILE@<Enter>A",
    "M<Down><Enter><Home>+@RUN@",
    "I<Esc><F1><Esc>H<Esc><A-C><Home>",
};
// A program runs every few rounds, swapped out to expanded memory and to the swap file by turns.
constexpr int kRoundsPerRun = 4;
constexpr int kWarmUpRounds = 2 * kRoundsPerRun * 8;
// Weeks of reading at a key a second.
constexpr long kKeys = 1'500'000;

BookBuilder SoakBook() {
  BookBuilder book;
  book.Title("Soak").PrintPermission(2);
  const char* names[] = {"Alpha", "Beta", "Gamma", "Delta"};
  for (const char* name : names) {
    book.Section(name);
    for (int i = 1; i <= 60; ++i) {
      if (std::string_view(name) == "Beta" && i == 3) {
        book.Line("[X-P:true] run a program");
      } else if (i % 9 == 0) {
        book.Picture({{0x1F, 0xB1, 30}, {0x4E, 0xDB, 20}}, true);
      } else {
        book.Line("Line " + std::to_string(i) + " of \x06" + name + "\x05 with\ttabs, \x10" +
                  std::string(i * 3, '-') + "\x11 and words");
      }
    }
  }
  return book;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The process's address space in kB, as /proc/self/status tells it.
long AddressSpaceKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stol(line.substr(7));
  }
  return -1;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr)
      ++count;
    closedir(dir);
  }
  return count;
}

// The system's expanded memory, there or not as the round asks, so that runs swap to it and to
// the swap file by turns.
struct SwitchedStore : ExpandedStore {
  bool Present() const override { return present && store.Present(); }
  bool Allocate(size_t pages) override { return store.Allocate(pages); }
  std::span<uint8_t> MapPage(size_t page) override { return store.MapPage(page); }
  void Free() override { store.Free(); }

  AnonymousStore store{StoreSettings{}};
  bool present = true;
};

struct Session {
  Session()
      : files(TextConvention::Unix),
        printer(PrinterTargetFor(dir.Path("printer.out"))),
        disk(dir.Root()),
        book(SoakBook().BuildImage()),
        viewer(terminal, book, {{}, QUIRE_HELP_DIRECTORY},
               {printer, files, runner, {store, disk, memory}}) {
    viewer.core.screen.Start();
    terminal.QueueKeys("<Enter>");  // the section menu at the start: the first section
    viewer.core.StartViewer();
  }

  // One round; the broken invariant, or the step that ended the program or left a command
  // waiting, if any.
  std::optional<std::string> Round(int n) {
    files.Delete(sent);
    store.present = n / kRoundsPerRun % 2 == 0;
    std::error_code none;  // no printout yet in the first round
    std::filesystem::resize_file(dir.Path("printer.out"), 0, none);
    for (std::string_view step : kRound) {
      std::string keys(step);
      if (size_t at = keys.find("@FILE@"); at != std::string::npos) keys.replace(at, 6, sent);
      // X on the second section's program line, in the window after "+"
      if (size_t at = keys.find("@RUN@"); at != std::string::npos) {
        keys.replace(at, 5, n % kRoundsPerRun == 0 ? "X" : "");
      }
      Queue(keys);
      if (std::optional<std::string> failure = Run(step)) return failure;
    }
    terminal.QueueResize(n % 2 == 0 ? 31 : 25);
    Queue("<Down>");
    return Run("a resize");
  }

  void Queue(const std::string& keys) {
    terminal.QueueKeys(keys);
    typed += static_cast<long>(ParseKeys(keys).size());
  }

  std::optional<std::string> Run(std::string_view step) {
    try {
      while (terminal.KeysLeft() > 0) {
        if (!viewer.core.loop.Step()) return "the program ended at " + std::string(step);
      }
    } catch (const KeysExhausted&) {
      return "after " + std::string(step) + " a command still waits for a key:\n" +
             ScreenDump(viewer.core.screen.console);
    }
    return BrokenInvariant(viewer);
  }

  testing::TempDir dir;
  const std::string sent = dir.Path("sent.txt");
  MemoryTerminal terminal;
  DiskTextFiles files;
  SystemPrinterPort printer;
  FakeRunner runner;
  SwitchedStore store;
  SystemSwapDisk disk;
  SystemRegionMemory memory;
  BookImage book;
  BookViewer viewer;
  long typed = 0;  // keys queued so far
};

TEST(Soak, ALongSessionLeavesHeapAddressSpaceAndDescriptorsAsTheyWere) {
  if (kSanitizerBuild) {
    GTEST_SKIP() << "the soak measures the heap with mallinfo2, which a sanitizer's allocator "
                    "does not report, and runs too long under it";
  }
  Session session;
  for (int n = 0; n < kWarmUpRounds; ++n)
    ASSERT_EQ(session.Round(n), std::nullopt) << "round " << n;
  const size_t heapBefore = HeapInUse();
  const int descriptorsBefore = OpenDescriptors();
  const long spaceBefore = AddressSpaceKb();
  const int runsBefore = session.runner.runCount;
  const long typedBefore = session.typed;

  int n = kWarmUpRounds;
  for (; session.typed - typedBefore < kKeys; ++n)
    ASSERT_EQ(session.Round(n), std::nullopt) << "round " << n;

  EXPECT_EQ(session.runner.runCount - runsBefore,
            (n - kWarmUpRounds + kRoundsPerRun - 1) / kRoundsPerRun)
      << "a program ran every few rounds";
  EXPECT_NE(testing::FileBytes(session.dir.Path("printer.out")).find("and words"),
            std::string::npos)
      << "the round's printout";
  EXPECT_NE(testing::FileBytes(session.sent).find("and words"), std::string::npos)
      << "the round's send";
  EXPECT_LE(AddressSpaceKb(), spaceBefore + 4096) << "address space grew from " << spaceBefore;
  EXPECT_LE(HeapInUse(), heapBefore + 64 * 1024) << "heap grew from " << heapBefore;
  EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

}  // namespace
}  // namespace quire::testing
