// Books and sends as a reader meets them: a book whose scheme number lies above the last scheme
// is attached and opens in the last scheme, and the colour key goes on from it to scheme 0; a
// send to a FIFO that nobody drains gives up with the write error and leaves the viewer free.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

constexpr size_t kSchemeNumberAt = 2 * 64512 + 2;  // header block, then SchemeNumber

TEST(GeneratedBook, ASchemeNumberAboveTheLastGivesTheLastSchemeAndCyclesToZero) {
  TempDir dir;
  const std::string image = dir.Path("book.img"), book = dir.Path("book");
  WriteBytes(dir.Path("book.qb"), "@title Schemes\nSome text on the first line.\n");
  const std::string made = std::string(QUIRE_BOOK_PATH) + " image " + dir.Path("book.qb") + " -o " +
                           image + " > /dev/null";
  ASSERT_EQ(std::system(made.c_str()), 0);
  std::string bytes = FileBytes(image);
  bytes[kSchemeNumberAt] = static_cast<char>(200);
  WriteBytes(image, bytes);
  const std::string attach = std::string(QUIRE_BOOK_PATH) + " attach " + image + " -o " + book +
                             " --viewer " + QUIRE_VIEWER_PATH;
  ASSERT_EQ(std::system(attach.c_str()), 0);

  PtySession session(BookSession(book, dir.Root()));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  EXPECT_EQ(session.Cell(1, 2).fg, 0) << "scheme 18 text: black on bright white (F0h)";
  EXPECT_EQ(session.Cell(1, 2).bg, 15);
  session.Type("<A-c>");
  ASSERT_TRUE(session.WaitFor([&] { return session.Cell(1, 2).bg == 0; }))
      << session.Screen().Dump();
  EXPECT_EQ(session.Cell(1, 2).fg, 7) << "scheme 0 text: light grey on black (07h)";
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

TEST(GeneratedBook, ASendIntoAFifoThatNeverDrainsFailsAndFreesTheViewer) {
  TempDir dir;
  std::string source = "@print 2\n";
  for (int n = 1; n <= 3000; ++n)
    source += "  Line " + std::to_string(n) + " of a book longer than a pipe holds\n";
  const std::string book = BuildBook(dir, "long", source);
  const std::string fifo = dir.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, and never read
  ASSERT_GE(reader, 0);

  PtySession session(BookSession(book, dir.Root()));
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("T");
  ASSERT_TRUE(session.WaitForText(25, "<M>arked text? (or Esc)")) << session.Screen().Dump();
  session.Type("W");
  ASSERT_TRUE(session.WaitForText(25, "Filename to send to: ")) << session.Screen().Dump();
  session.Type("fifo<Enter>");
  ASSERT_TRUE(session.WaitForText(25, "File already exists")) << session.Screen().Dump();
  session.Type("O");
  EXPECT_TRUE(session.WaitForText(25, "File write error", 10000)) << session.Screen().Dump();
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  ::close(reader);
}

}  // namespace
}  // namespace quire::e2e
