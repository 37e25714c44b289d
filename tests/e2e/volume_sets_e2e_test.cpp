// Built books in a real terminal: the volumes of a text too long for one book read as one book
// (the window across a volume's end, PgDn and End through the set, a find from the first volume
// into the last, Q out of the program); and a book of 120 headings, whose menu groups them by 40
// and opens each group as a list of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

// Runs quire-book in dir with these arguments; what it printed.
std::string QuireBook(const TempDir& dir, const std::string& arguments) {
  const std::string log = dir.Path("quire-book.log");
  const std::string command = "cd " + dir.Root() + " && " + QUIRE_BOOK_PATH + " " + arguments +
                              " --viewer " + QUIRE_VIEWER_PATH + " > " + log + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << FileBytes(log);
  return FileBytes(log);
}

std::string LineText(int n) {
  return "Line " + std::to_string(n) + ", one of the lines of this long text.";
}

TEST(VolumeSetBook, ReadsAsOneBookFromTheFirstVolumeToTheLast) {
  TempDir dir;
  constexpr int kLines = 15000;
  std::string text;
  for (int n = 1; n <= kLines; ++n)
    text += LineText(n) + "\n";
  WriteBytes(dir.Path("long.txt"), text);
  const std::string built = QuireBook(dir, "build long.txt --verbatim --volumes -o long");
  std::smatch first;
  ASSERT_TRUE(std::regex_search(built, first, std::regex(R"(long\.txt 1/([3-9]): (\d+) lines)")))
      << built;
  const int end = std::stoi(first[2]);  // the last line of volume 1

  PtySession session(BookSession(dir.Path("long"), dir.Root()));
  ASSERT_TRUE(session.WaitForText(2, LineText(1))) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(1, 1, 4), "long") << "the set's title, without 1/" << first[1];
  // A find for a line near volume 1's end puts it on row 12: the window runs on into volume 2.
  session.Type("Fline " + std::to_string(end - 5) + ",<Enter>G");
  ASSERT_TRUE(session.WaitForText(17, LineText(end))) << session.Screen().Dump();
  EXPECT_TRUE(session.RowText(18).starts_with(LineText(end + 1))) << session.Screen().Dump();
  session.Type("<PgDn>");
  ASSERT_TRUE(session.WaitForText(2, LineText(end + 7))) << session.Screen().Dump();
  EXPECT_TRUE(session.RowText(24).starts_with(LineText(end + 29)));
  session.Type("<End>");
  ASSERT_TRUE(session.WaitForText(24, LineText(kLines))) << session.Screen().Dump();
  EXPECT_NE(session.RowText(25).find(std::to_string(kLines) + " 100%"), std::string::npos)
      << session.RowText(25);
  // From the last page a global find begins at the set's first line, and its repeat runs on to
  // the set's end without going round.
  session.Type("Fline 2,<Enter>G");
  ASSERT_TRUE(session.WaitForText(3, LineText(2))) << session.Screen().Dump();
  session.Type("Fline " + std::to_string(kLines - 1) + ",<Enter>G");
  ASSERT_TRUE(session.WaitForText(12, LineText(kLines - 1))) << session.Screen().Dump();
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, "- Repeat (global) search unsuccessful -"))
      << session.Screen().Dump();
  session.WaitSettled(50);
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << "Q leaves the book: no list of its volumes";
}

TEST(HeadingsBook, AHundredAndTwentyHeadingsAreGroupedAndEachGroupOpens) {
  TempDir dir;
  std::string text = "# Headings\n\n";
  for (int i = 1; i <= 120; ++i)
    text += "## H" + std::to_string(i) + "\n\nThe text of heading " + std::to_string(i) + ".\n\n";
  WriteBytes(dir.Path("headings.md"), text);
  QuireBook(dir, "build headings.md -o headings");

  PtySession session(BookSession(dir.Path("headings"), dir.Root()));
  ASSERT_TRUE(session.WaitForText(13, "H1 - H40")) << session.Screen().Dump();
  EXPECT_NE(session.RowText(14).find("H41 - H80"), std::string::npos);
  EXPECT_NE(session.RowText(15).find("H81 - H120"), std::string::npos);
  session.Type("<Down><Enter>");
  ASSERT_TRUE(session.WaitForText(25, "<C> or Escape: back")) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(8, 16, 18), "H41") << session.Screen().Dump();
  session.Type("C");
  ASSERT_TRUE(session.WaitForText(25, "<C>ancel, Escape or")) << session.Screen().Dump();
  session.Type("<Enter><Right><Down><Down><Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  EXPECT_TRUE(session.RowText(2).starts_with("H57 ")) << session.Screen().Dump();
  EXPECT_NE(session.RowText(4).find("The text of heading 57."), std::string::npos)
      << session.Screen().Dump();
  session.Type("M<Down><Enter>");
  ASSERT_TRUE(session.WaitForText(25, "<C> or Escape: back")) << session.Screen().Dump();
  EXPECT_EQ(session.RowText(8, 15, 17), "H81") << session.Screen().Dump();
  session.Type("<Esc>");
  ASSERT_TRUE(session.WaitForText(25, "<C>ancel, Escape or")) << "Esc goes up\n"
                                                              << session.Screen().Dump();
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, "<C> or Escape: back")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << "Q in a sub-menu quits";
}

}  // namespace
}  // namespace quire::e2e
