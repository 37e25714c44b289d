// A book executable keeps its book through the usual stripping tools (and one of the older
// trailer form still shows its own), answers the standard questions of a Unix program without
// touching the terminal, and finds the help file of the installation it lies in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_loader.h"
#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

// The book is built once for the suite because the tests only run, copy or extract it. A test that
// changed book_ in place would spoil those that run after it.
class BookExecutable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the directory can be made and deleted at the suite's start and end,
    // where no fixture object exists.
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
    // Stripping rewrites a file in place, so each tool gets a fresh copy. The name is reused,
    // which needs the session of the previous round to have ended: Linux refuses to write to an
    // executable that is running.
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

// Puts the older form together by hand: viewer, image, an 8-byte mark, then the image size and its
// checksum in 4 bytes each, which makes 16 bytes after the image.
TEST_F(BookExecutable, ABookOfTheOlderTrailerFormStillShowsItsBook) {
  const std::string imagePath = dir_->Path("trailer.img");
  ASSERT_EQ(std::system(
                (std::string(QUIRE_BOOK_PATH) + " extract " + book_ + " -o " + imagePath).c_str()),
            0);
  const std::string image = FileBytes(imagePath);
  std::string file = FileBytes(QUIRE_VIEWER_PATH) + image + "QUIREBK1";
  // The checksum covers the image alone, neither the viewer before it nor the mark after it.
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(image.data()), image.size());
  // Size first, then checksum, each with the low byte first: a size of 12345h is appended as 45 23
  // 01 00.
  for (const uint32_t value : {static_cast<uint32_t>(image.size()), Crc32(bytes)}) {
    for (int shift = 0; shift < 32; shift += 8)
      file.push_back(static_cast<char>(value >> shift));
  }
  const std::string trailerBook = dir_->Path("trailer-book");
  WriteBytes(trailerBook, file);
  // The session starts this file as a program, so it needs the execute permission.
  ASSERT_EQ(std::system(("chmod +x " + trailerBook).c_str()), 0);
  PtySession session(BookSession(trailerBook, dir_->Root()));
  ASSERT_TRUE(session.WaitForText(2, "The text of this book and no other."))
      << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

TEST_F(BookExecutable, HelpAndVersionGoToStandardOutputWithExitCodeZero) {
  struct Case {
    std::string parameter, expected;
  };
  for (const auto& [parameter, expected] : {Case{"--help", "usage: "}, Case{"-h", "usage: "},
                                            Case{"--version", "quire "}, Case{"-V", "quire "}}) {
    for (const std::string& program :
         {book_, std::string(QUIRE_PATH), std::string(QUIRE_VIEWER_PATH)}) {
      const std::string out = dir_->Path("stdout.txt");
      SessionOptions options;
      options.program = "/bin/sh";
      // Standard output goes to a file while standard error stays on the terminal. Whatever the
      // session receives was therefore written past standard output, be it a message or a control
      // sequence, and the count of 0 below rules out both.
      options.args = {"-c", "exec " + program + " " + parameter + " >" + out};
      PtySession session(options);
      EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << parameter;
      // Only the beginning is compared, so the usage text and the version number can change
      // freely.
      EXPECT_TRUE(FileBytes(out).starts_with(expected)) << parameter << ": " << FileBytes(out);
      EXPECT_EQ(session.BytesReceived(), 0u) << parameter << "\n" << session.Screen().Dump();
    }
  }
}

// quire-viewer is what books are attached to; alone it has nothing to show.
TEST_F(BookExecutable, TheViewerWithoutABookSaysSoBeforeTheTerminalIsTouched) {
  const std::string err = dir_->Path("stderr.txt");
  SessionOptions options;
  options.program = "/bin/sh";
  // This time standard error is redirected and standard output is left on the terminal, so screen
  // setup before the check for a book would show up as received bytes.
  options.args = {"-c", std::string("exec ") + QUIRE_VIEWER_PATH + " 2>" + err};
  PtySession session(options);
  EXPECT_EQ(session.WaitExit().ShellStatus(), 1);
  EXPECT_EQ(FileBytes(err),
            "quire: no book is attached to this viewer; quire-book attaches books to it\n");
  EXPECT_EQ(session.BytesReceived(), 0u) << session.Screen().Dump();
}

// The book is started through a link, from a working directory without a help file. Neither place
// leads to the help; the path from the link's target, usr/bin, to usr/share/quire does. The link
// text ../usr/bin/own is resolved from the directory of the link, not from the working directory.
TEST_F(BookExecutable, FindsHelpInTheShareDirectoryBesideItsRealPath) {
  TempDir root;
  ASSERT_EQ(
      std::system(("mkdir -p " + root.Path("usr/bin") + " " + root.Path("usr/share/quire") + " " +
                   root.Path("links") + " " + root.Path("cwd") + " && cp " + book_ + " " +
                   root.Path("usr/bin/own") + " && ln -s ../usr/bin/own " + root.Path("links/own"))
                      .c_str()),
      0);
  WriteBytes(root.Path("usr/share/quire/HELP.DOC"), "Help from the share directory\n");
  PtySession session(BookSession(root.Path("links/own"), root.Path("cwd")));
  ASSERT_TRUE(session.WaitForText(2, "The text of this book")) << session.Screen().Dump();
  session.Type("<F1>");
  EXPECT_TRUE(session.WaitForText(3, "Help from the share directory")) << session.Screen().Dump();
}

}  // namespace
}  // namespace quire::e2e
