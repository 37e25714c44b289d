// The launcher in a real terminal: a window with two program lines offers both on "X" with the
// first highlighted, Down moves the highlight, Enter runs the chosen line for real (a script
// that writes a file) on the shell's screen with the pause message on its bottom row, and any key
// brings the viewer's screen back exactly as it was; a missing program says so on its message
// screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

const std::string kPrompt =
    " Select program to execute with arrow keys, Press Enter or X to execute, or Esc ";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

class LauncherBook : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = dir_.Path("write.sh");
    WriteBytes(script, "#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$3\" > ran.txt\n");
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    book_ = BuildBook(dir_, "launcher", Replaced(BookSource("launcher.qb"), "@DIR@", dir_.Root()));
  }

  // Starts the book and takes the screen of its first page.
  std::vector<std::string> Start(PtySession& session) {
    EXPECT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
    return AllRows(session);
  }

  // Waits until the viewer's screen is back, then compares every row.
  static void ExpectBack(PtySession& session, const std::vector<std::string>& page) {
    EXPECT_TRUE(WaitForRows(session, page)) << session.Screen().Dump();
    session.WaitSettled(50);
    EXPECT_EQ(AllRows(session), page) << "nothing drawn after it\n" << session.Screen().Dump();
    EXPECT_TRUE(session.Screen().AltScreen());
  }

  TempDir dir_;
  std::string book_;
};

bool RowHighlighted(const PtySession& session, int row) {
  for (int column = 1; column <= 80; ++column) {
    const CellInfo cell = session.Cell(column, row);
    if (cell.fg != 0 || cell.bg != 3) return false;
  }
  return true;
}

TEST_F(LauncherBook, RunsTheChosenProgramLineAndComesBackToTheSamePage) {
  PtySession session(BookSession(book_, dir_.Root()));
  const std::vector<std::string> page = Start(session);
  ASSERT_EQ(page[2].substr(0, 33), "      A program that is not there") << "the tag hidden";

  session.Type("X");
  ASSERT_TRUE(session.WaitForText(25, kPrompt)) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.RowText(25), kPrompt);
  EXPECT_EQ(session.Cell(1, 25).fg, 14) << "yellow on red";
  EXPECT_EQ(session.Cell(1, 25).bg, 4);
  EXPECT_TRUE(RowHighlighted(session, 3)) << "the first program line, across 80 columns";
  EXPECT_FALSE(RowHighlighted(session, 4));

  session.Type("<Down>");
  ASSERT_TRUE(session.WaitFor([&] { return RowHighlighted(session, 4); }))
      << session.Screen().Dump();
  EXPECT_FALSE(RowHighlighted(session, 3));

  session.Type("<Enter>");
  // The pause stands centred on the shell's bottom row in yellow on black.
  const std::string pause = std::string(21, ' ') + "Press any key to return to text viewer";
  ASSERT_TRUE(session.WaitFor([&] { return session.RowText(25).starts_with(pause); }))
      << session.Screen().Dump();
  EXPECT_EQ(session.Cell(22, 25).fg, 14);
  EXPECT_EQ(session.Cell(22, 25).bg, 0);
  EXPECT_FALSE(session.Screen().CursorVisible()) << "the cursor is hidden during the pause";
  bool executingShown = false;
  for (int row = 1; row < 25; ++row) {
    executingShown = executingShown || session.RowText(row).starts_with("Executing ");
  }
  EXPECT_TRUE(executingShown) << session.Screen().Dump();
  EXPECT_FALSE(session.Screen().AltScreen()) << "the program ran on the shell's screen";
  EXPECT_EQ(FileBytes(dir_.Path("ran.txt")), "Written|the\n") << "arguments split at blanks";

  session.Type("<Space>");
  ExpectBack(session, page);
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_EQ(session.RowText(25).find("Press any key"), std::string::npos)
      << "the answered pause leaves the shell's screen\n"
      << session.Screen().Dump();
}

TEST_F(LauncherBook, AMissingProgramIsReportedAndTheViewerCarriesOn) {
  PtySession session(BookSession(book_, dir_.Root()));
  const std::vector<std::string> page = Start(session);
  session.Type("X");
  ASSERT_TRUE(session.WaitForText(25, kPrompt)) << session.Screen().Dump();
  session.Type("<Enter>");
  const std::string message = "NOSUCHPROGRAM not found.  Press any key.";
  ASSERT_TRUE(session.WaitForText(10, message)) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(10, 21, 60), message) << "centred";
  EXPECT_EQ(session.Cell(21, 10).fg, 14);
  EXPECT_EQ(session.Cell(21, 10).bg, 0);
  session.Type("x");
  ExpectBack(session, page);
}

TEST_F(LauncherBook, EscAtTheLauncherRunsNothing) {
  PtySession session(BookSession(book_, dir_.Root()));
  const std::vector<std::string> page = Start(session);
  session.Type("X");
  ASSERT_TRUE(session.WaitForText(25, kPrompt)) << session.Screen().Dump();
  session.Type("<Down><Esc>");
  ExpectBack(session, page);
  EXPECT_EQ(FileBytes(dir_.Path("ran.txt")), "");
}

}  // namespace
}  // namespace quire::e2e
