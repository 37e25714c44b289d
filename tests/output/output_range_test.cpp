// The choice of lines: the question, its default, the four answers and the missing block.
#include "output/output_range.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "output_rig.h"

namespace quire::testing {
namespace {

using ::testing::StartsWith;

// The text ends before the default answer; the expected row adds the letter and a blank.
constexpr std::string_view kQuestion =
    " <W>hole manuscript, <S>ection, s<C>reen, or <M>arked text? (or Esc) ";

// 60 lines; sections at lines 5, 30 and 50, so lines 1 to 4 count with the first.
BookBuilder SectionedBook() {
  BookBuilder builder;
  for (int i = 1; i <= 60; ++i) {
    if (i == 5) builder.Section("One");
    if (i == 30) builder.Section("Two");
    if (i == 50) builder.Section("Three");
    builder.Line("Line " + std::to_string(i));
  }
  return builder;
}

// The block is set as still following the view, so that the tests can see OutputRange put an end
// to that.
void MarkBlock(OutputRig& rig, uint16_t first, uint16_t last) {
  rig.viewer.core.page.SetBlock(
      {.BlockOn = true, .BlockFollows = true, .BlockFirst = first, .BlockLast = last});
}

TEST(OutputRange, QuestionOffersTheBlockOrTheSection) {
  for (bool block : {false, true}) {
    OutputRig rig(SectionedBook());
    if (block) MarkBlock(rig, 3, 8);
    const char letter = block ? 'M' : 'S';
    // No key is queued, so the row is read while the question is waiting for its answer.
    std::string row = rig.RowWhenWaiting([&] { rig.output.lines.OutputRange(); });
    EXPECT_EQ(row, OnRow(std::string(kQuestion) + letter + ' '));
    EXPECT_EQ(rig.viewer.core.PromptColour(), 0x1F);
    EXPECT_EQ(AttributeRuns(rig.viewer.console(), 25), "1F*80") << "the whole row";
    const Console& console = rig.viewer.console();
    // The cursor must stand on the default letter itself, not behind it.
    EXPECT_EQ(console.Cell(console.CursorColumn(), console.CursorRow()).ch, letter);
    EXPECT_EQ(console.CursorRow(), 25);
    EXPECT_NE(console.CursorTop(), 0) << "the cursor is shown";
  }
}

struct RangeCase {
  const char* keys;
  bool block;
  // The first line shown when the question is asked; the section and the screen are worked out
  // from it.
  uint16_t topLine;
  uint16_t first, last;
  bool marked;
};

TEST(OutputRange, AnswersGiveTheirLines) {
  const RangeCase cases[] = {
      {"W", false, 35, 1, 60, false},
      {"s", false, 35, 30, 49, false},
      {"<Enter>", false, 35, 30, 49, false},  // no block: the section
      {"S", false, 2, 5, 29, false},          // before the first section: section one
      {"S", false, 55, 50, 60, false},        // the last section
      {"C", false, 10, 10, 32, false},
      {"C", false, 50, 50, 60, false},  // the screen ends at the last line
      {"M", true, 35, 3, 8, true},
      {"<Enter>", true, 35, 3, 8, true},           // a block: the block
      {"x<Right><F1>9w", true, 35, 1, 60, false},  // other keys ignored
  };
  for (const RangeCase& c : cases) {
    // Each case has its own rig, so neither a block nor the results of an earlier answer can carry
    // over.
    OutputRig rig(SectionedBook());
    if (c.block) MarkBlock(rig, 3, 8);
    rig.viewer.core.page.MoveTo(c.topLine, BlockMove::kStays);
    rig.Keys(c.keys);
    rig.output.lines.OutputRange();
    EXPECT_EQ(rig.viewer.core.screen.keyboard.PromptKey, 0) << c.keys;
    EXPECT_EQ(rig.output.lines.OutputFirstLine, c.first) << c.keys;
    EXPECT_EQ(rig.output.lines.OutputLastLine, c.last) << c.keys;
    EXPECT_EQ(rig.output.lines.MarkedChosen, c.marked) << c.keys;
    // The block stops following the view whatever the answer was, even if its lines were not
    // chosen.
    EXPECT_FALSE(rig.viewer.core.page.Block().BlockFollows) << c.keys;
    EXPECT_THAT(rig.CommandRow(), StartsWith(" L: ")) << "status rows drawn again";
  }
}

TEST(OutputRange, WithoutSectionsTheSectionIsTheWholeBook) {
  for (const char* keys : {"S", "<Enter>"}) {
    OutputRig rig(NumberedBook(40));
    // The view stands in the middle of the book to show that the range does not depend on it when
    // there are no sections.
    rig.viewer.core.page.MoveTo(20, BlockMove::kStays);
    rig.Keys(keys);
    rig.output.lines.OutputRange();
    EXPECT_EQ(rig.output.lines.OutputFirstLine, 1) << keys;
    EXPECT_EQ(rig.output.lines.OutputLastLine, 40) << keys;
  }
}

TEST(OutputRange, EscapeCancelsAndStillFreezesTheBlock) {
  OutputRig rig(SectionedBook());
  MarkBlock(rig, 3, 8);
  // Values that no answer here would give are set first. Escape must leave the two line numbers
  // alone but clear MarkedChosen, which a caller could otherwise take for a fresh choice.
  rig.output.lines.OutputFirstLine = 7;
  rig.output.lines.OutputLastLine = 9;
  rig.output.lines.MarkedChosen = true;
  rig.Keys("<Esc>");
  rig.output.lines.OutputRange();
  EXPECT_EQ(rig.viewer.core.screen.keyboard.PromptKey, 27);
  EXPECT_EQ(rig.output.lines.OutputFirstLine, 7);
  EXPECT_EQ(rig.output.lines.OutputLastLine, 9);
  EXPECT_FALSE(rig.output.lines.MarkedChosen);
  EXPECT_FALSE(rig.viewer.core.page.Block().BlockFollows);
  // The block stays marked; only its link to the view is cut.
  EXPECT_TRUE(rig.viewer.core.page.Block().BlockOn);
}

// The first rig has no key after M, so it stops at the message and shows its text. The second one
// answers the message and follows the call to its end.
TEST(OutputRange, MarkedTextWithoutABlockIsRefusedWithAMessage) {
  OutputRig waiting(SectionedBook());
  waiting.Keys("M");
  std::string row = waiting.RowWhenWaiting([&] { waiting.output.lines.OutputRange(); });
  EXPECT_THAT(
      row,
      StartsWith("  No text has been marked.  Press \"B\" to mark a block.  Press any key.  "));

  OutputRig rig(SectionedBook());
  rig.Keys("Mx");
  rig.output.lines.OutputRange();
  // Refusing the block counts as a cancel, so the caller sees 27 just as after Escape.
  EXPECT_EQ(rig.viewer.core.screen.keyboard.PromptKey, 27);
  EXPECT_FALSE(rig.output.lines.MarkedChosen);
  // The x was taken by the message as its any key and is not left over for the next reader.
  EXPECT_EQ(rig.KeysLeft(), 0u);
  EXPECT_THAT(rig.CommandRow(), StartsWith(" L: "));
}

}  // namespace
}  // namespace quire::testing
