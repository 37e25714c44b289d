// Page view cases around the left edge, the order of the line-start tests, class precedence of
// the page-break mark, the colour of the edge marks, marked picture lines and taller screens.
#include <gtest/gtest.h>

#include "book/fragment_table.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

const std::string kRight(1, '\xAF');  // "»"
const std::string kLeft(1, '\xAE');   // "«"

std::string Padded(std::string text) {
  text.resize(80, ' ');
  return text;
}

std::string FirstRow(const BookBuilder& builder, int hOffset) {
  ViewerRig rig(builder);
  rig.Start();
  rig.core.page.ShiftTo(static_cast<uint8_t>(hOffset));
  rig.core.page.RedrawPage();
  return RowText(rig.console(), 2);
}

TEST(DrawLineEdges, RowTexts) {
  const uint8_t code = kFirstFragmentCode;
  const std::string fragment(FragmentText(code));
  ASSERT_GE(fragment.size(), 2u);
  const std::string codeByte(1, static_cast<char>(code));
  const struct {
    const char* name;
    BookBuilder book;
    int hOffset;
    std::string expected;
  } cases[] = {
      // The item that crosses the left edge is shown only as fill up to its end.
      {"tab across the left edge", BookBuilder().Line("\tabc"), 3, Padded(kLeft + "    abc")},
      {"fragment across the left edge", BookBuilder().RawLine(codeByte + "xyz"), 1,
       Padded(kLeft + std::string(fragment.size() - 2, ' ') + "xyz")},
      // The literal marker is stepped over before the line kind is asked.
      {"literal marker, then a picture marker", BookBuilder().RawLine("\x01\x1B\x1E#\x03"), 0,
       Padded("###")},
      {"literal marker, then a screen-only prefix", BookBuilder().RawLine("\x01-C-abc"), 0,
       Padded("abc")},
      {"page-break character that is a tab acts as a tab",
       BookBuilder().Compressed(false).PageBreakChar('\t').RawLine("a\tb"), 0,
       Padded("a        b")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstRow(c.book, c.hOffset), c.expected) << c.name;
}

TEST(DrawLineEdges, MarksTakeTheCurrentColour) {
  ViewerRig rig(BookBuilder().Line(std::string(80, 'x') + "\x06y").Picture({{0x1E, '#', 5}}, true));
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 2, 79, 80), "x" + kRight);
  EXPECT_EQ(RowAttributes(rig.console(), 2, 79, 80), "070E")
      << "a code past column 80 still sets the colour of the mark";

  // A marked picture line shifted into its first run: fill, "«" and the rest in MarkColour.
  rig.core.page.MoveTo(2, BlockMove::kStays);
  rig.core.page.SwitchMarking();
  rig.core.page.ShiftTo(2);
  rig.core.page.RedrawPage();
  EXPECT_EQ(RowText(rig.console(), 2, 1, 4), kLeft + "## ");
  EXPECT_EQ(RowAttributes(rig.console(), 2, 1, 4), "70707070");
}

TEST(PageViewTall, WindowAndCommandRowFollowTheHeight) {
  ViewerRig rig(NumberedBook(100), 43);
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 42, 1, 7), "Line 41");
  EXPECT_EQ(RowText(rig.console(), 43, 1, 14), " L:   41  41% ");
  rig.core.page.LineDown();
  EXPECT_EQ(RowText(rig.console(), 2, 1, 7), "Line 2 ");
  EXPECT_EQ(RowText(rig.console(), 42, 1, 7), "Line 42");
  EXPECT_EQ(rig.core.page.WindowLastLine(), 42);
}

}  // namespace
}  // namespace quire::testing
