// Find in a real terminal: "F", the text and the scope answer bring the line with the match to
// row 12 (or its own row among the first ten lines) with exactly the matched cells in the find
// colour, black on cyan; "R", Ctrl-L and Enter after a find go on to the next line that holds
// the text; a find that fails says so in yellow on black on the command row. On the same book the
// keys of a pager: "/" finds and "n" repeats, "j" and "k" move one line, ">" and "<" go to the end
// and the top, "?" opens the help, and Ctrl-R brings back a screen that another program wrote over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

class FindBook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    book_ = BuildBook(*dir_, "find", BookSource("find.qb"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
};

// Waits until row shows the book line and the word on it in the find colour, then checks that
// the colour covers the word and no more.
void ExpectHighlighted(PtySession& session, int row, const std::string& line,
                       const std::string& word, const std::string& keys) {
  const auto column = [&] { return static_cast<int>(session.RowText(row).find(word)) + 1; };
  ASSERT_TRUE(session.WaitFor([&] {
    return session.RowText(row).starts_with("  " + line) && session.Cell(column(), row).bg == 3;
  })) << keys
      << "\n"
      << session.Screen().Dump();
  session.WaitSettled(50);
  const int first = column();
  for (int c = first; c < first + static_cast<int>(word.size()); ++c) {
    EXPECT_EQ(session.Cell(c, row).fg, 0) << keys << ", column " << c;
    EXPECT_EQ(session.Cell(c, row).bg, 3) << keys << ", column " << c;
  }
  for (int c : {first - 1, first + static_cast<int>(word.size())}) {
    EXPECT_EQ(session.Cell(c, row).fg, 7) << keys << ", column " << c << " outside the match";
    EXPECT_EQ(session.Cell(c, row).bg, 0) << keys << ", column " << c << " outside the match";
  }
}

TEST_F(FindBook, FindAndRepeatBringEachMatchIntoViewHighlighted) {
  struct Step {
    const char* keys;
    int row;
    const char* line;  // the start of the book line shown on that row
    const char* word;  // the matched text as the line shows it
    int lastLine;      // the position on the command row
  };
  const Step steps[] = {
      {"Fneedle<Enter><Enter>", 12, "Line 40 holds", "needle", 52},
      {"R", 12, "Line 60: another", "NEEDLE", 72},               // the first match of the line only
      {"F<Enter><Enter>", 12, "Line 40 holds", "needle", 52},    // the last text is the default
      {"<Enter>", 12, "Line 60: another", "NEEDLE", 72},         // Enter repeats after a find
      {"FEARLY<Enter><Enter>", 6, "Line 5 holds", "early", 23},  // among the first ten lines
      {"Fneedle<Enter>G", 12, "Line 40 holds", "needle", 52},
      {"<C-L>", 12, "Line 60: another", "NEEDLE", 72},
  };
  PtySession session(BookSession(book_, dir_->Root()));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  for (const Step& step : steps) {
    session.Type(step.keys);
    ExpectHighlighted(session, step.row, step.line, step.word, step.keys);
    const std::string number = std::to_string(step.lastLine);
    EXPECT_EQ(session.RowText(25, 4, 8), std::string(5 - number.size(), ' ') + number) << step.keys;
  }
}

TEST_F(FindBook, AFailedFindSaysSoAndLeavesTheView) {
  struct Case {
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"Fstraw<Enter><Enter>", "- Global search unsuccessful -"},
      {"Fearly<Enter><Enter>R", "- Repeat (global) search unsuccessful -"},
      {"Fstraw<Enter>L", "- Local search unsuccessful -"},
  };
  PtySession session(BookSession(book_, dir_->Root()));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  for (const Case& c : cases) {
    const std::string before = session.RowText(2);
    session.Type(c.keys);
    ASSERT_TRUE(session.WaitForText(25, c.message)) << c.keys << "\n" << session.Screen().Dump();
    const int column = static_cast<int>(session.RowText(25).find(c.message)) + 1;
    EXPECT_EQ(column, 1 + (80 - static_cast<int>(std::string(c.message).size())) / 2) << c.keys;
    EXPECT_EQ(session.Cell(column, 25).fg, 14) << c.keys;
    EXPECT_EQ(session.Cell(column, 25).bg, 0) << c.keys;
    EXPECT_TRUE(session.WaitForText(25, " L: ", 3000)) << "the command row comes back";
    EXPECT_EQ(session.RowText(2), before) << c.keys;
  }
}

TEST_F(FindBook, PagerKeysDoWhatTheySay) {
  const struct {
    const char* keys;
    int row;
    const char* text;  // what the row starts with afterwards
  } steps[] = {
      {"/needle<Enter><Enter>", 12, "  Line 40 holds"},
      {"n", 12, "  Line 60: another"},
      {"J", 2, "  Line 51 is hay"},
      {"k", 2, "  Line 50 is hay"},
      {">", 24, "  Line 90 is hay"},
      {"<lt>", 2, "  Line 1 is hay"},
      {"j", 2, "  Line 2 is hay"},
      {"?", 25, "  Cannot find HELP.DOC."},
  };
  PtySession session(BookSession(book_, dir_->Root()));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  for (const auto& step : steps) {
    session.Type(step.keys);
    EXPECT_TRUE(session.WaitFor([&] { return session.RowText(step.row).starts_with(step.text); }))
        << step.keys << "\n"
        << session.Screen().Dump();
  }
}

TEST_F(FindBook, CtrlRRepaintsWhatAnotherProgramWroteOver) {
  PtySession session(BookSession(book_, dir_->Root()));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("<PgDn>");
  ASSERT_TRUE(session.WaitForText(2, "  Line 23 is hay")) << session.Screen().Dump();
  session.WaitSettled(50);
  const std::vector<std::string> before = AllRows(session);
  session.WriteBehind("\x1b[H\x1b[2Jwritten over\x1b[12;30Hand here");
  ASSERT_TRUE(session.WaitFor([&] { return session.RowText(1).starts_with("written over"); }));
  session.Type("<C-R>");
  EXPECT_TRUE(WaitForRows(session, before)) << session.Screen().Dump();
}

}  // namespace
}  // namespace quire::e2e
