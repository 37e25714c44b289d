// Section titles of a UTF-8 book: padded at start to the widest title in columns, as far as a
// title's 40 bytes go, and cut for three menu columns to 22 columns between two characters.
#include <gtest/gtest.h>

#include <string>

#include "support/menu_rig.h"
#include "support/screen_text.h"

namespace quire::testing {
namespace {

const std::string kZhe = "\xD0\x96";        // Ж: two bytes, one column
const std::string kZhong = "\xE4\xB8\xAD";  // 中: three bytes, two columns

std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += text;
  return out;
}

TEST(Utf8Titles, PaddingCountsColumns) {
  ViewerRig rig(BookBuilder()
                    .Encoding(TextEncoding::Utf8)
                    .Section(Times(kZhe, 5))
                    .Line("a")
                    .Section("Longer title")
                    .Line("b")
                    .Section(Times(kZhong, 3))
                    .Line("c"));
  rig.Start();
  EXPECT_EQ(rig.core.TitleWidth(), 12);
  EXPECT_EQ(rig.book.SectionTitles(1), Times(kZhe, 5) + std::string(7, ' '));
  EXPECT_EQ(rig.book.SectionTitles(2), "Longer title");
  EXPECT_EQ(rig.book.SectionTitles(3), Times(kZhong, 3) + std::string(6, ' '));
}

TEST(Utf8Titles, PaddingStopsAtTheBytesATitleHolds) {
  ViewerRig rig(BookBuilder()
                    .Encoding(TextEncoding::Utf8)
                    .Section(Times(kZhe, 19))
                    .Line("a")
                    .Section(std::string(30, 'w'))
                    .Line("b"));
  rig.Start();
  EXPECT_EQ(rig.core.TitleWidth(), 30);
  EXPECT_EQ(rig.book.SectionTitles(1), Times(kZhe, 19) + "  ");
}

TEST(Utf8Titles, ThreeColumnsCutTo22ColumnsBetweenCharacters) {
  BookBuilder book;
  book.Encoding(TextEncoding::Utf8);
  for (int i = 0; i < 40; ++i)
    book.Section(Times(kZhe, 10) + " abcdefghijklmnop").Line("x");
  book.Section(Times(kZhong, 13)).Line("y");
  MenuRig m(book);
  m.Open("<Enter>");
  EXPECT_EQ(m.rig.core.TitleWidth(), 22);
  EXPECT_EQ(m.rig.book.SectionTitles(1), Times(kZhe, 10) + " abcdefghijk");
  EXPECT_EQ(m.rig.book.SectionTitles(41), Times(kZhong, 11));
}

// The titles drawn cluster by cluster where the layout puts them, a wide character in two cells.
TEST(Utf8Titles, TheMenuDrawsTitlesInTheirColumns) {
  const std::string privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  MenuRig m(BookBuilder()
                .Encoding(TextEncoding::Utf8)
                .Section(privet)
                .Line("a")
                .Section(Times(kZhong, 2))
                .Line("b"));
  m.OpenUntilWaiting("");
  // One column of six-column titles at 41 - 6 div 2, one row higher for two titles.
  EXPECT_EQ(Utf8Row(m.console(), 13, 38, 43), privet) << ScreenDump(m.console());
  EXPECT_EQ(Utf8Row(m.console(), 14, 38, 43), Times(kZhong, 2) + "  ");
  EXPECT_EQ(m.console().Cell(38, 14).width, 2);
  EXPECT_EQ(m.console().Cell(39, 14).width, 0);
  EXPECT_EQ(m.console().Cell(37, 13).ch, ' ');
  EXPECT_EQ(m.console().Cell(44, 13).ch, ' ');
}

}  // namespace
}  // namespace quire::testing
