// The keys of a pager: each does exactly what the key it stands for does, in either case; Ctrl-R
// draws the whole screen again; "'" goes back to the place of the run before, and the place in
// view is handed to the place store only once the view has moved.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "support/fakes.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire {

// Runs keys through a viewer on a numbered book of 100 lines and checks the view, the marked
// block, the recorded command calls and the screen that result. In the place tests a
// FakePlaceStore stands behind the settings: the viewer reads its recorded place, and the test
// reads back the places handed over and the number of saves. GoogleTest finds PrintTo through the
// namespace of ReadingPlace, so it has to stay in quire, outside the testing namespace; the offset
// is printed as an int so that a byte would not come out as a character.
void PrintTo(const ReadingPlace& place, std::ostream* out) {
  *out << "{" << place.TopLine << ", " << int{place.HOffset} << "}";
}

namespace testing {
namespace {

// Only the address is kept, so the store must outlive the rig; the tests declare it first, which
// destroys it last.
ViewerSettings WithPlaces(PlaceStore& places) {
  ViewerSettings settings;
  settings.places = &places;
  return settings;
}

// The book, the view at line 50 with marking on, a search text to repeat.
struct PagerRig : ViewerRig {
  PagerRig() : ViewerRig(NumberedBook(100)) {
    WithCommands().Start();
    commands.searchText = "line";
    core.page.MoveTo(50, BlockMove::kStays);
    Keys("b");
    // Calls made during set-up are dropped, so the tests compare only those of the key under test.
    commands.calls.clear();
  }
};

TEST(PagerKeys, EachDoesWhatItsKeyDoes) {
  // Since '<' opens a key name in this notation, the '<' key itself is written <lt>.
  const struct {
    const char* key;
    const char* same;
  } pairs[] = {
      {"/", "f"},      {"?", "h"},    {"n", "r"},    {"N", "R"},         {"j", "<Down>"},
      {"J", "<Down>"}, {"k", "<Up>"}, {"K", "<Up>"}, {"<lt>", "<Home>"}, {">", "<End>"},
  };
  for (const auto& p : pairs) {
    // Both rigs are new for each pair, so no key starts from what an earlier one left behind.
    PagerRig key, same;
    key.Keys(p.key);
    same.Keys(p.same);
    EXPECT_EQ(key.core.page.TopLine(), same.core.page.TopLine()) << p.key;
    EXPECT_EQ(key.core.page.Block().BlockLast, same.core.page.Block().BlockLast)
        << p.key << ": the block follows";
    EXPECT_EQ(key.commands.calls, same.commands.calls) << p.key;
    EXPECT_EQ(ScreenDump(key.console()), ScreenDump(same.console())) << p.key;
  }
}

TEST(PagerKeys, CtrlRDrawsTheWholeScreenAgain) {
  PagerRig rig;
  const std::string before = ScreenDump(rig.console());
  Console& console = rig.core.screen.console;
  // These are the title row, a text row and the command row; a redraw of the text alone would
  // leave two of the '#' standing.
  for (int row : {1, 12, 25})
    console.PutCell(5, row, {'#', console.Cell(5, row).attr});
  rig.Keys("<C-R>");
  EXPECT_EQ(ScreenDump(rig.console()), before);
  EXPECT_EQ(rig.terminal.Repaints(), 1) << "the terminal sends everything again";
  EXPECT_EQ(rig.core.page.TopLine(), 50);
}

TEST(RecordedPlace, ApostropheGoesBackToIt) {
  FakePlaceStore places;
  places.recorded = ReadingPlace{60, 16};
  ViewerRig rig(NumberedBook(100), 25, true, WithPlaces(places));
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 2, 1, 6), "Line 1") << "the usual first screen";
  rig.Keys("b'");
  EXPECT_EQ(rig.core.page.TopLine(), 60);
  EXPECT_EQ(rig.core.page.HOffset(), 16);
  EXPECT_EQ(rig.core.page.Block().BlockFirst, 23) << "marking began on the first screen";
  EXPECT_EQ(rig.core.page.Block().BlockLast, 82) << "the block follows the move";
  EXPECT_EQ(GlyphRow(rig.console(), 2, 1, 2), "« ");
  rig.Keys("<Home>'");
  EXPECT_EQ(rig.core.page.TopLine(), 60) << "as often as pressed";
}

TEST(RecordedPlace, RecordsThatDoNotFitTheBookAreIgnored) {
  // No record at all, a line one past the 100 of the book, and an offset one past the largest,
  // 193.
  for (std::optional<ReadingPlace> recorded :
       {std::optional<ReadingPlace>(), std::optional<ReadingPlace>({101, 0}),
        std::optional<ReadingPlace>({50, 194})}) {
    FakePlaceStore places;
    places.recorded = recorded;
    ViewerRig rig(NumberedBook(100), 25, true, WithPlaces(places));
    rig.Start();
    const std::string before = ScreenDump(rig.console());
    rig.Keys("'");
    EXPECT_EQ(ScreenDump(rig.console()), before);
  }
  FakePlaceStore fits;
  fits.recorded = ReadingPlace{100, 193};
  ViewerRig edge(NumberedBook(100), 25, true, WithPlaces(fits));
  edge.Start();
  edge.Keys("'");
  EXPECT_EQ(edge.core.page.TopLine(), 100) << "the last line and the largest offset";
  EXPECT_EQ(edge.core.page.HOffset(), 193);

  ViewerRig none(NumberedBook(100));
  none.Start();
  EXPECT_TRUE(none.Keys("'")) << "without a place store the key does nothing";
  EXPECT_EQ(none.core.page.TopLine(), 1);
}

TEST(RecordedPlace, PlaceIsHandedOverAtStartAndWhenTheViewMoves) {
  FakePlaceStore places;
  ViewerRig rig(NumberedBook(100), 25, true, WithPlaces(places));
  rig.Start();
  rig.Keys("zs<C-S><Home>");
  rig.core.loop.SavePlace();
  EXPECT_EQ(places.ready, (std::vector<ReadingPlace>{{1, 0}})) << "a run that never moved too";
  EXPECT_EQ(places.saves, 1);

  rig.Keys("<PgDn>z<Tab>zz");
  // Two moves give two more entries, {23, 0} and {23, 8}; the z keys between and after them add
  // none.
  EXPECT_EQ(places.ready, (std::vector<ReadingPlace>{{1, 0}, {23, 0}, {23, 8}}));
  rig.Keys("<Home><S-Tab>");
  rig.core.loop.SavePlace();
  EXPECT_EQ(places.ready.back(), (ReadingPlace{1, 0})) << "back at the start is a place too";
  EXPECT_EQ(places.saves, 2);
}

}  // namespace
}  // namespace testing
}  // namespace quire
