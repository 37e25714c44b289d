#include "screen/popups.h"

#include <gtest/gtest.h>

#include "platform/memory_terminal.h"
#include "screen/screen.h"
#include "support/screen_text.h"

namespace quire {
namespace {

using testing::RowText;

class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.Start();
    for (int row = 1; row <= 25; ++row) {
      screen.output.PutText(1, row, static_cast<uint8_t>(row), std::string(80, 'a' + row % 26));
    }
  }
  MemoryTerminal terminal{25};
  Screen screen{terminal};
  Popups& popups = screen.popups;
  Console& console = screen.console;
};

TEST_F(PopupsTest, OpenAndCloseGiveBackCellsAndCursor) {
  const std::vector<ScreenCell> before = console.Cells();
  popups.CursorTo(5, 9);
  popups.HideCursor();
  ASSERT_TRUE(popups.OpenPopup(8, 6, 72, 20, 15, 1, 1));
  EXPECT_EQ(console.Cell(9, 6).ch, 0xDA);
  EXPECT_EQ(console.Cell(8, 7).attr, 0x1F);
  popups.CursorTo(40, 12);
  popups.ShowCursor();
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
  EXPECT_EQ(console.CursorColumn(), 5);
  EXPECT_EQ(console.CursorRow(), 9);
  EXPECT_EQ(console.CursorTop(), 0);
  EXPECT_EQ(console.CursorBottom(), 0);
  popups.ClosePopup();  // none open: harmless
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, ShadowStylesShadeTheLeftAndBottomEdges) {
  const std::vector<ScreenCell> before = console.Cells();
  ASSERT_TRUE(popups.OpenPopup(10, 5, 30, 9, 15, 1, 6));
  EXPECT_EQ(console.Cell(11, 5).ch, 0xDA) << "style 6 draws style 1";
  for (int row = 6; row <= 10; ++row) {
    EXPECT_EQ(console.Cell(9, row).attr, 0x03);
    EXPECT_EQ(console.Cell(9, row).ch, before[(row - 1) * 80 + 8].ch);
  }
  EXPECT_NE(console.Cell(9, 5).attr, 0x03);
  for (int col = 10; col <= 29; ++col)
    EXPECT_EQ(console.Cell(col, 10).attr, 0x03);
  EXPECT_NE(console.Cell(30, 10).attr, 0x03);
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);

  ASSERT_TRUE(popups.OpenPopup(1, 5, 20, 9, 15, 1, 7));  // at column 1: no shadow
  EXPECT_EQ(console.Cell(2, 5).ch, 0xC9);
  EXPECT_NE(console.Cell(5, 10).attr, 0x03);
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, NestedPopupsCloseInReverseAndAnEleventhIsRefused) {
  const std::vector<ScreenCell> before = console.Cells();
  for (int i = 0; i < kMaxPopups; ++i)
    ASSERT_TRUE(popups.OpenPopup(2 + i, 2 + i, 40 + i, 12 + i, 7, 0, 6));
  const std::vector<ScreenCell> full = console.Cells();
  EXPECT_FALSE(popups.OpenPopup(1, 1, 80, 25, 7, 0, 1));
  EXPECT_EQ(console.Cells(), full);
  EXPECT_EQ(popups.PopupCount(), kMaxPopups);
  for (int i = 0; i < kMaxPopups; ++i)
    popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, PopupsReachingPastTheScreenAreClipped) {
  const std::vector<ScreenCell> before = console.Cells();
  ASSERT_TRUE(popups.OpenPopup(60, 20, 85, 25, 7, 0, 5));
  popups.ClosePopup();
  EXPECT_EQ(console.Cells(), before);
}

TEST_F(PopupsTest, CellsAndCursorShapes) {
  uint8_t attribute = 0, character = 0;
  popups.ReadCell(3, 4, attribute, character);
  EXPECT_EQ(attribute, 4);
  EXPECT_EQ(character, 'e');
  EXPECT_EQ(popups.CharAt(3, 4), 'e');
  popups.ShowCursor();
  EXPECT_EQ(console.CursorTop(), 6);
  EXPECT_EQ(console.CursorBottom(), 7);
}

}  // namespace
}  // namespace quire
