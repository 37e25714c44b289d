/*
 * Checks how ScrollFinder recognises that a new screen is the old one with a band of rows moved up
 * or down. Page builds the texts of a screen, Image turns them into cells, and Shown packs cells
 * into the 64-bit form in which Find takes the old screen. The new screen is passed as plain
 * cells. A match gives the band's first and last row, counted from 0, and the signed distance.
 */
#include "terminal/scroll_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire {
namespace {

constexpr int kRows = 25;

// Row r shows the text `texts[r]` (blank when empty), attribute 07h.
std::vector<ScreenCell> Image(const std::vector<std::string>& texts) {
  // Nothing is clipped here: a text longer than kScreenColumns would run into the next row, and
  // more than kRows texts would write past the end.
  std::vector<ScreenCell> cells(static_cast<size_t>(kRows) * kScreenColumns);
  for (size_t row = 0; row < texts.size(); ++row) {
    for (size_t c = 0; c < texts[row].size(); ++c)
      cells[row * kScreenColumns + c].ch = static_cast<uint8_t>(texts[row][c]);
  }
  return cells;
}

std::vector<uint64_t> Shown(const std::vector<ScreenCell>& image) {
  std::vector<uint64_t> shown;
  for (ScreenCell cell : image)
    shown.push_back(cell.Bits());
  return shown;
}

// A bar, 23 numbered lines and a status row make up the 25 rows, so row r from 1 to 23 shows line
// first + r - 1.
std::vector<std::string> Page(int first, const std::string& bar = "bar") {
  std::vector<std::string> texts = {bar};
  for (int line = first; line < first + 23; ++line)
    texts.push_back("line " + std::to_string(line) +
                    " of a text long enough to be worth moving, as the text of a book is");
  texts.push_back("status");
  return texts;
}

TEST(ScrollMatch, APageForwardKeepingItsLastLineScrollsTheWindow) {
  std::vector<uint64_t> shown = Shown(Image(Page(1)));
  auto match = ScrollFinder().Find(shown, Image(Page(23)), kScreenColumns, kRows, 40);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->top, 1);
  EXPECT_EQ(match->bottom, 23);
  EXPECT_EQ(match->by, 22);

  auto back =
      ScrollFinder().Find(Shown(Image(Page(23))), Image(Page(1)), kScreenColumns, kRows, 40);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->top, 1);
  EXPECT_EQ(back->bottom, 23);
  EXPECT_EQ(back->by, -22);
}

TEST(ScrollMatch, NothingWhenRowsStayOrTooLittleTextMoves) {
  std::vector<ScreenCell> page = Image(Page(1));
  EXPECT_FALSE(ScrollFinder().Find(Shown(page), page, kScreenColumns, kRows, 40))
      << "the same image";
  EXPECT_FALSE(ScrollFinder().Find(Shown(page), Image(Page(500)), kScreenColumns, kRows, 40))
      << "other text";
  // All bits set stands for a cell whose content is not known, which must match nothing.
  std::vector<uint64_t> unknown(page.size(), ~uint64_t{0});
  EXPECT_FALSE(ScrollFinder().Find(unknown, page, kScreenColumns, kRows, 40)) << "nothing known";
  EXPECT_FALSE(
      ScrollFinder().Find(Shown(Image(Page(1))), Image(Page(23)), kScreenColumns, kRows, 1000))
      << "not worth it";
}

// Rows whose code page 437 bytes agree but whose glyphs differ (the stand-in '?' of two wide
// characters, say) are other rows.
TEST(ScrollMatch, RowsDifferingOnlyInTheirGlyphsDoNotMatch) {
  std::vector<ScreenCell> before = Image(Page(1));
  std::vector<ScreenCell> after = Image(Page(23));
  auto glyphs = [](std::vector<ScreenCell>& cells, uint32_t glyph) {
    for (size_t row = 1; row < kRows - 1; ++row)
      cells[row * kScreenColumns].glyph = glyph + static_cast<uint32_t>(row);
  };
  glyphs(before, 0x4E00);
  glyphs(after, 0x5000);
  EXPECT_FALSE(ScrollFinder().Find(Shown(before), after, kScreenColumns, kRows, 40));
  glyphs(after, 0x4E00 + 22);  // the glyphs moved up with their rows
  EXPECT_TRUE(ScrollFinder().Find(Shown(before), after, kScreenColumns, kRows, 40));
}

}  // namespace
}  // namespace quire
