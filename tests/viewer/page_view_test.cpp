// Drawing book lines into the text window: margin, prefixes, tabs, fragments, colours, picture
// runs, the edge marks, items across the left edge, the marked block, the one-line scrolls and
// taller screens.
#include "viewer/page_view.h"

#include <gtest/gtest.h>

#include "book/fragment_table.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

// Eighty blanks and a closing bar. The bar keeps trailing blanks visible in the source and makes a
// row of the wrong width fail the comparison.
const std::string kBlankRow =
    "                                                                                |";

// The first line of a one-line book drawn on row 2, with the view shifted by hOffset, as glyphs.
std::string FirstRow(const BookBuilder& builder, int hOffset = 0) {
  // Each call builds its own rig, so no shift or marked block carries over from one case to the
  // next. The page is redrawn after ShiftTo so that the row read back reflects the new offset.
  ViewerRig rig(builder);
  rig.Start();
  rig.core.page.ShiftTo(static_cast<uint8_t>(hOffset));
  rig.core.page.RedrawPage();
  return GlyphRow(rig.console(), 2) + "|";
}

// One book whose first line is checked at one side offset. The expected text has 80 glyphs and the
// bar that FirstRow appends; a glyph such as « takes several bytes in the string but one column on
// screen.
struct RowCase {
  const char* name;
  BookBuilder book;
  int hOffset;
  std::string expected;
};

TEST(DrawLine, RowTexts) {
  // Lengths that end just short of column 80. After 74 x's a tab covers columns 75 to 82: with yz
  // behind it the line gets a », but when the tab ends the line there is no mark, because only
  // blanks were cut off.
  const std::string x79(79, 'x'), x78(78, 'x'), x74(74, 'x');
  // The edge marks replace a cell instead of moving the text. With margin 2 and 79 characters, the
  // y would be at column 81, so » covers the last x at column 80. Shifted by one without a margin,
  // a leaves the window and « covers b, which gives «cdef. With a margin of 2 the same shift loses
  // only blanks. Picture runs differ on the right: they are cut at column 80 without a mark.
  const RowCase cases[] = {
      {"margin", BookBuilder().Margin(3).Line("abc"), 0,
       "   abc                                                                          |"},
      {"margin plus text exactly 80", BookBuilder().Margin(2).Line(x78), 0,
       "  xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx|"},
      {"one column more", BookBuilder().Margin(2).Line(x78 + "y"), 0,
       "  xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx»|"},
      {"tab at column 75", BookBuilder().Line(x74 + "\tyz"), 0,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx     »|"},
      {"tab at column 75 ends the line", BookBuilder().Line(x74 + "\t"), 0,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx      |"},
      {"tab is eight blanks", BookBuilder().Line("a\tb"), 0,
       "a        b                                                                      |"},
      {"screen-only prefix", BookBuilder().Margin(1).Line("-C-Hello"), 0,
       " Hello                                                                          |"},
      {"program line tag", BookBuilder().Line("[X5:prog]Run it"), 0,
       "Run it                                                                          |"},
      {"tag without its bracket", BookBuilder().Line("[Xprog"), 0, kBlankRow},
      {"page-break mark takes no column", BookBuilder().PageBreakChar('~').Line("ab~cd"), 0,
       "abcd                                                                            |"},
      {"page-break mark after 80 columns", BookBuilder().Line(x79 + "z~"), 0,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxz|"},
      {"text after a final page-break mark", BookBuilder().Line(x79 + "z~q"), 0,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx»|"},
      {"form feed as a blank", BookBuilder().Line("a\fb"), 0,
       "a b                                                                             |"},
      {"shift by one", BookBuilder().Margin(2).Line("abcdef"), 1,
       "«abcdef                                                                         |"},
      {"shift by one without margin", BookBuilder().Line("abcdef"), 1,
       "«cdef                                                                           |"},
      {"shift past the whole line", BookBuilder().Margin(1).Line("ab"), 3,
       "«                                                                               |"},
      {"widest margin", BookBuilder().Margin(255).Line("abc"), 0,
       "                                                                               »|"},
      {"widest margin, widest shift", BookBuilder().Margin(255).Line("abc"), 193,
       "«                                                             abc               |"},
      {"runs cut at column 80", BookBuilder().Picture({{0x07, '#', 100}}, false), 0,
       "################################################################################|"},
      {"run shifted shows its fill", BookBuilder().Picture({{0x07, '#', 100}}, false), 10,
       "«###############################################################################|"},
      {"run crossing the left edge", BookBuilder().Picture({{0x07, 'A', 5}, {0x07, 'B', 5}}, true),
       3, "«ABBBBB                                                                         |"},
      {"picture line has no margin", BookBuilder().Margin(4).Picture({{0x07, '=', 3}}, false), 0,
       "===                                                                             |"},
      {"control glyph in a run", BookBuilder().Picture({{0x07, 0x01, 2}}, false), 0,
       "☺☺                                                                              |"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name tells
  // which one failed.
  for (const RowCase& c : cases) {
    EXPECT_EQ(FirstRow(c.book, c.hOffset), c.expected) << c.name;
  }
}

// The fragment with the most characters, so that it can be placed across column 80.
uint8_t LongFragment() {
  // The comparison below is strict, so among fragments of equal length the lowest code wins. The
  // counter is an int because a uint8_t could never pass an upper limit of 255, and the loop would
  // not end.
  uint8_t best = kFirstFragmentCode;
  for (int c = kFirstFragmentCode; c <= kLastFragmentCode; ++c) {
    if (FragmentText(static_cast<uint8_t>(c)).size() > FragmentText(best).size()) {
      best = static_cast<uint8_t>(c);
    }
  }
  return best;
}

TEST(DrawLine, FragmentsAndLiteralLines) {
  const uint8_t code = LongFragment();
  const std::string fragment(FragmentText(code));
  // The cut-off case below subtracts 2 from this size; a shorter fragment would make the unsigned
  // result wrap around.
  ASSERT_GE(fragment.size(), 2u);
  const std::string codeByte(1, static_cast<char>(code));
  // The number of x's that makes the fragment end at column 80. For a fragment of six characters
  // it is 74, so the fragment covers columns 75 to 80. With one more x it covers 76 to 81: four
  // characters stay visible in columns 76 to 79 and » takes column 80, hence size - 2.
  const int before = 80 - static_cast<int>(fragment.size());

  EXPECT_EQ(FirstRow(BookBuilder().RawLine("ab" + codeByte + "c")), AsRow("ab" + fragment + "c"));
  EXPECT_EQ(FirstRow(BookBuilder().RawLine(std::string(before, 'x') + codeByte)),
            AsRow(std::string(before, 'x') + fragment))
      << "a fragment that ends at column 80 fits";
  // One column later the fragment is cut at column 80 and the line marked as too long.
  EXPECT_EQ(FirstRow(BookBuilder().RawLine(std::string(before + 1, 'x') + codeByte + "yz")),
            AsRow(std::string(before + 1, 'x') + fragment.substr(0, fragment.size() - 2) + "\xAF"));
  EXPECT_EQ(FirstRow(BookBuilder().RawLine("\x01" + codeByte + "a")), AsRow(codeByte + "a"))
      << "a literal line shows fragment codes as characters";
  // An uncompressed book shows the code byte as a character too, here without a literal marker in
  // the line.
  EXPECT_EQ(FirstRow(BookBuilder().Compressed(false).RawLine(codeByte + "a")),
            AsRow(codeByte + "a"));
}

TEST(DrawLine, AttributeColours) {
  // Attribute codes take no column: the seven letters of the first line fill columns 1 to 7, and
  // each code changes the colour from the next letter on. The literals are split so that letters
  // such as b or c are not read as further digits of the hex escape.
  ViewerRig rig(BookBuilder()
                    .Line("a\x06"
                          "b\x05"
                          "c\x10"
                          "d\x11"
                          "e\x03"
                          "f\x04"
                          "g")
                    .Line("ab\x06"
                          "cd")
                    .Picture({{0x1E, '#', 2}, {0x4F, '=', 1}}, true)
                    .Picture({{0x1E, '#', 2}}, false));
  rig.Start();
  // Scheme 0 on a colour display: text 07, bold 0E, italic 0A, underline 0F.
  EXPECT_EQ(RowAttributes(rig.console(), 2, 1, 8), "070E070A070F0707");
  EXPECT_EQ(RowAttributes(rig.console(), 3, 1, 3), "07070E");
  EXPECT_EQ(AttrAt(rig.console(), 80, 3), 0x0E) << "bold holds to the line's end";
  // The fourth cell lies after both runs and is back in the text colour, so a run's attribute does
  // not carry on to the rest of the row.
  EXPECT_EQ(RowAttributes(rig.console(), 4, 1, 4), "1E1E4F07");
  EXPECT_EQ(RowAttributes(rig.console(), 5, 1, 3), "070707") << "runs without colours";
  // The shift puts d under the mark at column 1. The bold code before c is now outside the window,
  // yet the mark and the blank after it are both bold.
  rig.core.page.ShiftTo(3);
  rig.core.page.RedrawPage();
  EXPECT_EQ(GlyphRow(rig.console(), 3, 1, 2), "« ");
  EXPECT_EQ(RowAttributes(rig.console(), 3, 1, 2), "0E0E")
      << "a code left of the window still sets the colour";
}

TEST(DrawLine, MarkedBlockIsAllMarkColour) {
  ViewerRig rig(
      BookBuilder().Margin(2).Line("one").Line("two").Line("t\x06hr\x05"
                                                           "ee"));
  rig.Start();
  rig.core.page.SwitchMarking();
  EXPECT_EQ(rig.core.page.Block().BlockFirst, 3);
  EXPECT_EQ(rig.core.page.Block().BlockLast, 3);
  // Margin, bold letters and trailing blanks all take the mark colour, so the row is a single run
  // of 80 cells.
  EXPECT_EQ(AttributeRuns(rig.console(), 4), "70*80");
  EXPECT_EQ(ShownRow(rig.console(), 4),
            "  three                                                                         |");
  EXPECT_EQ(AttrAt(rig.console(), 3, 3), 0x07) << "lines outside the block keep their colours";
  // Switching marking off redraws the row by itself: the t at column 3 is plain again, and h and r
  // are bold.
  rig.core.page.SwitchMarking();
  EXPECT_EQ(RowAttributes(rig.console(), 4, 3, 5), "070E0E");
}

TEST(DrawLine, RowsPastTheEndAndBackdropLines) {
  ViewerRig rig(BookBuilder().Line("text").Backdrop("BACKDROP"));
  rig.Start();
  rig.core.page.ShiftTo(5);
  rig.core.page.RedrawPage();
  EXPECT_EQ(ShownRow(rig.console(), 3), kBlankRow) << "no mark on rows past the end";
  rig.core.page.ShiftTo(0);
  // Without the backdrop option a line past the end is drawn blank, even though a backdrop is
  // stored for it.
  rig.core.page.DrawLine(2, 3);
  EXPECT_EQ(ShownRow(rig.console(), 3), kBlankRow);
  rig.core.page.DrawLine(2, 3, {.backdrop = true});
  EXPECT_EQ(ShownRow(rig.console(), 3),
            "BACKDROP                                                                        |");
  // Row 3 still holds BACKDROP from the previous call, so this also shows that drawing an empty
  // line clears the old cells.
  rig.core.page.DrawLine(3, 3, {.backdrop = true});
  EXPECT_EQ(ShownRow(rig.console(), 3), kBlankRow) << "nothing is stored past the backdrop";
}

TEST(PageView, LineDownAndUpScrollOneRow) {
  ViewerRig rig(NumberedBook(30));
  rig.Start();
  // Read after Start, so that only scrolls made by the calls below are counted.
  const int scrolls = rig.terminal.Scrolls();
  rig.core.page.LineDown();
  EXPECT_EQ(rig.core.page.TopLine(), 2);
  EXPECT_EQ(RowText(rig.console(), 2, 1, 6), "Line 2");
  EXPECT_EQ(RowText(rig.console(), 24, 1, 7), "Line 24");
  rig.core.page.LineUp();
  EXPECT_EQ(rig.core.page.TopLine(), 1);
  EXPECT_EQ(RowText(rig.console(), 2, 1, 6), "Line 1");
  EXPECT_EQ(RowText(rig.console(), 24, 1, 7), "Line 23");
  EXPECT_GT(rig.terminal.Scrolls(), scrolls) << "the console's own scroll was used";
  rig.core.page.LineUp();
  EXPECT_EQ(rig.core.page.TopLine(), 1);
  rig.core.page.MoveTo(8, BlockMove::kStays);
  rig.core.page.LineDown();
  EXPECT_EQ(rig.core.page.TopLine(), 8) << "line 30 is already in view";
}

TEST(PageView, BlockFollowsTheView) {
  ViewerRig rig(NumberedBook(60));
  rig.Start();
  PageView& page = rig.core.page;
  page.MoveTo(10, BlockMove::kStays);
  page.SwitchMarking();
  EXPECT_EQ(page.Block().BlockAnchor, 32);
  // The block's moving end follows the bottom line of the window: three steps down take it from 32
  // to 35 while the anchor stays.
  for (int i = 0; i < 3; ++i)
    page.LineDown();
  EXPECT_EQ(page.Block().BlockFirst, 32);
  EXPECT_EQ(page.Block().BlockLast, 35);
  // Eight steps up bring the bottom line to 27, above the anchor. The ends then change roles: the
  // anchor becomes BlockLast and the moving end BlockFirst.
  for (int i = 0; i < 8; ++i)
    page.LineUp();
  EXPECT_EQ(page.Block().BlockFirst, 27);
  EXPECT_EQ(page.Block().BlockLast, 32);
  // Moving down again takes line 27 out of the block: it is drawn in the text colour at once.
  page.LineDown();
  EXPECT_EQ(page.Block().BlockFirst, 28);
  EXPECT_EQ(RowText(rig.console(), 23, 1, 7), "Line 27");
  EXPECT_EQ(AttrAt(rig.console(), 1, 23), 0x07);
  EXPECT_EQ(AttrAt(rig.console(), 1, 24), 0x70);
}

TEST(DrawLineEdges, RowTexts) {
  const uint8_t code = kFirstFragmentCode;
  const std::string fragment(FragmentText(code));
  // The expected row below holds size - 2 blanks, which needs at least two characters.
  ASSERT_GE(fragment.size(), 2u);
  const std::string codeByte(1, static_cast<char>(code));
  const struct {
    const char* name;
    BookBuilder book;
    int hOffset;
    std::string expected;
  } cases[] = {
      // The item that crosses the left edge is shown only as fill up to its end.
      {"tab across the left edge", BookBuilder().Line("\tabc"), 3,
       "«    abc                                                                        |"},
      {"fragment across the left edge", BookBuilder().RawLine(codeByte + "xyz"), 1,
       AsRow("\xAE" + std::string(fragment.size() - 2, ' ') + "xyz")},
      // The literal marker is stepped over before the line kind is asked.
      {"literal marker, then a picture marker", BookBuilder().RawLine("\x01\x1B\x1E#\x03"), 0,
       "###                                                                             |"},
      {"literal marker, then a screen-only prefix", BookBuilder().RawLine("\x01-C-abc"), 0,
       "abc                                                                             |"},
      {"page-break character that is a tab acts as a tab",
       BookBuilder().Compressed(false).PageBreakChar('\t').RawLine("a\tb"), 0,
       "a        b                                                                      |"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstRow(c.book, c.hOffset), c.expected) << c.name;
}

TEST(DrawLineEdges, MarksTakeTheCurrentColour) {
  // The 80 x's fill the row, so the bold code and the y come after column 80; the y is what brings
  // up the » mark.
  ViewerRig rig(BookBuilder().Line(std::string(80, 'x') + "\x06y").Picture({{0x1E, '#', 5}}, true));
  rig.Start();
  EXPECT_EQ(GlyphRow(rig.console(), 2, 79, 80), "x»");
  EXPECT_EQ(RowAttributes(rig.console(), 2, 79, 80), "070E")
      << "a code past column 80 still sets the colour of the mark";

  // A marked picture line shifted into its first run: fill, "«" and the rest in MarkColour.
  rig.core.page.MoveTo(2, BlockMove::kStays);
  rig.core.page.SwitchMarking();
  // Three of the five # cells remain after the shift. The mark covers the first, which leaves two
  // and then a blank; the run's own 1E gives way to 70 in all four cells.
  rig.core.page.ShiftTo(2);
  rig.core.page.RedrawPage();
  EXPECT_EQ(GlyphRow(rig.console(), 2, 1, 4), "«## ");
  EXPECT_EQ(RowAttributes(rig.console(), 2, 1, 4), "70707070");
}

TEST(PageViewTall, WindowAndCommandRowFollowTheHeight) {
  ViewerRig rig(NumberedBook(100), 43);
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 42, 1, 7), "Line 41");
  EXPECT_EQ(RowText(rig.console(), 43, 1, 14), " L:   41  41% ");
  rig.core.page.LineDown();
  // The seventh column is read to include the blank after the 2, so that a line numbered 20 to 29
  // could not pass.
  EXPECT_EQ(RowText(rig.console(), 2, 1, 7), "Line 2 ");
  EXPECT_EQ(RowText(rig.console(), 42, 1, 7), "Line 42");
  EXPECT_EQ(rig.core.page.WindowLastLine(), 42);
}

}  // namespace
}  // namespace quire::testing
