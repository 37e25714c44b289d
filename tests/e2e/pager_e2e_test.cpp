// `quire` where a pager stands: with its output a file or a pipe it copies what it is given, as
// cat does, and a book writes its text, all without touching the terminal; its command line
// refuses what it does not know before the terminal is touched, takes less's flags and $LESS,
// starts on a line or at a find, ends at once on a text that fits the window (-F) and leaves the
// screen alone (-X); a missing file among others is told on the first screen and on standard
// error at the end; on a terminal without an alternate screen only the status rows go at the end;
// and the quire built in its build directory finds the source tree's HELP.DOC.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

const std::string kQuire = QUIRE_PATH;
const std::string kQuireBook = QUIRE_BOOK_PATH;

// A text of `count` numbered lines, the words of `special` on the lines they are given for.
std::string NumberedText(int count, const std::vector<std::pair<int, std::string>>& special = {}) {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    std::string line = "Line " + std::to_string(n);
    for (const auto& [at, words] : special)
      if (at == n) line += " " + words;
    text += line + "\n";
  }
  return text;
}

class Pager : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.Path("long.txt"),
               NumberedText(100, {{40, "the needle"}, {70, "another needle"}}));
    WriteBytes(dir_.Path("short.txt"), "first\n\x1b[1mbold\x1b[0m and \x1b[31mred\x1b[0m\nlast\n");
    WriteBytes(dir_.Path("notes.md"), "# Notes\n\n## One\n\ntext *here*\n");
  }

  // Runs a shell line in the test's directory with no terminal at all (no controlling one
  // either, so that /dev/tty cannot be opened); its exit status.
  int WithoutTerminal(const std::string& line) {
    const std::string command =
        "cd " + dir_.Root() + " && setsid -w sh -c '" + line + "' </dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A session of quire (or a shell line) in the test's directory.
  SessionOptions Quire(std::vector<std::string> args, int rows = 25) {
    return BookSession(kQuire, dir_.Root(), std::move(args), rows);
  }
  SessionOptions Shell(const std::string& line, int rows = 25) {
    return BookSession("/bin/sh", dir_.Root(), {"-c", line}, rows);
  }
  // Builds a book executable of the source on the viewer books are attached to.
  std::string Book(const std::string& name, const std::string& source) {
    return BuildBook(dir_, name, source);
  }

  TempDir dir_;
};

TEST_F(Pager, OutputThatIsNoTerminalGetsTheFilesBytesUnchanged) {
  const std::string text = FileBytes(dir_.Path("long.txt"));
  const std::string md = FileBytes(dir_.Path("notes.md"));
  const std::string shortText = FileBytes(dir_.Path("short.txt"));
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {kQuire + " long.txt > out", text},
      {kQuire + " notes.md short.txt | cat > out", md + shortText},
      {"cat short.txt | " + kQuire + " > out", shortText},
      {kQuire + " - notes.md < short.txt > out", shortText + md},
      {"LESS=FRX " + kQuire + " -S +5 notes.md > out", md},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutTerminal(c.line), 0) << c.line;
    EXPECT_EQ(FileBytes(dir_.Path("out")), c.expected) << c.line;
  }
  PtySession session(Shell("exec " + kQuire + " long.txt > out"));
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.BytesReceived(), 0u) << "the terminal untouched";
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_EQ(FileBytes(dir_.Path("out")), text);
}

TEST_F(Pager, ABookWithOutputThatIsNoTerminalWritesItsTextWhenItAllowsSending) {
  const std::string sent =
      Book("sent", "@title Sent\n@print 2\n@margin 2\nIts text,\n-C-shown only\nto the end\n");
  const std::string kept = Book("kept", "@title Kept\n@print 1\nNot sent\n");
  const std::string text = "\n\n  Its text,\n  to the end\n";
  EXPECT_EQ(WithoutTerminal(sent + " > out"), 0);
  EXPECT_EQ(FileBytes(dir_.Path("out")), text);
  EXPECT_EQ(WithoutTerminal(kQuire + " sent short.txt > out"), 0) << "given to quire";
  EXPECT_EQ(FileBytes(dir_.Path("out")), text + FileBytes(dir_.Path("short.txt")));
  EXPECT_EQ(WithoutTerminal("QUIRE_TEXT=dos " + sent + " 5 | cat > out"), 0);
  EXPECT_EQ(FileBytes(dir_.Path("out")), "\r\n\r\n  Its text,\r\n  to the end\r\n");
  for (const std::string& line : {kept + " > out 2> err", kQuire + " kept > out 2> err"}) {
    EXPECT_EQ(WithoutTerminal(line), 1) << line;
    EXPECT_EQ(FileBytes(dir_.Path("out")), "") << line;
    const std::string err = FileBytes(dir_.Path("err"));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("kept: the book does not allow sending its text"), std::string::npos) << err;
  }
}

TEST_F(Pager, AnUnknownOptionIsRefusedBeforeTheTerminalIsTouched) {
  for (const char* option : {"--foo", "-Z", "+x"}) {
    PtySession session(Shell("exec " + kQuire + " " + option + " long.txt 2> err"));
    EXPECT_EQ(session.WaitExit().ShellStatus(), 2) << option;
    EXPECT_EQ(session.BytesReceived(), 0u) << option;
    EXPECT_EQ(session.SttyState(), session.InitialStty()) << option;
    EXPECT_EQ(FileBytes(dir_.Path("err")), "quire: unknown option " + std::string(option) +
                                               " (quire --help lists the options)\n");
  }
}

TEST_F(Pager, LessFlagsAreTakenAndTheStartIsALineOrAFind) {
  struct Case {
    std::vector<std::string> args;
    std::string secondRow;  // the first text row
  };
  const Case cases[] = {
      {{"-N", "-R", "long.txt"}, "Line 1"},
      {{"-KsiMmNnrceqR", "--", "long.txt"}, "Line 1"},
      {{"+30", "long.txt"}, "Line 30"},
      {{"+1000", "long.txt"}, "Line 78"},  // the last page
  };
  for (const Case& c : cases) {
    PtySession session(Quire(c.args));
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    EXPECT_TRUE(session.WaitFor([&] { return session.RowText(2).starts_with(c.secondRow + " "); }))
        << c.args[0] << "\n"
        << session.Screen().Dump();
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }
}

TEST_F(Pager, AStartFindHighlightsItsLineAndEnterFindsTheNext) {
  PtySession session(Quire({"+/NEEDLE", "long.txt", "notes.md"}));
  const auto highlighted = [&](int row, const std::string& line, const std::string& word) {
    const int column = static_cast<int>(line.find(word)) + 1;
    return session.RowText(row).starts_with(line) && session.Cell(column, row).bg == 3 &&
           session.Cell(column + static_cast<int>(word.size()) - 1, row).bg == 3 &&
           session.Cell(column - 1, row).bg != 3;
  };
  EXPECT_TRUE(session.WaitFor([&] { return highlighted(12, "Line 40 the needle", "needle"); }))
      << "the first file, its match on row 12\n"
      << session.Screen().Dump();
  session.Type("<Enter>");
  EXPECT_TRUE(session.WaitFor([&] { return highlighted(12, "Line 70 another needle", "needle"); }))
      << session.Screen().Dump();
  session.Type("Q");
  EXPECT_TRUE(session.WaitForText(25, "Select with")) << "the shelf one Q away\n"
                                                      << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

TEST_F(Pager, ATextThatFitsIsWrittenOnTheNormalScreenAndQuireEndsAtOnce) {
  for (const std::string& line :
       {"exec " + kQuire + " -F short.txt", "LESS=FRX exec " + kQuire + " short.txt",
        "exec " + kQuire + " -F < short.txt"}) {
    PtySession session(Shell("printf 'prompt\\n'; " + line));
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << line;
    EXPECT_FALSE(session.Screen().AltScreen()) << line;
    EXPECT_EQ(session.Output().find("\x1b[?1049h"), std::string::npos) << line;
    const std::vector<std::string> rows = AllRows(session);
    EXPECT_EQ(rows[0].substr(0, 6), "prompt") << line;
    EXPECT_EQ(rows[1].substr(0, 5), "first") << line;
    EXPECT_EQ(rows[2].substr(0, 12), "bold and red") << line;
    EXPECT_TRUE(session.Cell(1, 3).bold) << line;
    EXPECT_FALSE(session.Cell(10, 3).bold) << line;
    EXPECT_EQ(session.Cell(10, 3).fg, -1) << line << ": colours are no emphasis";
    EXPECT_EQ(rows[3].substr(0, 4), "last") << line;
  }
  // The window is the terminal's rows less one: 24 lines fit in 25 rows, 25 lines do not.
  WriteBytes(dir_.Path("24.txt"), NumberedText(24));
  WriteBytes(dir_.Path("25.txt"), NumberedText(25));
  PtySession fits(Quire({"-F", "24.txt"}));
  EXPECT_EQ(fits.WaitExit().ShellStatus(), 0);
  EXPECT_TRUE(fits.RowText(24).starts_with("Line 24 ")) << fits.Screen().Dump();
  PtySession tooLong(Quire({"-F", "25.txt"}));
  EXPECT_TRUE(tooLong.WaitForText(25, " L: ")) << tooLong.Screen().Dump();
  EXPECT_TRUE(tooLong.Screen().AltScreen());
  tooLong.Type("Q");
  EXPECT_EQ(tooLong.WaitExit().ShellStatus(), 0);
}

TEST_F(Pager, TheScreenLeftAloneKeepsTheTextAfterTheEnd) {
  for (const std::string& line :
       {"exec " + kQuire + " -X long.txt", "exec " + kQuire + " long.txt"}) {
    const bool kept = line.find("-X") != std::string::npos;
    PtySession session(Shell(line));
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    EXPECT_EQ(session.Screen().AltScreen(), !kept) << line;
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
    EXPECT_EQ(session.RowText(2).starts_with("Line 1 "), kept) << line << "\n"
                                                               << session.Screen().Dump();
  }
}

TEST_F(Pager, AFileThatCannotBeOpenedAmongOthersIsToldFirstAndOnStandardErrorAtTheEnd) {
  PtySession session(Shell("exec " + kQuire + " gone.txt long.txt caf\xC3\xA9.md 2> err"));
  ASSERT_TRUE(session.WaitForText(25, "  gone.txt: No such file or directory.  Press any key."))
      << session.Screen().Dump();
  EXPECT_TRUE(session.RowText(2).starts_with("Line 1 ")) << "over the first page";
  EXPECT_EQ(FileBytes(dir_.Path("err")), "") << "not yet";
  session.Type("x");
  // The name in the screen's characters: é is 82h.
  ASSERT_TRUE(session.WaitForText(25, "  caf\x82.md: No such file or directory.  Press any key."))
      << session.Screen().Dump();
  session.Type("x");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(FileBytes(dir_.Path("err")),
            "quire: gone.txt: No such file or directory\n"
            "quire: caf\xC3\xA9.md: No such file or directory\n");

  PtySession none(Shell("exec " + kQuire + " gone.txt lost.md 2> err"));
  EXPECT_EQ(none.WaitExit().ShellStatus(), 1);
  EXPECT_EQ(none.BytesReceived(), 0u);
  EXPECT_EQ(FileBytes(dir_.Path("err")),
            "quire: gone.txt: No such file or directory\n"
            "quire: lost.md: No such file or directory\n");
}

TEST_F(Pager, WithoutAnAlternateScreenTheEndClearsTheStatusRows) {
  for (const char* term : {"linux", "vt100"}) {
    SessionOptions options = Quire({"long.txt"});
    options.term = term;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << term << "\n" << session.Screen().Dump();
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << term;
    EXPECT_EQ(session.RowText(1), std::string(80, ' ')) << term << "\n" << session.Screen().Dump();
    EXPECT_EQ(session.RowText(25), std::string(80, ' ')) << term;
    EXPECT_TRUE(session.RowText(2).starts_with("Line 1 ")) << term;
    EXPECT_EQ(session.Screen().CursorRow(), 25) << term;
    EXPECT_EQ(session.Screen().CursorColumn(), 1) << term;
  }
}

TEST_F(Pager, TheQuireOfTheBuildDirectoryFindsTheSourceTreesHelpButACopyDoesNot) {
  ASSERT_EQ(std::system(("cp " + kQuire + " " + dir_.Path("copy")).c_str()), 0);
  struct Case {
    std::string program, shown;
  } cases[] = {{kQuire, "Down, Space, J / Up, K"}, {dir_.Path("copy"), "Cannot find HELP.DOC"}};
  for (const Case& c : cases) {
    PtySession session(BookSession(c.program, dir_.Root(), {"short.txt"}));
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.Type("<F1>");
    EXPECT_TRUE(session.WaitFor([&] {
      for (const std::string& row : AllRows(session))
        if (row.find(c.shown) != std::string::npos) return true;
      return false;
    })) << c.program
        << "\n"
        << session.Screen().Dump();
    session.Signal(SIGTERM);
    session.WaitExit();
  }
}

}  // namespace
}  // namespace quire::e2e
