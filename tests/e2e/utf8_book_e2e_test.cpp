// A UTF-8 book in the viewer on a UTF-8 terminal: its menu, its title row and its pages show its
// characters, a wide one in two columns, and find and the end work.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

// True when the row shows Привет at `col`, then a blank and 中文 in four columns.
bool ShowsTheLine(const PtySession& session, int row, int col) {
  const std::u32string privet = U"\u041F\u0440\u0438\u0432\u0435\u0442";
  for (size_t i = 0; i < privet.size(); ++i) {
    if (session.Cell(col + static_cast<int>(i), row).codePoint != privet[i]) return false;
  }
  return session.Cell(col + 7, row).codePoint == U'\u4E2D' &&
         session.Cell(col + 9, row).codePoint == U'\u6587' &&
         session.Cell(col + 11, row).codePoint == ' ';
}

TEST(Utf8Book, ItsMenuTitleRowAndPagesShowItsCharacters) {
  TempDir dir;
  std::string markdown = "# " + kPrivet + "\n\n## " + kPrivet + "\n\n";
  for (int i = 0; i < 40; ++i) {
    markdown += kPrivet + " \xE4\xB8\xAD\xE6\x96\x87 needle " + std::to_string(i) +
                " \xE2\x80\x9Cq\xE2\x80\x9D\n\n";
  }
  markdown += "## Second\n\nthe end\n";
  WriteBytes(dir.Path("ru.md"), markdown);
  const std::string command = std::string(QUIRE_BOOK_PATH) + " build " + dir.Path("ru.md") +
                              " -o " + dir.Path("ru") + " --viewer " + QUIRE_VIEWER_PATH +
                              " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  PtySession session(BookSession(dir.Path("ru"), dir.Root()));
  ASSERT_TRUE(session.WaitForText(25, "Select with")) << session.Screen().Dump();
  // Two six-column titles in one column at 41 - 6 div 2, one row higher for two.
  EXPECT_EQ(session.Cell(38, 13).codePoint, U'\u041F') << session.Screen().Dump();
  EXPECT_EQ(session.Cell(43, 13).codePoint, U'\u0442');
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  EXPECT_EQ(session.Cell(1, 1).codePoint, U'\u041F');
  EXPECT_EQ(session.Cell(7, 1).codePoint, ' ');
  bool shown = false;
  for (int row = 2; row < 25 && !shown; ++row) {
    for (int col = 1; col <= 10 && !shown; ++col)
      shown = ShowsTheLine(session, row, col);
  }
  EXPECT_TRUE(shown) << session.Screen().Dump();
  session.Type("<PgDn>");
  session.Type("Fneedle 30<Enter><Enter>");
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Screen().Dump().find("needle 30") != std::string::npos;
  })) << session.Screen().Dump();
  session.Type("M");
  ASSERT_TRUE(session.WaitForText(25, "Select with")) << session.Screen().Dump();
  session.Type("<Down><Enter>");
  ASSERT_TRUE(session.WaitForText(2, "Second")) << session.Screen().Dump();
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
}

}  // namespace
}  // namespace quire::e2e
