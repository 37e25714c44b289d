// A set of three volumes read as one book by the whole viewer: the page keys, the find, the
// marked block and the output range run over the set's lines as over one book's; the kept place
// is the set's line; "Q" leaves the set (no list of its volumes), and a shelf of the set and
// another book lists the set once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shelf.h"
#include "support/fake_services.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

// Lines 1 to 30 in volume 1, 31 to 50 in volume 2, 51 to 90 in volume 3; sections begin at lines
// 20, 45 and 70, so the first runs on from volume 1 into volume 2.
std::vector<RigVolume> ThreeVolumes() {
  return NumberedVolumes({30, 20, 40}, {20, 45, 70});
}

// The whole viewer over the set, started, with printing allowed.
struct SetViewerRig {
  explicit SetViewerRig(ViewerSettings settings = {})
      : terminal(25, true),
        volumes(Printable(ThreeVolumes())),
        images(SetRig::Images(volumes)),
        records(SetRig::Records(volumes)),
        viewer(terminal, SetRig::SetVolumes(images, records), std::move(settings),
               services.services()) {
    viewer.core.screen.Start();
    viewer.core.settings.menuAtStart = false;
    viewer.core.StartViewer();
  }

  // The volumes with printing allowed: the permission byte of each header set to 1.
  static std::vector<RigVolume> Printable(std::vector<RigVolume> volumes) {
    constexpr size_t kHeaderStart = 2 * kTextBlockSize;
    for (RigVolume& volume : volumes)
      volume.image[kHeaderStart + header::kPrintPermission] = 1;
    return volumes;
  }

  void Keys(std::string_view script) {
    terminal.QueueKeys(script);
    while (terminal.KeysLeft() > 0)
      viewer.core.loop.Step();
  }
  LineNumber Top() const { return viewer.core.page.TopLine(); }
  std::string Row(int row) const { return RowText(viewer.core.screen.console, row); }

  RigTerminal terminal;
  FakeServices services;
  std::vector<RigVolume> volumes;
  std::vector<BookImage> images;
  std::vector<BookRecord> records;
  SetViewer viewer;
};

std::string Shown(int line) {
  std::string text = "Line " + std::to_string(line);
  text.resize(80, ' ');
  return text;
}

TEST(VolumeSet, PageKeysMoveThroughTheWholeSet) {
  SetViewerRig rig;
  EXPECT_EQ(rig.viewer.core.document.LineCount(), 90);
  EXPECT_EQ(rig.viewer.core.document.BookTitle(), "Numbers") << "the set's title";
  rig.Keys("<PgDn>");
  ASSERT_EQ(rig.Top(), 23);
  EXPECT_EQ(rig.Row(9), Shown(30)) << "the end of volume 1";
  EXPECT_EQ(rig.Row(10), Shown(31)) << "the start of volume 2, on the next row";
  EXPECT_EQ(rig.Row(24), Shown(45));
  EXPECT_TRUE(rig.Row(25).starts_with(" L:   45  50%")) << rig.Row(25);
  rig.Keys("<Down>");
  EXPECT_EQ(rig.Top(), 24);
  EXPECT_EQ(rig.Row(24), Shown(46));
  rig.Keys("<PgDn><PgDn>");
  EXPECT_EQ(rig.Top(), 68) << "into volume 3";
  rig.Keys("<PgUp>");
  EXPECT_EQ(rig.Top(), 46);
  rig.Keys("<Up>");
  EXPECT_EQ(rig.Top(), 45);
  rig.Keys("<End>");
  EXPECT_EQ(rig.Top(), 68);
  EXPECT_EQ(rig.Row(24), Shown(90)) << "the set's last line on the window's last row";
  EXPECT_TRUE(rig.Row(25).starts_with(" L:   90 100%")) << rig.Row(25);
  rig.Keys("<PgDn><Down>");
  EXPECT_EQ(rig.Top(), 68) << "nothing past the set's end";
  rig.Keys("<Home>");
  EXPECT_EQ(rig.Top(), 1);
}

TEST(VolumeSet, SectionKeysAndTheTitleRowGoBySetLines) {
  SetViewerRig rig;
  rig.Keys("+");
  EXPECT_EQ(rig.Top(), 20);
  rig.Keys("+");
  EXPECT_EQ(rig.Top(), 45) << "a section of volume 2 at the set's line";
  EXPECT_NE(rig.Row(1).find("S45"), std::string::npos) << rig.Row(1);
  rig.Keys("+-");
  EXPECT_EQ(rig.Top(), 45);
  EXPECT_EQ(rig.viewer.core.document.SectionCount(), 3) << "no section listed twice";
}

TEST(VolumeSet, AGlobalFindStartsAtTheSetsFirstLineAndRepeatsToItsEndWithoutWrapping) {
  SetViewerRig rig;
  rig.Keys("<End>");
  rig.Keys("Fline 5<Enter>G");
  EXPECT_EQ(rig.viewer.search.SearchResumeLine, 6) << "line 5 of volume 1 first";
  EXPECT_EQ(rig.Top(), 1);
  std::vector<LineNumber> found;
  for (int i = 0; i < 11; ++i) {
    rig.Keys("<Enter>");
    found.push_back(rig.viewer.search.SearchResumeLine - 1);
  }
  EXPECT_EQ(found, (std::vector<LineNumber>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 59}));
  EXPECT_EQ(rig.Top(), 49);
  EXPECT_TRUE(rig.terminal.Showed("- Repeat (global) search unsuccessful -", 21));
  rig.Keys("R");
  EXPECT_EQ(rig.viewer.search.SearchResumeLine, 60) << "no wrap-around to line 5";
}

TEST(VolumeSet, ALocalFindStaysInItsSectionAcrossAVolumesEnd) {
  SetViewerRig rig;
  rig.Keys("++");  // section S45, lines 45 to 69
  rig.Keys("<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><Up>");
  ASSERT_EQ(rig.Top(), 25) << "inside section S20, lines 20 to 44";
  rig.Keys("Fline 4<Enter>L");
  std::vector<LineNumber> found = {rig.viewer.search.SearchResumeLine - 1};
  for (int i = 0; i < 5; ++i) {
    rig.Keys("R");
    found.push_back(rig.viewer.search.SearchResumeLine - 1);
  }
  EXPECT_EQ(found, (std::vector<LineNumber>{40, 41, 42, 43, 44, 44})) << "not line 4, nor 45 on";
  EXPECT_TRUE(rig.terminal.Showed("- Repeat (local) search unsuccessful -", 22));
}

TEST(VolumeSet, TheMarkedBlockAndTheOutputRangeSpanVolumes) {
  SetViewerRig rig;
  rig.Keys("b<PgDn>");
  EXPECT_EQ(rig.viewer.core.page.Block().BlockFirst, 23);
  EXPECT_EQ(rig.viewer.core.page.Block().BlockLast, 45);
  EXPECT_EQ(AttrAt(rig.viewer.core.screen.console, 1, 10), rig.viewer.core.MarkColour())
      << "line 31, of volume 2, is marked";
  rig.Keys("PH<Enter><Enter>NN");
  const OutputLines& lines = rig.viewer.output.lines;
  EXPECT_EQ(lines.OutputFirstLine, 23);
  EXPECT_EQ(lines.OutputLastLine, 45);
  std::string body;
  for (int line = 23; line <= 45; ++line)
    body += "Line " + std::to_string(line) + "\r\n";
  const std::string& printed = rig.services.printer.bytes;
  EXPECT_NE(printed.find(body), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Line 22\r"), std::string::npos);
  EXPECT_EQ(printed.find("Line 46\r"), std::string::npos);
  // The section of the view runs from line 20 in volume 1 to line 44 in volume 2.
  rig.Keys("PHS<Enter>NN");
  EXPECT_EQ(lines.OutputFirstLine, 20);
  EXPECT_EQ(lines.OutputLastLine, 44);
}

TEST(VolumeSet, ThePlaceKeptIsTheSetsLine) {
  FakePlaceStore places;
  places.recorded = ReadingPlace{60, 0};
  ViewerSettings settings;
  settings.places = &places;
  SetViewerRig rig(settings);
  rig.Keys("'");
  EXPECT_EQ(rig.Top(), 60) << "the recorded line of the set, in volume 3";
  rig.Keys("<PgUp>");
  rig.viewer.core.loop.SavePlace();
  ASSERT_FALSE(places.ready.empty());
  EXPECT_EQ(places.ready.back(), (ReadingPlace{38, 0}));
  const BookDocument first(rig.images[0]);
  EXPECT_NE(rig.viewer.core.document.PlaceKey(), first.PlaceKey())
      << "the set is kept apart from its first volume";
}

// Row `row` of the screen the terminal was last given.
std::string PresentedRow(const MemoryTerminal& terminal, int row) {
  std::string text;
  for (int col = 1; col <= kScreenColumns; ++col)
    text += static_cast<char>(CellAt(terminal.PresentedCells(), col, row).ch);
  return text;
}

// A shelf of these books, run by the keys given.
struct SetShelf {
  explicit SetShelf(std::vector<ShelfBook> shelfBooks)
      : terminal(25, true), books(std::move(shelfBooks)) {}
  void Run(std::string_view keys) {
    terminal.QueueKeys(keys);
    Shelf shelf(terminal, books, {}, services.services(),
                [](const Document&) { return std::make_unique<FakePlaceStore>(); });
    shelf.Run();
  }
  RigTerminal terminal;
  FakeServices services;
  std::vector<ShelfBook> books;
};

std::vector<ShelfBook> ShelfOf(const std::vector<RigVolume>& volumes) {
  std::vector<ShelfBook> books;
  for (const RigVolume& volume : volumes)
    books.push_back({BookImage(volume.image), "numbers.qb", volume.record});
  return books;
}

TEST(VolumeSet, QLeavesTheSetAndNoListOfItsVolumesIsShown) {
  // "C" leaves the section menu that the set opens on: it has three sections.
  SetShelf set(ShelfOf(ThreeVolumes()));
  EXPECT_THROW(set.Run("C<PgDn>"), KeysExhausted);
  EXPECT_EQ(PresentedRow(set.terminal, 10), Shown(31)) << "the set, not a list of volumes";
  SetShelf quits(ShelfOf(ThreeVolumes()));
  EXPECT_NO_THROW(quits.Run("C<End>Q")) << "Q ends the program at once";
}

TEST(VolumeSet, AShelfOfTheSetAndAnotherBookListsTheSetOnce) {
  std::vector<ShelfBook> books = ShelfOf(ThreeVolumes());
  books.push_back({NumberedBook(5).Title("Other").BuildImage(), "other.qb"});
  SetShelf shelf(std::move(books));
  EXPECT_THROW(shelf.Run(""), KeysExhausted);
  EXPECT_EQ(PresentedRow(shelf.terminal, 13).substr(37, 8), "Numbers ") << "without its 1/3";
  EXPECT_EQ(PresentedRow(shelf.terminal, 14).substr(37, 8), "Other   ");
  EXPECT_EQ(PresentedRow(shelf.terminal, 15).substr(1, 78), std::string(78, ' '))
      << "two entries, no more";
  SetShelf back(std::move(shelf.books));
  EXPECT_THROW(back.Run("<Enter>C<End>Q"), KeysExhausted) << "Q in the set goes back to the list";
  EXPECT_NE(PresentedRow(back.terminal, 2).find("Choose a book"), std::string::npos);
}

}  // namespace
}  // namespace quire::testing
