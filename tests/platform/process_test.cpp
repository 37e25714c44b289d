/*
 * Checks the splitting of an argument line, the translation of errno values to DOS codes, and the
 * running of real programs. The runner tests write small scripts into a temporary directory and
 * look at the returned code, which is 0 for a program that started and a DOS code otherwise.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace quire {
namespace {

using testing::TempDir;

TEST(SplitArguments, SplitsAtBlanksOnly) {
  EXPECT_EQ(SplitArguments(""), std::vector<std::string>{});
  EXPECT_EQ(SplitArguments("   "), std::vector<std::string>{});
  // Only the space character separates: the tab stays inside its word, and quotes are ordinary
  // characters that group nothing.
  EXPECT_EQ(SplitArguments(" a  b\tc \"d e\" "),
            (std::vector<std::string>{"a", "b\tc", "\"d", "e\""}));
}

TEST(DosErrorFor, MapsStartFailuresToDosCodes) {
  struct Case {
    int error, code;
  };
  for (Case c :
       {Case{ENOENT, 2}, Case{ENOTDIR, 3}, Case{EMFILE, 4}, Case{EACCES, 5}, Case{EISDIR, 5},
        Case{ENOMEM, 8}, Case{E2BIG, 10}, Case{ENOEXEC, 11}, Case{EIO, 31}}) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(DosErrorFor(c.error), c.code);
  }
}

class SystemProcessRunnerTest : public ::testing::Test {
 protected:
  TempDir dir;
  SystemProcessRunner runner;
};

TEST_F(SystemProcessRunnerTest, RunsTheProgramDirectlyWithItsArgumentsSplitAtBlanks) {
  std::string out = dir.Path("out.txt");
  // The script prints each argument followed by a bar into the file its first argument names, so
  // the output shows the exact split, with "*" not expanded by a shell.
  std::string script = dir.File("write.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$1\"\n", true);
  EXPECT_EQ(runner.Run(script, out + "  two *  three"), 0);
  EXPECT_EQ(testing::FileBytes(out), out + "|two|*|three|");
}

TEST_F(SystemProcessRunnerTest, ARunCountsWhateverTheExitStatusOrSignal) {
  EXPECT_EQ(runner.Run(dir.File("fail.sh", "#!/bin/sh\nexit 3\n", true), ""), 0);
  EXPECT_EQ(runner.Run(dir.File("die.sh", "#!/bin/sh\nkill -SEGV $$\n", true), ""), 0);
}

TEST_F(SystemProcessRunnerTest, AStartThatFailsGivesTheDosCode) {
  EXPECT_EQ(runner.Run(dir.Path("missing"), ""), 2);
  EXPECT_EQ(runner.Run(dir.Directory("box"), ""), 5);
  // Without the execute permission the start is refused with EACCES, hence 5.
  EXPECT_EQ(runner.Run(dir.File("plain.sh", "#!/bin/sh\n"), ""), 5);
  // No shell takes part: a script without "#!" is no program.
  EXPECT_EQ(runner.Run(dir.File("bare", "true\n", true), ""), 11);
}

TEST_F(SystemProcessRunnerTest, SearchesTheCurrentDirectoryThenPath) {
  EXPECT_EQ(runner.SearchList(), ".;" + std::string(std::getenv("PATH")));
}

}  // namespace
}  // namespace quire
