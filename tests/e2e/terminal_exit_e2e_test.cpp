// The terminal given back exactly as it was on every way out, handed to a child and taken back,
// and the screen's size: centred in a wider terminal, a notice on a small one.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "e2e/pty_session.h"

namespace quire::e2e {
namespace {

// Runs the test pattern program in a pseudo-terminal and compares the terminal's line modes,
// screen and cursor with their state before the start. Tests in which the program gets as far as
// drawing first wait for "K0 --" in the last row, since signals, keys or comparisons before that
// could meet a program still setting up. The counts in that row (K for keys, R for rows, Z for
// resizes) then tell when a later step has been handled and how often.
SessionOptions Pattern(int rows = 25, int columns = 80) {
  SessionOptions options;
  options.program = QUIRE_TEST_PATTERN_PATH;
  options.rows = rows;
  options.columns = columns;
  return options;
}

// The action is a plain function pointer, so the lambdas of the table can capture nothing and get
// the session as their argument. The status is the one a shell would report: the exit code itself,
// or 128 plus the signal's number, such as 130 for SIGINT.
struct WayOut {
  const char* name;
  void (*act)(PtySession&);
  int status;
};

class EachWayOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(EachWayOut, RestoresTheTerminal) {
  SessionOptions options = Pattern();
  // A sanitizer would report the stack overflow and end the program with a status of its own.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // Options already set are kept and this one goes last, where it overrides an earlier
  // handle_segv. The null check is needed because a std::string cannot be joined to a null
  // pointer.
  options.env.push_back(std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                        ":handle_segv=0");
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  session.WaitSettled(50);
  // Without these two checks a program that never changed the terminal would pass the comparisons
  // at the end.
  ASSERT_TRUE(session.Screen().AltScreen());
  ASSERT_NE(session.SttyState(), session.InitialStty()) << "the program's own modes";
  GetParam().act(session);
  // The modes and the screen are read only after the exit, as the program may restore them at the
  // last moment.
  ExitStatus status = session.WaitExit();
  EXPECT_EQ(status.ShellStatus(), GetParam().status);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_TRUE(session.Screen().CursorVisible());
}

// CtrlC and CtrlBackslash are typed as bytes through the terminal, while Term, Hangup and Abort
// are raised with Signal. Exit calls exit(3) from inside the key loop, so main's terminal object
// is not destroyed by unwinding and restoring is left to the exit handlers.
INSTANTIATE_TEST_SUITE_P(
    Exits, EachWayOut,
    ::testing::Values(WayOut{"Quit", [](PtySession& s) { s.Type("Q"); }, 0},
                      WayOut{"CtrlC", [](PtySession& s) { s.Send("\x03"); }, 128 + SIGINT},
                      WayOut{"CtrlBackslash", [](PtySession& s) { s.Send("\x1c"); }, 128 + SIGQUIT},
                      WayOut{"Term", [](PtySession& s) { s.Signal(SIGTERM); }, 128 + SIGTERM},
                      WayOut{"Hangup", [](PtySession& s) { s.Signal(SIGHUP); }, 128 + SIGHUP},
                      WayOut{"Exit", [](PtySession& s) { s.Type("X"); }, 3},
                      WayOut{"Abort", [](PtySession& s) { s.Signal(SIGABRT); }, 128 + SIGABRT},
                      WayOut{"StackOverflow", [](PtySession& s) { s.Type("O"); }, 128 + SIGSEGV}),
    [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

TEST(Terminal, ChildGetsTheTerminalsOwnModesAndTheScreenComesBack) {
  char dir[] = "/tmp/quire-e2e-XXXXXX";
  // mkdtemp writes the final name over the X's, so the template has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/stty";
  SessionOptions options = Pattern();
  options.args = {"--child", "stty -g > " + file};
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  session.Type("!");
  // "!" is byte 21 in hex. The row is reported only after the pattern has waited for the child and
  // resumed the terminal, so the child's file is complete once this text shows.
  ASSERT_TRUE(session.WaitForText(25, "K1 21 R25")) << session.Screen().Dump();
  session.WaitSettled(50);
  std::ifstream in(file);
  std::stringstream child;
  child << in.rdbuf();
  EXPECT_EQ(child.str(), session.InitialStty());
  EXPECT_TRUE(session.Screen().AltScreen());
  // Byte 1 of the glyph table stands at column 1 + 1 % 32 = 2, row 2 + 1 / 32 = 2. With the popup
  // below it shows that the picture came back, not just the alternate screen.
  EXPECT_EQ(session.Cell(2, 2).ch, 1) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(20, 63, 67), "Popup");
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  unlink(file.c_str());
  rmdir(dir);
}

TEST(Terminal, CtrlZStopsWithTheTerminalRestoredAndRedrawsOnContinuing) {
  SessionOptions options = Pattern();
  options.jobControl = true;
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  session.Send("\x1a");
  // The state is read while the program is stopped, which is when a shell would have the terminal.
  ASSERT_TRUE(session.WaitStopped()) << session.Screen().Dump();
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_TRUE(session.Screen().CursorVisible());
  session.Continue();
  EXPECT_TRUE(session.WaitFor([&] { return session.Screen().AltScreen(); }));
  // Still K0: the Ctrl-Z was not counted as a key, so the "a" typed below is the first one and
  // gives "K1 61".
  EXPECT_TRUE(session.WaitForText(25, "K0 -- R25")) << session.Screen().Dump();
  EXPECT_EQ(session.Cell(2, 2).ch, 1);
  EXPECT_EQ(session.RowText(20, 63, 67), "Popup");
  session.Type("a");
  EXPECT_TRUE(session.WaitForText(25, "K1 61")) << "the keyboard works again";
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
}

// A terminal that cannot show the screen is refused before anything is sent to it: one line
// naming it (control bytes of the name shown as \xNN) and what it lacks.
TEST(Terminal, TerminalThatCannotShowTheScreenIsRefusedUntouched) {
  struct Case {
    std::string term, message;
  };
  for (const Case& c :
       {Case{"no-such-terminal", "terminal type \"no-such-terminal\" (TERM) is unknown"},
        Case{"dumb", "terminal type \"dumb\" (TERM) cannot move the cursor"},
        Case{"xterm\x1b]0;X\a", "terminal type \"xterm\\x1B]0;X\\x07\" (TERM) is unknown"}}) {
    SessionOptions options = Pattern(25, 160);  // wide enough for the line
    options.term = c.term;
    PtySession session(options);
    EXPECT_EQ(session.WaitExit().ShellStatus(), 1) << c.term;
    // Position 0 means that the row begins with the message; what follows it is not compared. The
    // prefix and the status 1 come from the pattern's main, which catches the exception thrown
    // while the terminal is opened.
    EXPECT_EQ(session.RowText(1).find("test pattern: " + c.message), 0u) << session.Screen().Dump();
    EXPECT_EQ(session.RowText(2).find_first_not_of(' '), std::string::npos) << "one line";
    EXPECT_FALSE(session.Screen().AltScreen());
    EXPECT_EQ(session.SttyState(), session.InitialStty());
  }
}

TEST(Terminal, TerminalThatGoesAwayEndsTheProgram) {
  PtySession session(Pattern());
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  // Here the terminal itself goes, unlike the Hangup way out, which only signals the program. Only
  // the status is checked, as no screen is left to compare.
  session.Hangup();
  EXPECT_EQ(session.WaitExit().ShellStatus(), 128 + SIGHUP);
}

TEST(Terminal, CentredInAWiderTerminalAndANoticeWhenTooSmall) {
  PtySession session(Pattern(30, 100));
  ASSERT_TRUE(session.WaitForText(30, "K0 -- R30 Z0")) << session.Screen().Dump();
  // The 20 spare columns are split 10 and 10, so column 2 appears at 12 and the status row starts
  // at 11. Rows are not centred: all 30 are used and the status is in row 30.
  EXPECT_EQ(session.Cell(12, 2).ch, 1) << "byte 1 at column 2 of the centred 80";
  EXPECT_EQ(session.Cell(5, 2).bg, -1) << "the terminal's own background around the 80 columns";
  EXPECT_EQ(session.RowText(30, 11, 12), "K0");

  session.Resize(20, 70);
  ASSERT_TRUE(session.WaitForText(1, "This terminal has 70 columns and 20 rows"))
      << session.Screen().Dump();
  session.Type("a");  // read and dropped while the terminal is too small
  session.WaitSettled(100);
  session.Resize(25, 80);
  // K0 shows that the "a" was dropped, and Z1 that the change to 70 x 20 was not passed on as a
  // resize: only the return to a usable size counts.
  EXPECT_TRUE(session.WaitForText(25, "K0 -- R25 Z1")) << session.Screen().Dump();
  EXPECT_EQ(session.Cell(2, 2).ch, 1);
  session.Resize(26, 80);
  EXPECT_TRUE(session.WaitForText(26, "K0 -- R26 Z2")) << session.Screen().Dump();
}

TEST(Terminal, ScrollingRowsKeepsTheScreenRight) {
  PtySession session(Pattern());
  ASSERT_TRUE(session.WaitForText(25, "K0 --"));
  std::string before[26];
  // One element more than there are rows, so that row numbers index it directly; element 0 stays
  // unused.
  for (int row = 1; row <= 25; ++row)
    before[row] = session.RowText(row);
  session.Type("S");
  ASSERT_TRUE(session.WaitForText(25, "K1 53"));
  session.WaitSettled(50);
  // Row 1 lies outside the scrolled window of rows 2 to 24 and must not move. Row 25 is left out
  // because its key count changes.
  EXPECT_EQ(session.RowText(1), before[1]);
  for (int row = 2; row <= 23; ++row)
    EXPECT_EQ(session.RowText(row), before[row + 1]) << row;
  EXPECT_EQ(session.RowText(24, 1, 10), "scrolled 1");
  // The new row is written with attribute 0x1E, whose low four bits are foreground 14.
  EXPECT_EQ(session.Cell(1, 24).fg, 14);
}

}  // namespace
}  // namespace quire::e2e
