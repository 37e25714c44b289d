// Clicks in the main loop: a click on a hint of the command row runs its key, a click elsewhere
// does nothing.
#include <gtest/gtest.h>

#include <optional>

#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

struct HintCase {
  int column;
  std::optional<KeyPress> key;
};

TEST(Pointer, CommandRowHintsGiveTheirKeys) {
  ViewerRig rig(NumberedBook(100).PrintPermission(2));
  rig.Start();
  const HintCase cases[] = {
      {1, std::nullopt},    {3, std::nullopt},    {8, std::nullopt},    {15, {{0x48, true}}},
      {17, {{0x50, true}}}, {18, std::nullopt},   {20, {{0x49, true}}}, {23, {{0x49, true}}},
      {24, {{0x51, true}}}, {26, {{0x51, true}}}, {28, {{0x47, true}}}, {32, {{0x4F, true}}},
      {36, {{'F', false}}}, {41, {{'F', false}}}, {42, std::nullopt},   {44, {{'R', false}}},
      {55, {{'P', false}}}, {64, {{'T', false}}}, {74, {{'Q', false}}}, {79, {{'Q', false}}},
      {80, std::nullopt},
  };
  for (const HintCase& c : cases)
    EXPECT_EQ(rig.core.status.CommandHintAt(c.column), c.key) << "column " << c.column;
}

TEST(Pointer, ClicksInTheMainLoopRunOnlyTheHints) {
  ViewerRig rig(NumberedBook(100));
  rig.Start();
  rig.terminal.QueueClick({40, 10});  // the text
  rig.terminal.QueueClick({40, 1});   // the title row
  rig.terminal.QueueClick({24, 25});  // "Dn" of PgUp/Dn
  ASSERT_TRUE(rig.core.loop.Step());
  EXPECT_EQ(rig.core.page.TopLine(), 23);
  EXPECT_EQ(rig.terminal.KeysLeft(), 0u);
  rig.terminal.QueueClick({76, 25});  // "<Q>uit"
  EXPECT_FALSE(rig.core.loop.Step());
}

}  // namespace
}  // namespace quire::testing
