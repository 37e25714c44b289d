// The screen given back at the end: whichever way the program ends, every cell is blank in the
// console attribute that was in force when the viewer started, with the cursor shown and
// blinking on again.
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

constexpr uint8_t kShellAttribute = 0x1E;

void ExpectScreenGivenBack(const Console& console, const std::string& way) {
  std::string shellRow;
  for (int column = 1; column <= 80; ++column)
    shellRow += "1E";
  for (int row = 1; row <= console.ScreenRows(); ++row) {
    EXPECT_EQ(RowText(console, row), std::string(80, ' ')) << way << ", row " << row;
    EXPECT_EQ(RowAttributes(console, row), shellRow) << way << ", row " << row;
  }
  EXPECT_EQ(console.ConsoleAttribute, kShellAttribute) << way;
  EXPECT_NE(console.CursorTop(), 0) << way << ": cursor shown";
  EXPECT_TRUE(console.Blink()) << way;
}

TEST(ScreenGivenBack, InTheAttributeFoundAtStart) {
  ViewerRig quit(NumberedBook(40).Scheme(10));
  quit.core.screen.console.ConsoleAttribute = kShellAttribute;
  quit.Start();
  EXPECT_EQ(quit.core.StartAttribute(), kShellAttribute);
  EXPECT_EQ(quit.console().ConsoleAttribute, 0x1F) << "the text colour while the viewer runs";
  EXPECT_THROW(quit.Keys("<Esc>y"), ProgramEnd);
  ExpectScreenGivenBack(quit.console(), "quit question");

  ViewerSettings badColour;
  badColour.parameters = {"19"};
  ViewerRig refused(NumberedBook(40).Scheme(10), 25, true, badColour);
  refused.core.screen.console.ConsoleAttribute = kShellAttribute;
  EXPECT_THROW(refused.Start(), ProgramEnd);
  ExpectScreenGivenBack(refused.console(), "bad colour parameter");
}

}  // namespace
}  // namespace quire::testing
