// The fuzzer's judge: each invariant it checks, broken on purpose in a viewer back in its main
// loop, is named; an intact viewer breaks none.
#include <gtest/gtest.h>

#include <functional>

#include "support/robustness_driver.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

struct Breakage {
  const char* name;
  std::function<void(Viewer&)> breakIt;
  const char* named;  // the start of what the check reports
};

TEST(InvariantCheck, NamesEachBrokenInvariant) {
  const Breakage cases[] = {
      {"intact", [](Viewer&) {}, ""},
      {"top line", [](Viewer& v) { v.core.page.MoveTo(0, BlockMove::kStays); }, "TopLine is 0"},
      {"shift", [](Viewer& v) { v.core.page.ShiftTo(194); }, "HOffset is 194"},
      {"block",
       [](Viewer& v) { v.core.page.SetBlock({.BlockOn = true, .BlockFirst = 5, .BlockLast = 4}); },
       "block 5..4"},
      {"popup", [](Viewer& v) { v.core.screen.popups.OpenPopup(10, 5, 30, 9, 15, 1, 1); },
       "1 popups open"},
      {"title row", [](Viewer& v) { v.core.screen.output.PutText(70, 1, 0x07, "x"); }, "title row"},
      {"command row attribute",
       [](Viewer& v) { v.core.screen.output.PutText(1, 25, 0x1F, " L: "); }, "command row"},
  };
  for (const Breakage& breakage : cases) {
    SCOPED_TRACE(breakage.name);
    MemoryTerminal terminal;
    FakeServices services;
    BookImage book(NumberedBook(40).Build());
    BookViewer viewer(terminal, book, {}, services.services());
    viewer.core.screen.Start();
    viewer.core.StartViewer();
    breakage.breakIt(viewer);
    const std::optional<std::string> broken = BrokenInvariant(viewer);
    if (*breakage.named == '\0') {
      EXPECT_EQ(broken, std::nullopt);
    } else {
      ASSERT_TRUE(broken.has_value());
      EXPECT_TRUE(broken->starts_with(breakage.named)) << *broken;
    }
  }
}

}  // namespace
}  // namespace quire::testing
