// A UTF-8 book in today's viewer, which draws every byte as its code page 437 glyph: its menu,
// its pages, find and the end all work, and no byte of its text reaches the terminal as anything
// but a glyph.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

const std::string kPrivet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет

TEST(Utf8Book, TodaysViewerShowsItsBytesAsGlyphsAndKeepsWorking) {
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
  // A row is read back as the code page 437 bytes of its cells' glyphs: the text's UTF-8 bytes
  // each stand in a cell of their own, as their glyphs (╨ƒ╤Ç...).
  EXPECT_NE(session.Screen().Dump().find("  " + kPrivet + "  "), std::string::npos)
      << session.Screen().Dump();
  session.Type("<Enter>");
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  EXPECT_TRUE(session.RowText(1).starts_with(kPrivet + " ")) << session.RowText(1);
  EXPECT_EQ(session.Cell(1, 1).codePoint, U'\u2568');  // ╨, the glyph of D0h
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
