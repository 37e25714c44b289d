// A book executable keeps its book through the usual stripping tools, and answers the standard
// questions of a Unix program without touching the terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

class BookExecutable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    book_ = BuildBook(*dir_, "own", "@title Own book\nThe text of this book and no other.\n");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
};

TEST_F(BookExecutable, AStrippedBookStillShowsItsOwnBook) {
  for (const std::string tool : {"strip", "strip --strip-unneeded", "objcopy --strip-debug"}) {
    const std::string stripped = dir_->Path("stripped");
    ASSERT_EQ(
        std::system(("cp " + book_ + " " + stripped + " && " + tool + " " + stripped).c_str()), 0)
        << tool;
    PtySession session(BookSession(stripped, dir_->Root()));
    ASSERT_TRUE(session.WaitForText(2, "The text of this book and no other."))
        << tool << "\n"
        << session.Screen().Dump();
    EXPECT_EQ(session.RowText(1, 1, 8), "Own book");
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << tool;
  }
}

TEST_F(BookExecutable, HelpAndVersionGoToStandardOutputWithExitCodeZero) {
  struct Case {
    std::string parameter, expected;
  };
  for (const auto& [parameter, expected] : {Case{"--help", "usage: "}, Case{"-h", "usage: "},
                                            Case{"--version", "quire "}, Case{"-V", "quire "}}) {
    for (const std::string& program : {book_, std::string(QUIRE_PATH)}) {
      const std::string out = dir_->Path("stdout.txt");
      SessionOptions options;
      options.program = "/bin/sh";
      options.args = {"-c", "exec " + program + " " + parameter + " >" + out};
      PtySession session(options);
      EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << parameter;
      EXPECT_TRUE(FileBytes(out).starts_with(expected)) << parameter << ": " << FileBytes(out);
      EXPECT_EQ(session.BytesReceived(), 0u) << parameter << "\n" << session.Screen().Dump();
    }
  }
}

}  // namespace
}  // namespace quire::e2e
