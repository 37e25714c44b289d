// The launcher of a real book executable in a pseudo-terminal: "X" on a window with two program
// lines, the second chosen with Down and run for real (a script that writes a file and leaves
// the terminal in raw mode), the pause, and the viewer's screen back cell for cell; then the
// missing program's message. No swap file outlives the runs, nor a termination during a child.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/temp_dir.h"

namespace quire::e2e {
namespace {

using testing::TempDir;

// Every cell of the screen: the glyph and its colours.
std::vector<std::string> Snapshot(const PtySession& session) {
  // One string for each row, so a failed comparison points at the row that differs. A light grey A
  // on black is written as "65/7/0 ".
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    std::string cells;
    for (int column = 1; column <= 80; ++column) {
      CellInfo cell = session.Cell(column, row);
      cells += std::to_string(cell.ch) + "/" + std::to_string(cell.fg) + "/" +
               std::to_string(cell.bg) + " ";
    }
    rows.push_back(cells);
  }
  return rows;
}

// The parameter is the value of QUIRE_EMS; the same run is made with "on" and with "off", and the
// two differ in whether a swap file appears.
class LauncherEndToEnd : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Stores, LauncherEndToEnd, ::testing::Values("on", "off"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("MemoryStore_") + info.param;
                         });

TEST_P(LauncherEndToEnd, RunsAProgramLineAndComesBack) {
  TempDir dir;
  // A directory of its own, empty at the start, so that a listing names just what the viewer puts
  // there.
  std::string swapDir = dir.Directory("swap");
  std::string out = dir.Path("written.txt");
  // The script lists the swap directory while the viewer waits for it, then adds its second
  // argument. It ends with the terminal raw and without echo, so the viewer has to restore the
  // settings itself.
  dir.File("writer",
           "#!/bin/sh\nls \"$QUIRE_SWAPDIR\" > \"$1\"\necho \"$2\" >> \"$1\"\n" +
               std::string("stty raw -echo\n"),
           true);
  dir.File("book.qb",
           "@title Launch check\nIntro\n[X:nosuchprog]Missing program\n"
           "[X:WRITER " +
               out + " Done]Write a file\nLast line\n");
  const std::string build = std::string(QUIRE_BOOK_PATH) + " build " + dir.Path("book.qb") +
                            " -o " + dir.Path("book") + " --viewer " + QUIRE_VIEWER_PATH +
                            " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;

  SessionOptions options;
  options.program = dir.Path("book");
  // The directory of the script comes first in PATH so that WRITER is found as "writer"; the rest
  // stays because the script needs ls and stty.
  options.env = {"QUIRE_SWAPDIR=" + swapDir, std::string("QUIRE_EMS=") + GetParam(),
                 "PATH=" + dir.Root() + ":" + std::getenv("PATH")};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(2, "Intro")) << session.Screen().Dump();
  // The text of row 2 can arrive before the rest of the screen, and a snapshot of a half-drawn
  // page would make the later comparisons fail.
  session.WaitSettled(50);
  const std::vector<std::string> before = Snapshot(session);

  session.Type("X");
  ASSERT_TRUE(session.WaitForText(25, " Select program to execute")) << session.Screen().Dump();
  session.Type("<Down><Enter>");
  ASSERT_TRUE(session.WaitFor([&] {
    for (int row = 1; row <= 25; ++row) {
      if (session.RowText(row).find("Press any key to return to text viewer") != std::string::npos)
        return true;
    }
    return false;
  })) << session.Screen().Dump();
  EXPECT_FALSE(session.Screen().AltScreen());
  // With "off" the swap file exists while the child runs, so its name comes before Done. With "on"
  // the listing is empty and Done stands alone.
  std::string expectedListing = std::string(GetParam()) == "off" ? "lxswap1.$$$\nDone\n" : "Done\n";
  EXPECT_EQ(testing::FileBytes(out), expectedListing);
  session.Type("k");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(Snapshot(session), before) << session.Screen().Dump();

  // No Down this time: the highlight is expected to start on the first program line again, not on
  // the one run before.
  session.Type("X<Enter>");
  ASSERT_TRUE(session.WaitForText(10, "NOSUCHPROG not found.  Press any key."))
      << session.Screen().Dump();
  session.Type(" ");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(Snapshot(session), before) << session.Screen().Dump();

  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  // Compares with the settings from before the viewer started, which the raw mode left by the
  // script must not have changed for good.
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_TRUE(dir.EntriesStartingWith("swap/lxswap").empty());
  EXPECT_TRUE(std::filesystem::is_empty(swapDir));
}

TEST(LauncherSignals, TerminationDuringAChildLeavesNoSwapFile) {
  TempDir dir;
  std::string swapDir = dir.Directory("swap");
  std::string out = dir.Path("listing.txt");
  // PPID is the process that started the script, so the viewer receives the signal while its child
  // is still running.
  dir.File("killer", "#!/bin/sh\nls \"$QUIRE_SWAPDIR\" > \"$1\"\nkill -TERM $PPID\n", true);
  dir.File("book.qb", "@title Termination\n[X:KILLER " + out + "]End the viewer\n");
  const std::string build = std::string(QUIRE_BOOK_PATH) + " build " + dir.Path("book.qb") +
                            " -o " + dir.Path("book") + " --viewer " + QUIRE_VIEWER_PATH +
                            " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;

  SessionOptions options;
  options.program = dir.Path("book");
  options.env = {"QUIRE_SWAPDIR=" + swapDir, "QUIRE_EMS=off",
                 "PATH=" + dir.Root() + ":" + std::getenv("PATH")};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  // A single program line in the window runs at once, with no choice to confirm by Enter.
  session.Type("X");
  // The shell's form for death by a signal: SIGTERM is 15, so 143.
  EXPECT_EQ(session.WaitExit().ShellStatus(), 128 + SIGTERM);
  // Shows that a swap file did exist during the child. Without this, the empty directory checked
  // next would prove nothing.
  EXPECT_EQ(testing::FileBytes(out), "lxswap1.$$$\n");
  EXPECT_TRUE(std::filesystem::is_empty(swapDir));
  EXPECT_EQ(session.SttyState(), session.InitialStty());
}

}  // namespace
}  // namespace quire::e2e
