// `quire FILE…` and `quire` as a pager: every kind of book file it opens and several files as a
// shelf show the same screens as the books quire-book builds from them; a plain text, and
// standard input however it is given, opens as a text (one, however long), read from a pipe while
// the keys come from the terminal; a manual page's headings make its section menu; each file
// keeps its own place; a book without a title is listed by the name of its file, as quire-book
// records it; files that cannot be opened fail with their message before the terminal is
// touched; a book executable keeps its command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

const std::string kQuire = QUIRE_PATH;
const std::string kQuireBook = QUIRE_BOOK_PATH;

// A text longer than a page, with a tab, a long line and a character without a CP437 form.
std::string LongText() {
  std::string text = "Notes\n\n";
  for (int n = 1; n <= 60; ++n)
    text += "Line " + std::to_string(n) + "\t\tof the notes \xE2\x80\x94 kept as it is\n";
  return text + std::string(300, '=') + "\n";
}

class OpenFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.Path("book.qb"), "@title Opened book\nThe text of the opened book.\n");
    WriteBytes(dir_.Path("notes.md"),
               "# Notes\n\n## First\n\nSome *text* here.\n\n## Second\n\n- one\n- two\n");
    WriteBytes(dir_.Path("notes.txt"), LongText());
  }

  // Runs quire-book with these arguments in the test's directory.
  void QuireBook(const std::string& arguments) {
    const std::string command = "cd " + dir_.Root() + " && " + kQuireBook + " " + arguments +
                                " --viewer " + kQuire + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
  }
  void QuireBookImage(const std::string& arguments) {
    const std::string command =
        "cd " + dir_.Root() + " && " + kQuireBook + " " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << arguments;
  }

  // A program's screens: the first one, then one after each of the keys. Where the screens it
  // should show are given, each is waited for (a slow machine is given time), else the output
  // is left to settle.
  std::vector<std::vector<std::string>> Screens(
      const SessionOptions& options, const std::vector<std::string>& keys = {},
      const std::vector<std::vector<std::string>>& expected = {}) {
    PtySession session(options);
    std::vector<std::vector<std::string>> screens;
    EXPECT_TRUE(session.WaitFor([&] {
      const std::string status = session.RowText(25);
      return status.find(" L: ") != std::string::npos ||
             status.find("Enter reads") != std::string::npos ||
             status.find("Select with") != std::string::npos;
    })) << session.Screen().Dump();
    for (size_t i = 0; i <= keys.size(); ++i) {
      if (i > 0) session.Type(keys[i - 1]);
      if (i < expected.size()) {
        session.WaitFor([&] { return AllRows(session) == expected[i]; }, 3000);
      } else {
        session.WaitSettled(150);
      }
      screens.push_back(AllRows(session));
    }
    session.Signal(SIGTERM);
    session.WaitExit();
    return screens;
  }

  SessionOptions Quire(std::vector<std::string> args) {
    return BookSession(kQuire, dir_.Root(), std::move(args));
  }
  // A shell line run in the test's directory, as a reader types it.
  SessionOptions Shell(const std::string& line) {
    SessionOptions options = BookSession("/bin/sh", dir_.Root(), {"-c", line});
    return options;
  }

  TempDir dir_;
};

TEST_F(OpenFiles, EachKindOfBookFileShowsWhatItsBuiltBookShows) {
  QuireBook("build book.qb -o book");
  QuireBookImage("image book.qb -o book.img");
  QuireBook("build notes.md -o notes-md");
  struct Case {
    std::string file, built;
  };
  const std::vector<std::string> keys = {"<PgDn>", "<End>"};
  for (const Case& c : {Case{"book", "book"}, Case{"book.img", "book"}, Case{"book.qb", "book"},
                        Case{"notes.md", "notes-md"}}) {
    const auto built = Screens(BookSession(dir_.Path(c.built), dir_.Root()), keys);
    EXPECT_EQ(Screens(Quire({c.file}), keys, built), built) << c.file;
    EXPECT_NE(built[0][1].find_first_not_of(' '), std::string::npos) << c.file;
  }
}

// The title row names the file; every output is allowed; the long last line wraps, and the line
// field names it as one line.
TEST_F(OpenFiles, APlainTextOpensAsATextWithItsOwnLines) {
  const auto screens = Screens(Quire({"notes.txt"}), {"<End>"});
  const std::vector<std::string>& first = screens[0];
  EXPECT_EQ(first[0], "notes.txt" + std::string(55, ' ') + " <H>elp, <I>nfo ");
  EXPECT_EQ(first[3].substr(0, 34), "Line 1          of the notes ? kep");
  EXPECT_EQ(first[24],
            " L:   23  37% /, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit ");
  const std::vector<std::string>& end = screens[1];
  EXPECT_EQ(end[19].substr(0, 8), "Line 60 ");
  for (int row = 20; row <= 22; ++row)
    EXPECT_EQ(end[row], std::string(80, '=')) << row;
  EXPECT_EQ(end[23], std::string(60, '=') + std::string(20, ' '));
  EXPECT_EQ(end[24].substr(0, 14), " L:   63 100% ");
}

TEST_F(OpenFiles, StandardInputIsReadAsPlainTextWithTheKeysFromTheTerminal) {
  const std::vector<std::string> keys = {"<PgDn>", "<Down>", "<Home>"};
  auto named = Screens(Quire({"notes.txt"}), keys);
  for (std::vector<std::string>& screen : named)
    screen[0] = "standard input" + screen[0].substr(std::string("notes.txt").size() + 5);
  EXPECT_EQ(Screens(Shell("cat notes.txt | exec " + kQuire), keys, named), named);
  EXPECT_EQ(Screens(Shell("exec " + kQuire + " - < notes.txt"), keys, named), named);
  EXPECT_EQ(Screens(Shell("exec " + kQuire + " < notes.txt"), keys, named), named);
  EXPECT_NE(named[1], named[0]) << "PgDn moved the view";
}

TEST_F(OpenFiles, AManualPageFromAPipeStartsOnItsTextWithItsHeadingsInTheMenu) {
  std::string page = "LS(1)           User Commands           LS(1)\n\n";
  for (const char* heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"})
    page += std::string(heading) + "\n       text of " + heading + "\n\n";
  std::string overstruck;  // the headings in bold, as man prints them to a terminal
  for (const char c : page)
    overstruck += c >= 'A' && c <= 'Z' ? std::string{c, '\b', c} : std::string{c};
  WriteBytes(dir_.Path("ls.1.txt"), page);
  WriteBytes(dir_.Path("ls.1.bold"), overstruck);
  QuireBook("build ls.1.txt --verbatim -o ls");
  const auto built = Screens(BookSession(dir_.Path("ls"), dir_.Root()));
  const auto piped = Screens(Shell("cat ls.1.bold | exec " + kQuire), {"M"});
  // The same text window; the title row names the section.
  EXPECT_EQ(std::vector(piped[0].begin() + 1, piped[0].end() - 1),
            std::vector(built[0].begin() + 1, built[0].end() - 1));
  std::string menu;
  for (const std::string& row : piped[1]) {
    const size_t text = row.find_first_not_of(" \xB3");
    if (text != std::string::npos) menu += row.substr(text, 12) + "|";
  }
  for (const char* heading : {"NAME  ", "SYNOPSIS  ", "DESCRIPTION ", "SEE ALSO  "})
    EXPECT_NE(menu.find(std::string("|") + heading), std::string::npos) << heading << "\n" << menu;
}

TEST_F(OpenFiles, SeveralFilesAreAShelfInTheirOrder) {
  QuireBook("build notes.md book.qb -o shelf");
  const std::vector<std::string> keys = {"<Enter>", "Q", "<Down><Enter>", "Q"};
  const auto built = Screens(BookSession(dir_.Path("shelf"), dir_.Root()), keys);
  EXPECT_EQ(Screens(Quire({"notes.md", "book.qb"}), keys, built), built);
  EXPECT_NE(built[0][12].find("Notes"), std::string::npos) << built[0][12];
  EXPECT_NE(built[0][13].find("Opened book"), std::string::npos) << built[0][13];
}

TEST_F(OpenFiles, ABookWithoutATitleIsListedByItsFileNameAsQuireBookRecordsIt) {
  WriteBytes(dir_.Path("caf\xC3\xA9.qb"), "A book without a title.\n");
  QuireBook("build caf\xC3\xA9.qb book.qb -o shelf");
  const auto built = Screens(BookSession(dir_.Path("shelf"), dir_.Root()));
  EXPECT_EQ(Screens(Quire({"caf\xC3\xA9.qb", "book.qb"}), {}, built), built);
  EXPECT_NE(built[0][12].find("caf\x82.qb "), std::string::npos) << built[0][12];
}

TEST_F(OpenFiles, AStandardInputTooLongForOneBookIsOneText) {
  std::string text;
  for (int n = 1; n <= 20000; ++n)
    text += "Line " + std::to_string(n) + "\n";
  WriteBytes(dir_.Path("long.txt"), text);
  PtySession session(Shell("cat long.txt | exec " + kQuire));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("<End>");
  ASSERT_TRUE(session.WaitForText(25, " L:20000 100%")) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(24, 1, 11), "Line 20000 ");
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << "no shelf of volumes to go back to";
}

TEST_F(OpenFiles, EachFileKeepsItsOwnPlaceAndHelpStaysAtHand) {
  WriteBytes(dir_.Path("other.txt"), "Other\n" + LongText());
  WriteBytes(dir_.Path("HELP.DOC"), "The help file of this directory\n");
  TempDir state;
  auto run = [&](const std::string& file, const std::string& keys, const std::string& quit = "q") {
    SessionOptions options = Quire({file});
    options.env.push_back("QUIRE_STATE=on");
    options.env.push_back("XDG_STATE_HOME=" + state.Root());
    PtySession session(options);
    EXPECT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.Type(keys);
    session.WaitSettled(50);
    const std::vector<std::string> rows = AllRows(session);
    session.Type(quit);
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << file;
    return rows;
  };
  const auto notesPlace = run("notes.txt", "<PgDn>");
  const auto otherPlace = run("other.txt", "<PgDn><PgDn>");
  EXPECT_EQ(run("notes.txt", "'"), notesPlace);
  EXPECT_EQ(run("other.txt", "'"), otherPlace);
  EXPECT_NE(notesPlace, otherPlace);
  const auto help = run("notes.txt", "<F1>", "qq");
  std::string shown;
  for (const std::string& row : help)
    shown += row + "\n";
  EXPECT_NE(shown.find("The help file of this directory"), std::string::npos) << shown;
}

TEST_F(OpenFiles, WhatCannotBeOpenedFailsBeforeTheTerminalIsTouched) {
  WriteBytes(dir_.Path("bad.qb"), "@title Bad\n@margin x\ntext\n@section\n");
  ASSERT_EQ(std::system(("mkdir " + dir_.Path("folder")).c_str()), 0);
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {"missing.md", "quire: missing.md: No such file or directory\n"},
      {"./5", "quire: ./5: No such file or directory\n"},
      {"folder", "quire: folder: Is a directory\n"},
      {kQuireBook, "quire: " + kQuireBook + ": no book in this file\n"},
      {"- -", "quire: standard input: given more than once\n"},
      {"bad.qb", "quire: bad.qb:2:9: "},
  };
  for (const Case& c : cases) {
    PtySession session(Shell("exec " + kQuire + " " + c.file + " 2>err"));
    EXPECT_EQ(session.WaitExit().ShellStatus(), 1) << c.file;
    EXPECT_EQ(session.BytesReceived(), 0u) << c.file << "\n" << session.Screen().Dump();
    const std::string err = FileBytes(dir_.Path("err"));
    EXPECT_TRUE(err.starts_with(c.message)) << c.file << ": " << err;
  }
  const std::string err = FileBytes(dir_.Path("err"));
  EXPECT_NE(err.find("\nquire: bad.qb:4:"), std::string::npos) << "every error: " << err;
}

TEST_F(OpenFiles, ABookExecutableAndQuireWithAColourKeepTheirCommandLine) {
  QuireBook("build book.qb -o book");
  PtySession refused(BookSession(dir_.Path("book"), dir_.Root(), {"notes.md"}));
  EXPECT_EQ(refused.WaitExit().ShellStatus(), 0);
  EXPECT_NE(AllRows(refused)[1].find("Valid colours 0..18"), std::string::npos)
      << refused.Screen().Dump();
  // The manual that quire carries starts on its section menu; C leaves it for the page.
  for (const std::string& program : {dir_.Path("book"), kQuire}) {
    PtySession session(BookSession(program, dir_.Root(), {"5"}));
    if (program == kQuire) {
      ASSERT_TRUE(session.WaitForText(25, "Enter reads")) << session.Screen().Dump();
      session.Type("C");
    }
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
    EXPECT_EQ(session.Cell(1, 1).bg, 4) << program << ": scheme 5's bar, 4Fh";
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }
}

}  // namespace
}  // namespace quire::e2e
