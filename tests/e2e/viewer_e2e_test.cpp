// The viewer as a reader meets it in a real terminal: a book of one section and 100 lines opens
// on its first page with both status rows to the character, pages, shows code page 437 glyphs
// and the scheme's colours, fills a taller terminal and follows a resize, and quits leaving the
// terminal as it was; a bad colour number and a damaged book are refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

// What row 2.. shows for book line n of reading.qb (margin 2), padded to 80 columns.
std::string ShownLine(int n) {
  std::string text = "  Line " + std::to_string(n) + " of the reading check";
  return text + std::string(80 - text.size(), ' ');
}

// Columns 4 to 13 of the command row: the last line in view and its percentage of 100 lines.
std::string Position(int lastLine) {
  std::string number = std::to_string(lastLine);
  std::string field = std::string(5 - number.size(), ' ') + number;
  return field + std::string(4 - number.size(), ' ') + number + "%";
}

class ReadingBook : public ::testing::Test {
 protected:
  // One book for the whole suite: compiling it is the slow part of a test.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    book_ = BuildBook(*dir_, "reading", BookSource("reading.qb"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Starts the book and waits for its first page.
  void Start(PtySession& session) {
    ASSERT_TRUE(session.WaitForText(session.Screen().Rows(), " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
};

TEST_F(ReadingBook, OpensOnItsFirstPageWithBothStatusRowsExact) {
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  EXPECT_EQ(session.RowText(1), "Reading check" + std::string(24, ' ') + "\x15-Only" +
                                    std::string(22, ' ') + "<M>enu, <I>nfo ");
  EXPECT_EQ(session.RowText(25), " L:" + Position(23) +
                                     " \x18/\x19, PgUp/Dn,Hm,End, <F>ind, <R>epeat, "
                                     "<P>rint, <T>o file, <Q>uit ");
  for (int column : {1, 40, 80}) {
    EXPECT_EQ(session.Cell(column, 1).fg, 0) << "bar colour 70h, column " << column;
    EXPECT_EQ(session.Cell(column, 1).bg, 7);
    EXPECT_EQ(session.Cell(column, 25).fg, 0);
    EXPECT_EQ(session.Cell(column, 25).bg, 7);
  }
}

TEST_F(ReadingBook, ShowsCodePageGlyphsAndEmphasisColours) {
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  EXPECT_EQ(session.RowText(2, 1, 33), "  Plain and bold words on line 1.");
  const std::string glyphs = "\xda\xc4\xc4\xc2\xc4\xc4\xbf \xb0\xb1\xb2\xdb \x82\xab\xe1";
  EXPECT_EQ(session.RowText(3, 3, 2 + static_cast<int>(glyphs.size())), glyphs)
      << session.Screen().Dump();
  struct Colour {
    int column, row, fg, bg;
  };
  const Colour cases[] = {
      {3, 2, 7, 0},                   // "Plain" in the text colour 07h
      {13, 2, 14, 0},                 // "bold" in the bold colour 0Eh
      {16, 2, 14, 0}, {17, 2, 7, 0},  // back to the text colour after the word
      {80, 24, 7, 0},                 // the rest of a row in the text colour
  };
  for (const Colour& c : cases) {
    EXPECT_EQ(session.Cell(c.column, c.row).fg, c.fg) << "column " << c.column << " row " << c.row;
    EXPECT_EQ(session.Cell(c.column, c.row).bg, c.bg) << "column " << c.column << " row " << c.row;
  }
}

TEST_F(ReadingBook, PagesDownToTheEndAndBackHome) {
  struct Step {
    const char* keys;
    int topLine;  // the book line on row 2
    int lastLine;
  };
  const Step steps[] = {
      {"<PgDn>", 23, 45},                       // one line of the old window stays in view
      {"<PgDn>", 45, 67},  {"<End>", 78, 100},  // the last line on the window's last row
      {"<PgDn>", 78, 100},                      // nothing moves past the end
      {"<Home>", 1, 23},
  };
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  for (const Step& step : steps) {
    session.Type(step.keys);
    ASSERT_TRUE(session.WaitForText(25, " L:" + Position(step.lastLine)))
        << step.keys << "\n"
        << session.Screen().Dump();
    session.WaitSettled(50);
    if (step.topLine > 2) {
      EXPECT_EQ(session.RowText(2), ShownLine(step.topLine)) << step.keys;
    }
    EXPECT_EQ(session.RowText(24), ShownLine(step.lastLine)) << step.keys;
  }
}

struct WayOut {
  const char* name;
  const char* keys;
};

class QuitKeys : public ReadingBook, public ::testing::WithParamInterface<WayOut> {};

TEST_P(QuitKeys, EndWithZeroAndTheTerminalAsBefore) {
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  ASSERT_TRUE(session.Screen().AltScreen());
  session.Type(GetParam().keys);
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << session.Screen().Dump();
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_TRUE(session.Screen().CursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Viewer, QuitKeys,
                         ::testing::Values(WayOut{"SmallQ", "q"}, WayOut{"CapitalQ", "Q"},
                                           WayOut{"EscThenYes", "<Esc>y"},
                                           WayOut{"EscThenEnter", "<Esc><Enter>"}),
                         [](const ::testing::TestParamInfo<WayOut>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ReadingBook, EscThenNoAnswersTheQuitQuestionAndReadsOn) {
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  const std::vector<std::string> before = AllRows(session);
  session.Type("<Esc>");
  ASSERT_TRUE(session.WaitForText(25, "  Quit? (Y/N) Y  ")) << session.Screen().Dump();
  session.Type("N");
  EXPECT_TRUE(WaitForRows(session, before)) << session.Screen().Dump();
  EXPECT_TRUE(session.Running());
}

// The message stands on the shell's screen, after the viewer has given the terminal back.
bool ShowsOnAnyRow(const PtySession& session, const std::string& text) {
  for (const std::string& row : AllRows(session)) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(ReadingBook, BadColourNumbersAreRefusedWithTheValidRange) {
  for (const char* parameter : {"abc", "19", "-1", "300", " "}) {
    PtySession session(BookSession(book_, dir_->Root(), {parameter}));
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << parameter;
    EXPECT_TRUE(ShowsOnAnyRow(session, "Valid colours 0..18")) << parameter << "\n"
                                                               << session.Screen().Dump();
    EXPECT_FALSE(session.Screen().AltScreen()) << parameter;
    EXPECT_EQ(session.SttyState(), session.InitialStty()) << parameter;
  }
}

TEST_F(ReadingBook, ABadColourNumberIsRefusedWithoutATerminalToo) {
  const std::string out = dir_->Path("colours.txt");
  const std::string command = "setsid " + book_ + " 19 </dev/null >" + out + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileBytes(out), "\nValid colours 0..18\n");
}

TEST_F(ReadingBook, AGoodColourNumberChoosesTheScheme) {
  struct Case {
    std::vector<std::string> parameters;
    int textFg, textBg, barFg, barBg;
  };
  const Case cases[] = {
      {{"5"}, 15, 0, 15, 4},        // scheme 5: text 0Fh, bar 4Fh
      {{"0000015"}, 14, 1, 15, 1},  // six characters read: scheme 1, the book's own 1Eh, 1Fh
      {{"5", "6"}, 7, 0, 0, 7},     // two parameters: the book's scheme 0
  };
  for (const Case& c : cases) {
    PtySession session(BookSession(book_, dir_->Root(), c.parameters));
    Start(session);
    const std::string name =
        c.parameters.front() + " (" + std::to_string(c.parameters.size()) + ")";
    EXPECT_EQ(session.Cell(3, 10).fg, c.textFg) << name;
    EXPECT_EQ(session.Cell(3, 10).bg, c.textBg) << name;
    EXPECT_EQ(session.Cell(1, 1).fg, c.barFg) << name;
    EXPECT_EQ(session.Cell(1, 1).bg, c.barBg) << name;
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << name;
  }
}

TEST_F(ReadingBook, ATallTerminalShowsTwoRowsFewerLinesThanItHas) {
  for (int rows : {43, 50}) {
    PtySession session(BookSession(book_, dir_->Root(), {}, rows));
    Start(session);
    const int lines = rows - 2;
    EXPECT_EQ(session.RowText(rows - 1), ShownLine(lines)) << session.Screen().Dump();
    EXPECT_EQ(session.RowText(rows, 1, 13), " L:" + Position(lines));
    session.Type("<PgDn>");
    ASSERT_TRUE(session.WaitForText(rows, " L:" + Position(2 * lines - 1)));
    session.WaitSettled(50);
    EXPECT_EQ(session.RowText(2), ShownLine(lines)) << "page step of " << lines - 1;
  }
}

// 80 x 24, the size most terminals open with, is the 25-row screen one line shorter: a window
// of 22 lines that PgDn moves by 21. One row fewer and only the notice shows.
TEST_F(ReadingBook, EightyByTwentyFourReadsOneLineShorterAndOneRowLessGetsTheNotice) {
  PtySession session(BookSession(book_, dir_->Root(), {}, 24));
  Start(session);
  EXPECT_EQ(session.RowText(1, 1, 13), "Reading check");
  EXPECT_EQ(session.RowText(23), ShownLine(22)) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(24), " L:" + Position(22) +
                                     " \x18/\x19, PgUp/Dn,Hm,End, <F>ind, <R>epeat, "
                                     "<P>rint, <T>o file, <Q>uit ");
  session.Type("<PgDn>");
  ASSERT_TRUE(session.WaitForText(24, " L:" + Position(43))) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.RowText(2), ShownLine(22)) << "page step of 21";
  EXPECT_EQ(session.RowText(23), ShownLine(43));

  session.Resize(23, 80);
  ASSERT_TRUE(session.WaitForText(
      1, "This terminal has 80 columns and 23 rows; Quire needs at least 80 x 24."))
      << session.Screen().Dump();
  session.Resize(24, 80);
  ASSERT_TRUE(session.WaitForText(24, " L:" + Position(43))) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.RowText(2), ShownLine(22));
  session.Type("<Esc>");
  ASSERT_TRUE(session.WaitForText(24, "  Quit? (Y/N) Y  ")) << session.Screen().Dump();
  session.Type("y");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
}

TEST_F(ReadingBook, AResizeRedrawsAtTheNewHeight) {
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  session.Resize(30, 80);
  ASSERT_TRUE(session.WaitForText(30, " L:" + Position(28))) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.RowText(29), ShownLine(28));
  EXPECT_EQ(session.RowText(1, 1, 13), "Reading check");
  session.Resize(25, 80);
  ASSERT_TRUE(session.WaitForText(25, " L:" + Position(23))) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.RowText(24), ShownLine(23));
}

TEST_F(ReadingBook, ADamagedBookIsRefusedBeforeTheTerminalIsTouched) {
  std::string bytes = FileBytes(book_);
  const size_t section = bytes.rfind("QUIREBKS");
  ASSERT_NE(section, std::string::npos);
  bytes[section + 1000] ^= 0x55;  // inside the image that the book section holds
  const std::string damaged = dir_->Path("damaged");
  WriteBytes(damaged, bytes);
  ASSERT_EQ(std::system(("chmod +x " + damaged).c_str()), 0);
  const std::string errors = dir_->Path("stderr.txt");

  SessionOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", "exec " + damaged + " 2>" + errors};
  PtySession session(options);
  EXPECT_EQ(session.WaitExit().ShellStatus(), 1);
  EXPECT_TRUE(FileBytes(errors).starts_with("quire: damaged book: ")) << FileBytes(errors);
  EXPECT_EQ(session.BytesReceived(), 0u) << session.Screen().Dump();
  EXPECT_EQ(session.SttyState(), session.InitialStty());
}

}  // namespace
}  // namespace quire::e2e
