// The page view of a UTF-8 book: its lines drawn cluster by cluster, each in the columns it takes,
// the sideways offset and the cut marker counted in columns, and no wide character in column 80.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/viewer_rig.h"
#include "viewer/page_view.h"

namespace quire::testing {
namespace {

constexpr uint8_t kLeftMark = 0xAE, kRightMark = 0xAF;
const std::string kRussian = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, ok";  // Привет, ok
const std::string kChinese = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";                  // 中文字
constexpr uint32_t kPe = 0x41F, kZhong = 0x4E2D, kWen = 0x6587, kZi = 0x5B57;

// What a cell is expected to hold: its byte, width and glyph.
struct Expected {
  int column;
  uint8_t ch;
  uint8_t width;
  uint32_t glyph;
};

struct Case {
  const char* name;
  std::string line;
  int hOffset;
  std::vector<Expected> cells;
};

TEST(Utf8PageView, DrawsClustersInTheirColumns) {
  const std::string x78(78, 'x'), x79(79, 'x');
  const std::vector<Case> cases = {
      {"cyrillic",
       kRussian,
       0,
       {{1, '?', 1, kPe}, {6, '?', 1, 0x442}, {7, ',', 1, 0}, {9, 'o', 1, 0}, {11, ' ', 1, 0}}},
      {"combining accent composed", "cafe\xCC\x81!", 0, {{4, 0x82, 1, 0}, {5, '!', 1, 0}}},
      {"chinese",
       kChinese,
       0,
       {{1, '?', 2, kZhong},
        {2, '?', 0, kZhong},
        {3, '?', 2, kWen},
        {5, '?', 2, kZi},
        {7, ' ', 1, 0}}},
      {"offset of one: the first half hidden",
       kChinese,
       1,
       {{1, kLeftMark, 1, 0}, {2, '?', 2, kWen}, {3, '?', 0, kWen}, {4, '?', 2, kZi}}},
      {"offset of two: the mark over a lead",
       kChinese,
       2,
       {{1, kLeftMark, 1, 0}, {2, ' ', 1, 0}, {3, '?', 2, kZi}, {5, ' ', 1, 0}}},
      {"offset over a cyrillic word", kRussian, 3, {{1, kLeftMark, 1, 0}, {2, '?', 1, 0x435}}},
      {"wide character fits in columns 79 and 80",
       x78 + kChinese.substr(0, 3),
       0,
       {{78, 'x', 1, 0}, {79, '?', 2, kZhong}, {80, '?', 0, kZhong}}},
      {"wide character never in column 80",
       x79 + kChinese,
       0,
       {{79, 'x', 1, 0}, {80, kRightMark, 1, 0}}},
      {"cut marker over a right half",
       x78 + kChinese,
       0,
       {{78, 'x', 1, 0}, {79, ' ', 1, 0}, {80, kRightMark, 1, 0}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ViewerRig rig(BookBuilder().Encoding(TextEncoding::Utf8).Line(test.line));
    rig.Start();
    rig.core.page.ShiftTo(test.hOffset);
    rig.core.page.DrawLine(1, 2);
    for (const Expected& want : test.cells) {
      const ScreenCell cell = rig.console().Cell(want.column, 2);
      SCOPED_TRACE("column " + std::to_string(want.column));
      EXPECT_EQ(cell.ch, want.ch);
      EXPECT_EQ(cell.width, want.width);
      EXPECT_EQ(cell.glyph, want.glyph);
    }
  }
}

TEST(Utf8PageView, MarginAndCodesCountInColumns) {
  ViewerRig rig(BookBuilder()
                    .Encoding(TextEncoding::Utf8)
                    .Margin(2)
                    .Line("\x06" + kChinese.substr(0, 3) + "\x05" + "a"));
  rig.Start();
  rig.core.page.DrawLine(1, 2);
  const ScreenCell lead = rig.console().Cell(3, 2);
  EXPECT_EQ(lead.glyph, kZhong);
  EXPECT_EQ(lead.width, 2);
  EXPECT_EQ(lead.attr, rig.core.Scheme().BoldColour);
  EXPECT_EQ(rig.console().Cell(4, 2).width, 0);
  EXPECT_EQ(rig.console().Cell(5, 2).ch, 'a');
  EXPECT_EQ(rig.console().Cell(5, 2).attr, rig.core.Scheme().TextColour);
}

// The title row and the info lines of a UTF-8 book in their columns.
TEST(Utf8PageView, TitleRowAndInfoLinesCountColumns) {
  const std::string title = kChinese.substr(0, 6) + " " + kRussian.substr(0, 12);  // 中文 Привет
  ViewerRig rig(BookBuilder().Encoding(TextEncoding::Utf8).Title(title).Info(title).Line("a"));
  rig.Start();
  EXPECT_EQ(Utf8Row(rig.console(), 1), title + std::string(53, ' ') + " <H>elp, <I>nfo ");
  EXPECT_EQ(rig.console().Cell(1, 1).width, 2);
  rig.terminal.QueueKeys("I");
  EXPECT_THROW(rig.core.loop.Step(), KeysExhausted);
  // Eleven columns centred between columns 10 and 70.
  EXPECT_EQ(Utf8Row(rig.console(), 8, 34, 46), " " + title + " ");
}

// The section title on the title row centred by its columns, as "§-Alpha" is in five columns.
TEST(Utf8PageView, SectionTitleOnTheTitleRowCountsColumns) {
  const std::string name = kChinese.substr(0, 6) + "\xD0\x96";  // 中文Ж
  ViewerRig rig(BookBuilder().Encoding(TextEncoding::Utf8).Section(name).Line("a"));
  rig.Start();
  EXPECT_EQ(Utf8Row(rig.console(), 1, 1, 40),
            std::string(30, ' ') + "\u00A7-" + name + std::string(3, ' '));
}

}  // namespace
}  // namespace quire::testing
