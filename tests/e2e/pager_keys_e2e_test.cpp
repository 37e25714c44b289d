// The keys of a pager in a real terminal: "/" finds and "n" repeats, "j" and "k" move one line,
// ">" and "<" go to the end and the top, "?" opens the help, and Ctrl-R brings back a screen that
// another program wrote over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

class PagerKeys : public ::testing::Test {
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

TEST_F(PagerKeys, EachDoesWhatItSays) {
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

TEST_F(PagerKeys, CtrlRRepaintsWhatAnotherProgramWroteOver) {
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
