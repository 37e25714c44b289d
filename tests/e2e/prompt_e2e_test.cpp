// The bottom-row prompt in a real terminal: a resize while it is open draws it again on the new
// command row with what was typed and the cursor after it, and typing goes on there; the editor
// takes "~" and characters beyond ASCII, so find matches a book's "café" and a file name
// "~/sent.txt" is written in the home directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

constexpr std::string_view kFindPrompt = " Text to find: ";

std::string PromptSource() {
  std::string source = "@title Prompt check\n@print 2\n@section Only\n@verbatim\n";
  for (int i = 1; i <= 60; ++i) {
    source += i == 30   ? "Le cafard\n"  // what a find that dropped the "é" would stop at
              : i == 45 ? "Le caf\xC3\xA9 noir\n"
                        : "Line " + std::to_string(i) + "\n";
  }
  return source + "@end\n";
}

class PromptBook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    book_ = BuildBook(*dir_, "prompt", PromptSource());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static void Start(PtySession& session) {
    ASSERT_TRUE(session.WaitForText(session.Screen().Rows(), " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
  }

  // Opens find, types "ab", resizes to `rows` and types "c": the prompt is on the new last row
  // with the cursor after the text, the page fills the rows above it, and Enter brings the scope
  // question to that row.
  static void ResizeInThePrompt(int startRows, int rows) {
    PtySession session(BookSession(book_, dir_->Root(), {}, startRows));
    Start(session);
    session.Type("Fab");
    ASSERT_TRUE(session.WaitForText(startRows, std::string(kFindPrompt) + "ab"));
    session.Resize(rows, 80);
    ASSERT_TRUE(session.WaitForText(rows, std::string(kFindPrompt) + "ab"))
        << session.Screen().Dump();
    session.WaitSettled(50);
    EXPECT_EQ(session.Screen().CursorRow(), rows);
    EXPECT_EQ(session.Screen().CursorColumn(), static_cast<int>(kFindPrompt.size()) + 3);
    EXPECT_EQ(session.RowText(rows - 1, 1, 8), "Line " + std::to_string(rows - 2) + " ");
    session.Type("c");
    ASSERT_TRUE(session.WaitForText(rows, std::string(kFindPrompt) + "abc"))
        << session.Screen().Dump();
    session.Type("<Enter>");
    ASSERT_TRUE(session.WaitForText(rows, " <G>lobal or <L>ocal search? "))
        << session.Screen().Dump();
    EXPECT_EQ(session.RowText(rows - 1, 1, 8), "Line " + std::to_string(rows - 2) + " ");
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
};

TEST_F(PromptBook, AResizeToMoreRowsMovesTheOpenPromptDown) {
  ResizeInThePrompt(25, 30);
}

TEST_F(PromptBook, AResizeToFewerRowsMovesTheOpenPromptUp) {
  ResizeInThePrompt(40, 25);
}

TEST_F(PromptBook, FindMatchesATypedAccentedWord) {
  PtySession session(BookSession(book_, dir_->Root()));
  Start(session);
  session.Type("F");
  session.Send("caf\xC3\xA9");
  session.Type("<Enter>G");
  ASSERT_TRUE(session.WaitFor([&] {
    for (int row = 2; row < 25; ++row) {
      if (session.RowText(row, 1, 12) == "Le caf\x82 noir") return true;
    }
    return false;
  })) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(25, 1, 3), " L:") << "no failure message";
}

TEST_F(PromptBook, ATildeSlashFileNameIsWrittenInTheHomeDirectory) {
  TempDir home;
  SessionOptions options = BookSession(book_, dir_->Root());
  options.env.push_back("HOME=" + home.Root());
  PtySession session(options);
  Start(session);
  session.Type("T<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " Filename to send to: ")) << session.Screen().Dump();
  session.Type("~/sent.txt<Enter>");
  ASSERT_TRUE(session.WaitFor([&] { return std::filesystem::exists(home.Path("sent.txt")); }));
  session.WaitSettled(50);
  EXPECT_TRUE(FileBytes(home.Path("sent.txt")).find("Le caf\xC3\xA9 noir") != std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_->Path("~")));
}

}  // namespace
}  // namespace quire::e2e
