// Status rows: exact halves of the percentage, and the section title widened by one column
// against the right part that names F1.
#include <gtest/gtest.h>

#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

TEST(StatusRowsReview, ExactHalfPercentRoundsUp) {
  // 23 of 40 lines is 57.5 %, which 23 / 40 × 100 in binary floating point puts just below.
  ViewerRig rig(NumberedBook(40));
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 25, 4, 13), "   23  58%");
}

TEST(StatusRowsReview, SectionTitleWidenedWithHelp) {
  BookBuilder builder;
  builder.Title(std::string(20, 'B')).Section(std::string(40, 'T')).Line("x");
  ViewerRig rig(builder);
  rig.Start();
  rig.core.UseHelpFile("HELP.DOC");
  rig.core.status.DrawStatusRows();
  // L = 23 widens to 22 against R = 60; the text runs over " F1" of the right part.
  EXPECT_EQ(RowText(rig.console(), 1),
            std::string(20, 'B') + " \x15-" + std::string(40, 'T') + ", <M>enu, <I>nfo ");
}

}  // namespace
}  // namespace quire::testing
