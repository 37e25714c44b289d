// A long session in one Viewer: a realistic mix of keys (paging, shifts, sections, bookmark,
// find, marking, printing, sending, the section menu, the launcher, info, help, colours and
// terminal resizes) repeated for over a million keys must leave the heap and the open file
// descriptors as they were once the session had warmed up.
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include "support/robustness_driver.h"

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
constexpr std::string_view kRound[] = {
    "<PgDn><PgDn><Down><Up><PgUp><End><Home><Right><Tab><S-Tab><Left><Del>++-S<PgDn><C-S>",
    "Fline<Enter><Enter>",
    "R",
    "B<Down><Down>",
    "P<Enter><Enter><Enter><Enter><Enter>",
    "B",
    "T<Enter>soak.txt<Enter>",
    "T<Enter>soak.txt<Enter>A",
    "M<Down><Enter><Home>+X",
    "I<Esc><F1><Esc>H<Esc><A-C><Home>",
};
constexpr int kWarmUpRounds = 50;
constexpr long kKeys = 1'000'000;  // weeks of reading at a key a second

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
  return mallinfo2().uordblks;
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

struct Session {
  Session()
      : book(SoakBook().BuildImage()),
        viewer(terminal, book, {{}, QUIRE_HELP_DIRECTORY}, services.services()) {
    viewer.core.screen.Start();
    terminal.QueueKeys("<Enter>");  // the section menu at the start: the first section
    viewer.core.StartViewer();
  }

  // One round; the broken invariant, or the step that ended the program or left a command
  // waiting, if any.
  std::optional<std::string> Round(int n) {
    services.files.Delete("soak.txt");
    for (std::string_view step : kRound) {
      terminal.QueueKeys(step);
      if (std::optional<std::string> failure = Run(step)) return failure;
    }
    terminal.QueueResize(n % 2 == 0 ? 31 : 25);
    terminal.QueueKeys("<Down>");
    return Run("a resize");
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

  MemoryTerminal terminal;
  StandInServices services;
  BookImage book;
  Viewer viewer;
};

TEST(Soak, MillionsOfKeysLeaveHeapAndDescriptorsAsTheyWere) {
  if (kSanitizerBuild) {
    GTEST_SKIP() << "the soak measures the heap with mallinfo2, which a sanitizer's allocator "
                    "does not report, and runs too long under it";
  }
  Session session;
  long keysPerRound = 2;  // the resize and the key after it
  for (std::string_view step : kRound)
    keysPerRound += static_cast<long>(ParseKeys(step).size());
  const int rounds = static_cast<int>(kKeys / keysPerRound) + 1;
  for (int n = 0; n < kWarmUpRounds; ++n)
    ASSERT_EQ(session.Round(n), std::nullopt) << "round " << n;
  const size_t heapBefore = HeapInUse();
  const int descriptorsBefore = OpenDescriptors();
  const int runsBefore = session.services.runner.runs;
  const int printoutsBefore = session.services.printer.printouts;

  for (int n = kWarmUpRounds; n < kWarmUpRounds + rounds; ++n) {
    std::optional<std::string> broken = session.Round(n);
    ASSERT_EQ(broken, std::nullopt) << "round " << n;
  }

  EXPECT_EQ(session.services.runner.runs - runsBefore, rounds) << "a program ran every round";
  EXPECT_EQ(session.services.printer.printouts - printoutsBefore, rounds)
      << "a printout every round";
  EXPECT_LE(HeapInUse(), heapBefore + 64 * 1024) << "heap grew from " << heapBefore;
  EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

}  // namespace
}  // namespace quire::testing
