/*
 * Drives the launcher through a whole viewer on an in-memory terminal, from finding the program
 * lines in the window to putting the screen back after a run. A test builds a small book, queues
 * its keys and then calls OpenLauncher, which reads them before it returns. The fake runner
 * records the runs and hands back a chosen result. Two screens matter: Presented() is what stood
 * at the last wait for a key, console() what is left once the launcher is done. The last two tests
 * use a real runner over a temporary directory.
 */
#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "book/book_builder.h"
#include "support/fakes.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/viewer_rig.h"

namespace quire {
namespace {

using testing::AttributeRuns;
using testing::AttributesShow;
using testing::CellAt;
using testing::Cells;
using testing::FakeDisk;
using testing::FakeMemory;
using testing::FakeRunner;
using testing::FakeStore;
using testing::RowText;
using testing::ScreenDump;
using testing::ScreenShows;
using testing::ShownRow;
using testing::TempDir;
using testing::ViewerRig;

// The viewer rig, started, with the launcher over fakes.
struct LauncherRig : ViewerRig {
  // A null realRunner selects the rig's own fake; otherwise the caller's runner is used by
  // reference and must outlive the rig.
  explicit LauncherRig(const BookBuilder& builder, bool colour = true,
                       ProcessRunner* realRunner = nullptr)
      : ViewerRig(builder, 25, colour),
        launcher(core, realRunner ? *realRunner : runner, SwapServices{store, disk, memory}) {
    // Tests copy the console right after construction to compare it later, so the viewer has to be
    // running by then.
    Start();
  }
  // What the terminal last showed, that is, at the last wait for a key.
  const Cells& Presented() const { return terminal.PresentedCells(); }
  // Column first and both counted from 1, while the row helpers such as RowText take the row
  // first.
  const ScreenCell& Shown(int col, int row) const { return CellAt(Presented(), col, row); }

  FakeStore store;
  FakeDisk disk;
  FakeMemory memory;
  FakeRunner runner;
  // Declared last, so the fakes it is given are constructed before it and destroyed after it.
  Launcher launcher;
};

BookBuilder TwoProgramBook() {
  BookBuilder builder;
  builder.Line("Intro").Line("[X:first one]First").Line("plain").Line("[X -P :second]Second");
  builder.Line("more").Line("[X -p:third x]Third");
  for (int i = 0; i < 40; ++i)
    builder.Line("filler " + std::to_string(i));
  return builder;
}

// Eighty blanks and the bar that closes a row in the form ShownRow and ScreenShows use.
const std::string kBlankRow =
    "                                                                                |";

// The pause on the bottom row of a 25-row screen.
const std::string kPauseLine("25:Press any key to return to text viewer");

// With nothing to run the terminal must not be handed over at all, hence no suspend.
TEST(Launcher, AWindowWithoutProgramLinesOnlyRedraws) {
  LauncherRig rig(BookBuilder().Line("one").Line("two"));
  std::vector<ScreenCell> before = rig.console().Cells();
  rig.launcher.OpenLauncher();
  EXPECT_EQ(rig.console().Cells(), before);
  EXPECT_TRUE(rig.runner.runs.empty());
  EXPECT_EQ(rig.terminal.Suspends(), 0);
}

TEST(Launcher, ASingleProgramLineRunsAtOnceAndTheScreenComesBack) {
  LauncherRig rig(BookBuilder().Line("text").Line("[X:Prog  Some Args]Run it"));
  std::vector<ScreenCell> before = rig.console().Cells();
  rig.launcher.OpenLauncher();
  // A fatal check, because runs[0] below does not exist if nothing ran.
  ASSERT_EQ(rig.runner.runs.size(), 1u);
  // The name is put in capitals and the blanks after it are dropped, but the arguments keep their
  // case: "Prog  Some Args" becomes PROG and "Some Args".
  EXPECT_EQ(rig.runner.runs[0].path, "PROG");
  EXPECT_EQ(rig.runner.runs[0].arguments, "Some Args");
  EXPECT_EQ(rig.terminal.NormalScreen(), (std::vector<std::string>{"Executing PROG", kPauseLine}));
  EXPECT_EQ(rig.terminal.PauseWaits(), 1);
  EXPECT_EQ(rig.terminal.Suspends(), 1);
  EXPECT_EQ(rig.terminal.Resumes(), 1);
  EXPECT_EQ(rig.console().Cells(), before) << ScreenDump(rig.console());
  EXPECT_EQ(rig.console().CursorTop(), 0);
}

// What stands between the X and the colon is options, so "-p" does not become part of the path.
TEST(Launcher, NoPauseOptionSkipsThePause) {
  LauncherRig rig(BookBuilder().Line("[X -p :prog]x"));
  rig.launcher.OpenLauncher();
  EXPECT_EQ(rig.terminal.NormalScreen(), std::vector<std::string>{"Executing PROG"});
  EXPECT_EQ(rig.terminal.PauseWaits(), 0);
}

TEST(Launcher, ThePromptAndTheHighlightOfTheFirstProgramLine) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    LauncherRig rig(TwoProgramBook(), colour);
    // Taken before the launcher opens: the highlight may change a row's colours but not its text.
    const std::string secondRow = ShownRow(rig.console(), 3);
    // Esc ends the choice, so the screen presented last is the one with the prompt and the first
    // highlight.
    rig.terminal.QueueKeys("<Esc>");
    rig.launcher.OpenLauncher();
    EXPECT_EQ(ShownRow(rig.Presented(), 25),
              " Select program to execute with arrow keys, Press Enter or X to execute, or Esc |");
    EXPECT_EQ(rig.Shown(1, 25).attr, colour ? 0x4E : 0x70);
    EXPECT_EQ(ShownRow(rig.Presented(), 3), secondRow);
    // A run is the attribute in hex, a star and the number of cells, so one run of 80 means the
    // highlight covers the full width.
    EXPECT_EQ(AttributeRuns(rig.Presented(), 3), colour ? "30*80" : "70*80");
    // Row 5 holds the second program line, which must not carry the highlight yet.
    EXPECT_NE(rig.Shown(1, 5).attr, colour ? 0x30 : 0x70);
    EXPECT_TRUE(rig.runner.runs.empty());
  }
}

TEST(Launcher, ArrowKeysMoveTheChoiceWithWrapAndEnterOrXRunsIt) {
  struct Case {
    const char* keys;
    const char* program;  // nullptr: nothing runs
  };
  // The choice starts on FIRST. Down and Right go on, Up and Left go back, and both ends wrap:
  // three Downs pass SECOND and THIRD and return to FIRST. Other keys, such as "a" and PgDn, are
  // read and ignored, so the Down after them still gives SECOND.
  const Case cases[] = {
      {"<Enter>", "FIRST"},
      {"<Down><Enter>", "SECOND"},
      {"<Right><Right>X", "THIRD"},
      {"<Down><Down><Down>x", "FIRST"},
      {"<Up><Enter>", "THIRD"},
      {"<Left><Left><Enter>", "SECOND"},
      {"a<PgDn><Down><Enter>", "SECOND"},
      {"<Down><Esc>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    LauncherRig rig(TwoProgramBook());
    std::vector<ScreenCell> before = rig.console().Cells();
    rig.terminal.QueueKeys(c.keys);
    rig.launcher.OpenLauncher();
    // No key may be left over, which shows that the ignored keys were consumed and that the last
    // one ended the list.
    EXPECT_EQ(rig.terminal.KeysLeft(), 0u);
    if (c.program) {
      ASSERT_EQ(rig.runner.runs.size(), 1u);
      EXPECT_EQ(rig.runner.runs[0].path, c.program);
    } else {
      EXPECT_TRUE(rig.runner.runs.empty());
    }
    EXPECT_EQ(rig.console().Cells(), before);
  }
}

TEST(Launcher, MovingTheHighlightRestoresTheRowLeft) {
  LauncherRig rig(TwoProgramBook());
  std::string before = testing::RowAttributes(rig.console(), 3);
  LineNumber current = 0;
  rig.launcher.MoveProgramSelection(current, true);
  EXPECT_EQ(current, 2);
  rig.launcher.MoveProgramSelection(current, true);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(testing::RowAttributes(rig.console(), 3), before);
  EXPECT_EQ(testing::AttrAt(rig.console(), 80, 5), 0x30);
}

TEST(Launcher, OnlyTextLinesInTheWindowAreProgramLines) {
  BookBuilder builder;
  // A picture line showing the same three characters as a program line's start; being no text
  // line, it must not count.
  builder.Line("[X:a]").Picture({{0x07, '[', 1}, {0x07, 'X', 1}, {0x07, ':', 1}}, false);
  // Near misses: a blank before the bracket, and a small x.
  builder.Line(" [X:b]").Line("[x:c]");
  for (int i = 0; i < 30; ++i)
    builder.Line("filler");
  builder.Line("[X:late]Late");
  LauncherRig rig(builder);
  EXPECT_TRUE(rig.launcher.IsProgramLine(1));
  for (LineNumber line : {0, 2, 3, 4, 5, 40, 1000})
    EXPECT_FALSE(rig.launcher.IsProgramLine(line));
  // Line 35 is below the window: the window holds one program line, which runs at once.
  rig.launcher.OpenLauncher();
  ASSERT_EQ(rig.runner.runs.size(), 1u);
  EXPECT_EQ(rig.runner.runs[0].path, "A");
  // Scrolled into view, it is in the list again, and line 1 is out of it.
  rig.core.page.MoveTo(20, BlockMove::kStays);
  rig.launcher.OpenLauncher();
  ASSERT_EQ(rig.runner.runs.size(), 2u);
  EXPECT_EQ(rig.runner.runs[1].path, "LATE");
}

// One expected row of a message; row counts from 1 and attributes are written as runs.
struct MessageRow {
  int row;
  std::string shown, attributes;
};

struct MessageCase {
  const char* line;
  // What the fake runner returns. The malformed lines use 0, so their message cannot come from a
  // failed run.
  int result;
  std::vector<MessageRow> rows;  // the others are blank, in 07
};

TEST(Launcher, FailedStartsShowTheirMessageAndWaitForAKey) {
  // Each message row is centred by itself, with the odd blank on the right: 34 characters leave 23
  // and 23, 33 leave 23 and 24. A line without its colon or closing bracket yields no program
  // name, so the message quotes the whole line instead.
  const MessageCase cases[] = {
      {"[X:nothing]x",
       2,
       {{10, "                       NOTHING not found.  Press any key.                       |",
         "07*23 0E*34 07*23"}}},
      {"[X:big]x",
       8,
       {{10, "                       Not enough memory to run program.                        |",
         "07*23 0E*33 07*24"},
        {11, "                    Consider increasing the availability of                     |",
         "07*20 0E*39 07*21"},
        {12, "               either EMS memory or disk space on current drive.                |",
         "07*15 0E*49 07*16"},
        {13, "                                 Press any key.                                 |",
         "07*33 0E*14 07*33"}}},
      {"[X:locked]x",
       5,
       {{10, "                     Cannot execute LOCKED   Press any key.                     |",
         "07*21 0E*38 07*21"}}},
      {"[X:swap]x",
       kNotSwappedOut,
       {{10, "                      Cannot execute SWAP   Press any key.                      |",
         "07*22 0E*36 07*22"}}},
      {"[X -P prog]x",
       0,
       {{10, "                  Cannot execute [X -P prog]   Press any key.                   |",
         "07*18 0E*43 07*19"}}},
      {"[X:prog x",
       0,
       {{10, "                   Cannot execute [X:prog x   Press any key.                    |",
         "07*19 0E*41 07*20"}}},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.line);
    LauncherRig rig(BookBuilder().Line("text").Line(c.line));
    std::vector<ScreenCell> before = rig.console().Cells();
    rig.runner.result = c.result;
    rig.terminal.QueueKeys("q");
    rig.launcher.OpenLauncher();
    EXPECT_EQ(rig.terminal.KeysLeft(), 0u);
    // Starting from 25 blank rows makes the comparison cover the whole screen, so anything left of
    // the viewer around the message fails too.
    std::vector<std::string> screen(25, kBlankRow), attributes(25, "07*80");
    for (const MessageRow& m : c.rows) {
      screen[static_cast<size_t>(m.row - 1)] = m.shown;
      attributes[static_cast<size_t>(m.row - 1)] = m.attributes;
    }
    EXPECT_TRUE(ScreenShows(rig.Presented(), 25, screen));
    EXPECT_TRUE(AttributesShow(rig.Presented(), 25, attributes));
    // The wait under a message is an ordinary key read in the viewer, not the pause on the normal
    // screen; the "q" just dismisses it.
    EXPECT_EQ(rig.terminal.PauseWaits(), 0);
    EXPECT_EQ(rig.console().Cells(), before);
  }
}

TEST(Launcher, AChildThatResizesTheTerminalGetsTheViewerAtTheNewSize) {
  LauncherRig rig(BookBuilder().Line("[X -p :prog]x").Line("second"));
  // Changes the height while the child has the terminal, so the launcher can learn of it only on
  // the way back.
  rig.runner.duringRun = [&rig] { rig.terminal.rows = 30; };
  rig.launcher.OpenLauncher();
  EXPECT_EQ(rig.core.ScreenRows(), 30);
  EXPECT_EQ(rig.console().ScreenRows(), 30);
  // The bottom row must have moved to row 30, not stayed on row 25.
  EXPECT_EQ(RowText(rig.console(), 30, 1, 4), " L: ");
  EXPECT_EQ(RowText(rig.console(), 3, 1, 6), "second");
}

// The real runner, searching only the test directory.
class RecordingSystemRunner : public SystemProcessRunner {
 public:
  explicit RecordingSystemRunner(std::string searchList) : searchList_(std::move(searchList)) {}
  std::string SearchList() const override { return searchList_; }

 private:
  std::string searchList_;
};

TEST(Launcher, RunsARealProgramFoundWithoutRegardToCase) {
  TempDir dir;
  // The script writes its second argument to the file named by its first. printf adds no newline,
  // so the file holds exactly "Hello".
  dir.File("write.sh", "#!/bin/sh\nprintf '%s' \"$2\" > \"$1\"\n", true);
  std::string out = dir.Path("out.txt");
  RecordingSystemRunner runner(dir.Root());
  // "Write.SH" has to find "write.sh", while the output path must reach the script with its case
  // unchanged.
  LauncherRig rig(BookBuilder().Line("[X:Write.SH " + out + " Hello]Write"), true, &runner);
  std::vector<ScreenCell> before = rig.console().Cells();
  rig.launcher.OpenLauncher();
  std::ifstream in(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Hello");
  EXPECT_EQ(rig.terminal.NormalScreen(),
            (std::vector<std::string>{"Executing WRITE.SH", kPauseLine}));
  EXPECT_EQ(rig.terminal.PauseWaits(), 1);
  EXPECT_EQ(rig.console().Cells(), before);
  EXPECT_TRUE(dir.EntriesStartingWith("lxswap").empty());
}

TEST(Launcher, AMissingProgramIsReportedNotFound) {
  TempDir dir;
  RecordingSystemRunner runner(dir.Root());
  LauncherRig rig(BookBuilder().Line("[X:nosuchprog]x"), true, &runner);
  // Dismisses the message; without a queued key the launcher would still be waiting for one.
  rig.terminal.QueueKeys("<Enter>");
  rig.launcher.OpenLauncher();
  EXPECT_EQ(ShownRow(rig.Presented(), 10),
            "                     NOSUCHPROG not found.  Press any key.                      |");
  // The line is there although the start failed, and no pause line follows it: the message in the
  // viewer does the waiting.
  EXPECT_EQ(rig.terminal.NormalScreen(), std::vector<std::string>{"Executing NOSUCHPROG"});
}

}  // namespace
}  // namespace quire
