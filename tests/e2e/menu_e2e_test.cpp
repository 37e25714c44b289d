// The section menu and the help screen in a real terminal: a book of three sections opens on
// its menu, Enter reads the highlighted section, the quit box can be answered either way, and
// F1 or "H" show HELP.DOC from the current directory, or say that it cannot be found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

constexpr int kTitleColumn = 39;   // 41 - (title width 5) div 2
constexpr int kFirstItemRow = 13;  // three items stand one row above 14 - 3 div 2
const std::string kHelpLine =
    " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";

// The tests share one book, but each starts its own session, because the highlight and the section
// being read live in the running viewer.
class MenuBook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    book_ = BuildBook(*dir_, "menu", BookSource("menu.qb"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  // Starts the book in cwd and waits for the menu.
  static void StartOnMenu(PtySession& session) {
    // A failed ASSERT leaves this function, not the test that called it.
    ASSERT_TRUE(session.WaitForText(25, kHelpLine)) << session.Screen().Dump();
    session.WaitSettled(50);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
};

TEST_F(MenuBook, OpensOnItsSectionMenuWithTheFirstTitleHighlighted) {
  PtySession session(BookSession(book_, dir_->Root()));
  StartOnMenu(session);
  // The line is 74 characters wide, which leaves 3 columns free on each side of 80: columns 4 to
  // 77.
  EXPECT_EQ(session.RowText(25, 4, 77), kHelpLine);
  // Cells hold PC character codes, not Unicode. Row 24 still shows the side of the frame, not its
  // corner.
  EXPECT_EQ(session.Cell(1, 1).ch, 0xDA) << "single-line frame round the screen";
  EXPECT_EQ(session.Cell(80, 24).ch, 0xB3);
  // Beta is padded to the width of the longest title, so that one range, columns 39 to 43, serves
  // all three rows.
  const char* titles[] = {"Alpha", "Beta ", "Gamma"};
  for (int i = 0; i < 3; ++i) {
    const int row = kFirstItemRow + i;
    EXPECT_EQ(session.RowText(row, kTitleColumn, kTitleColumn + 4), titles[i])
        << session.Screen().Dump();
    // Menu style 0: white on light blue, the highlight black on white.
    const CellInfo cell = session.Cell(kTitleColumn, row);
    EXPECT_EQ(cell.fg, i == 0 ? 0 : 15) << titles[i];
    EXPECT_EQ(cell.bg, i == 0 ? 15 : 9) << titles[i];
  }
}

TEST_F(MenuBook, EnterReadsTheHighlightedSection) {
  struct Case {
    const char* keys;
    const char* firstLine;
    const char* title;
  };
  // Three times Down on three titles goes Alpha, Beta, Gamma and round to Alpha again.
  const Case cases[] = {
      {"<Enter>", "Alpha begins here", "Alpha"},
      {"<Down><Enter>", "Beta begins here", "Beta"},
      {"<End><Enter>", "Gamma begins here", "Gamma"},
      {"<Up><Enter>", "Gamma begins here", "Gamma"},  // Up on the first title wraps to the last
      {"<Down><Down><Down><Enter>", "Alpha begins here", "Alpha"},
  };
  for (const Case& c : cases) {
    // A new session for each case, since the menu would otherwise come back on the title chosen
    // last.
    PtySession session(BookSession(book_, dir_->Root()));
    StartOnMenu(session);
    session.Type(c.keys);
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << c.keys << "\n" << session.Screen().Dump();
    session.WaitSettled(50);
    const std::string shown = std::string("  ") + c.firstLine;
    // Compared across all 80 columns, so remains of the menu to the right of the text would be
    // noticed.
    EXPECT_EQ(session.RowText(2), shown + std::string(80 - shown.size(), ' ')) << c.keys;
    // The top row names the section after the character 15h and a hyphen. Looking for these
    // together keeps a title elsewhere in the row from passing.
    EXPECT_NE(session.RowText(1).find(std::string("\x15-") + c.title), std::string::npos)
        << c.keys << "\n"
        << session.RowText(1);
  }
}

TEST_F(MenuBook, TheMenuComesBackOnTheTitleLastChosen) {
  PtySession session(BookSession(book_, dir_->Root()));
  StartOnMenu(session);
  session.Type("<Down><Enter>");
  ASSERT_TRUE(session.WaitForText(2, "Beta begins here")) << session.Screen().Dump();
  session.Type("M");
  ASSERT_TRUE(session.WaitForText(25, kHelpLine)) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.Cell(kTitleColumn, kFirstItemRow + 1).bg, 15) << "Beta highlighted";
  EXPECT_EQ(session.Cell(kTitleColumn, kFirstItemRow).bg, 9);
  // C closes the menu without choosing, so the section being read stays on the screen.
  session.Type("C");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  EXPECT_TRUE(session.WaitForText(2, "Beta begins here")) << "C leaves the view where it was";
}

TEST_F(MenuBook, EscThenNoOrEscKeepsTheSameMenu) {
  for (const char* answer : {"N", "<Esc>"}) {
    PtySession session(BookSession(book_, dir_->Root()));
    StartOnMenu(session);
    // Moves off the first title, so that a menu started afresh after the box could not pass for
    // the one that was kept.
    session.Type("<Down>");
    session.WaitSettled(50);
    const std::vector<std::string> before = AllRows(session);
    session.Type("<Esc>");
    ASSERT_TRUE(session.WaitForText(13, "Quit ? (Y/N)")) << session.Screen().Dump();
    // Twelve characters centred in 80 columns leave 34 before them, so the box text starts in
    // column 35. Row 13 is also the row of the first title, which has to be drawn again once the
    // box goes.
    EXPECT_EQ(session.RowText(13, 35, 46), "Quit ? (Y/N)");
    session.Type(answer);
    EXPECT_TRUE(WaitForRows(session, before)) << answer << "\n" << session.Screen().Dump();
    // The highlight is a matter of colour, so it is checked on the cell itself.
    EXPECT_EQ(session.Cell(kTitleColumn, kFirstItemRow + 1).bg, 15) << "Beta still highlighted";
    EXPECT_TRUE(session.Running()) << answer;
  }
}

TEST_F(MenuBook, QuitKeysOfTheMenuEndWithZero) {
  // The box takes Q as a yes too, so pressing Esc and then Q quits.
  for (const char* keys : {"Q", "q", "<Esc>Y", "<Esc>Q"}) {
    PtySession session(BookSession(book_, dir_->Root()));
    StartOnMenu(session);
    session.Type(keys);
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << keys;
    // Leaving from the menu has to restore the terminal settings and the shell's screen just as
    // leaving from the text does.
    EXPECT_EQ(session.SttyState(), session.InitialStty()) << keys;
    EXPECT_FALSE(session.Screen().AltScreen()) << keys;
  }
}

struct HelpCase {
  const char* name;
  const char* fileName;  // the help file in the current directory; empty for none
  const char* key;
};

// MenuBook is already a Test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in a second Test base. This is a suite of its own and builds the book again into the same
// static members, which works because suites run one after the other.
class HelpKeys : public MenuBook, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpKeys, ShowTheHelpFileOrSayItIsMissing) {
  // A fresh working directory for each case, so that a help file written for one case is not found
  // by another.
  TempDir cwd;
  const bool present = GetParam().fileName[0] != '\0';
  if (present) {
    // The first line ends in CR LF and the others in LF; both endings have to give clean rows.
    WriteBytes(cwd.Path(GetParam().fileName),
               "Keys: what they do\r\nF1: this help\nA line without a colon\n");
  }
  PtySession session(BookSession(book_, cwd.Root()));
  StartOnMenu(session);
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  // The key is offered only if the help file was found, which is known before a help key is
  // pressed. Blanks take its place otherwise, so both forms fill the 20 columns from 61 to 80.
  EXPECT_EQ(session.RowText(1, 61, 80), present ? " F1, <M>enu, <I>nfo " : "     <M>enu, <I>nfo ");
  // Taken before the key is pressed, as the page that must return once the help or the message is
  // answered.
  const std::vector<std::string> page = AllRows(session);

  session.Type(GetParam().key);
  if (present) {
    ASSERT_TRUE(session.WaitForText(25, " Press any key ")) << session.Screen().Dump();
    session.WaitSettled(50);
    EXPECT_EQ(session.RowText(1, 38, 43), " Help ");
    EXPECT_EQ(session.RowText(3, 2, 19), "Keys: what they do");
    EXPECT_EQ(session.RowText(4, 2, 14), "F1: this help");
    EXPECT_EQ(session.RowText(5, 2, 23), "A line without a colon");
    EXPECT_EQ(session.RowText(25, 33, 47), " Press any key ");
    // Text up to and including the first colon is yellow (14), the rest white (15). "Keys:" fills
    // columns 2 to 6, so white starts in column 7; "F1:" ends in column 4. A line without a colon
    // is white from its start.
    const struct {
      int column, row, fg;
    } colours[] = {{2, 3, 14}, {6, 3, 14}, {7, 3, 15}, {3, 4, 14}, {5, 4, 15}, {2, 5, 15}};
    for (const auto& c : colours) {
      EXPECT_EQ(session.Cell(c.column, c.row).fg, c.fg) << c.column << "," << c.row;
      EXPECT_EQ(session.Cell(c.column, c.row).bg, 1) << c.column << "," << c.row;
    }
  } else {
    ASSERT_TRUE(session.WaitForText(25, "  Cannot find HELP.DOC.  Press any key.  "))
        << session.Screen().Dump();
  }
  session.Type("x");
  EXPECT_TRUE(WaitForRows(session, page)) << session.Screen().Dump();
}

// The second case pairs a file name in small letters with a small h, so neither the file nor the
// key may depend on case. An empty file name stands for no help file at all.
INSTANTIATE_TEST_SUITE_P(
    Help, HelpKeys,
    ::testing::Values(HelpCase{"F1", "HELP.DOC", "<F1>"}, HelpCase{"HAnySpelling", "help.doc", "h"},
                      HelpCase{"F1Missing", "", "<F1>"}, HelpCase{"HMissing", "", "H"}),
    [](const ::testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quire::e2e
