// The menu of a book of more sections than one list shows: its top level, grouped where a level
// holds more than 56; a sub-menu for an entry with headings under it; "C" and Esc up one level,
// "Q" out; the 24-row rule of the pick list in a sub-menu; a set that fits keeps the plain list.
#include "menu/heading_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "support/menu_rig.h"
#include "support/screen_text.h"

namespace quire::testing {
namespace {

using HeadingMenuRig = BasicMenuRig<SetRig>;

// This text has 74 characters and the sub-menu's 75, so on the bottom row they start at columns 4
// and 3 and both end at column 77.
constexpr std::string_view kTopHelp =
    " Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ";
constexpr std::string_view kSubHelp =
    " Select with arrow keys, Enter to accept, <C> or Escape: back, \"Q\" to quit ";

// A Markdown book compiled as quire-book compiles it, read through its record.
std::vector<RigVolume> Markdown(const std::string& text) {
  std::vector<authoring::CompiledBook> books =
      authoring::CompileSource(authoring::SourceKind::Markdown, text, {});
  EXPECT_EQ(books.size(), 1u);
  // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
  // value; value_or below then lets the test go on with an empty record.
  EXPECT_TRUE(books[0].record.has_value()) << "the book has more headings than its menu holds";
  return {{books[0].image, books[0].record.value_or(BookRecord{})}};
}

// One level-1 heading and `count` of level 2 ("H1", "H2", ...), each over a line of text.
std::string FlatHeadings(int count) {
  // The single level-1 heading does not count as a section: FlatHeadings(120) gives 120 sections,
  // and section n is "Hn".
  std::string text = "# Book\n\n";
  for (int i = 1; i <= count; ++i)
    text += "## H" + std::to_string(i) + "\n\nText of " + std::to_string(i) + ".\n\n";
  return text;
}

// Ten chapters ("C1" ...) of ten sections each ("C1.1" ...).
std::string Chapters() {
  // Each chapter takes eleven sections, itself and its ten, so chapter c is section 11 * (c - 1) +
  // 1 and the whole book has 110.
  std::string text;
  for (int c = 1; c <= 10; ++c) {
    text += "# C" + std::to_string(c) + "\n\nIntro.\n\n";
    for (int s = 1; s <= 10; ++s)
      text += "## C" + std::to_string(c) + "." + std::to_string(s) + "\n\nText.\n\n";
  }
  return text;
}

// Fills a title up to the columns read from the screen, so that stray characters after a short
// title fail the comparison as well.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST(HeadingMenu, OneHundredAndTwentyHeadingsAreThreeGroupsOfForty) {
  HeadingMenuRig m(Markdown(FlatHeadings(120)));
  // The image alone offers 56 sections; the other headings reach the document through the record.
  EXPECT_EQ(BookImage(m.rig.images[0]).SectionCount(), 56) << "the image's own header as before";
  ASSERT_EQ(m.rig.document.SectionCount(), 120) << "no heading folded into another";
  m.OpenUntilWaiting("");
  const Console& con = m.console();
  // 120 headings need three lists of at most 56, shared out evenly as 40 each. The widest title
  // has 10 characters, so the single column starts at 41 - 10 / 2 = 36.
  EXPECT_EQ(RowText(con, 13, 36, 45), Padded("H1 - H40", 10)) << ScreenDump(con);
  EXPECT_EQ(RowText(con, 14, 36, 45), Padded("H41 - H80", 10));
  EXPECT_EQ(RowText(con, 15, 36, 45), "H81 - H120");
  // No fourth group.
  EXPECT_EQ(RowText(con, 16, 36, 45), std::string(10, ' '));
  EXPECT_EQ(AttrAt(con, 36, 13), 0xF0) << "the first entry highlighted";
  EXPECT_EQ(RowText(con, 25, 4, 77), kTopHelp);
}

TEST(HeadingMenu, AGroupOpensItsHeadingsAndAHeadingMovesTheView) {
  HeadingMenuRig m(Markdown(FlatHeadings(120)));
  // Down goes to the second group, H41 to H80, and Enter opens it.
  m.OpenUntilWaiting("<Down><Enter>");
  const Console& con = m.console();
  EXPECT_EQ(RowText(con, 8, 16, 18), "H41") << ScreenDump(con);
  // The columns begin with H41, H55 and H68 on row 8, so H57 is the third title of the middle one,
  // on row 10.
  EXPECT_EQ(RowText(con, 10, 40, 42), "H57") << "three columns of 14, 13 and 13";
  EXPECT_EQ(RowText(con, 20, 64, 66), "H80");
  EXPECT_EQ(RowText(con, 25, 3, 77), kSubHelp);
  // The menu opens again on the group highlighted last.
  m.Open("<Enter><Right><Down><Down><Enter>");
  // The sub-menu started on H41; Right went across to H55 and two Downs to H57, the 57th section
  // of the whole document and not of its group.
  const LineNumber start = m.rig.document.SectionStarts(57);
  EXPECT_EQ(m.rig.core.page.TopLine(), start);
  EXPECT_EQ(m.rig.document.LineText(start, false).text, "H57");
  EXPECT_NE(RowText(con, 1).find("H57"), std::string::npos) << "the title row names it";
}

TEST(HeadingMenu, CAndEscGoUpOneLevelAndQQuits) {
  for (const char* up : {"C", "<Esc>"}) {
    HeadingMenuRig m(Markdown(FlatHeadings(120)));
    // Opens the third group and leaves it again by the key under test.
    m.OpenUntilWaiting(std::string("<Down><Down><Enter>") + up);
    const Console& con = m.console();
    EXPECT_EQ(RowText(con, 15, 36, 45), "H81 - H120") << up << "\n" << ScreenDump(con);
    EXPECT_EQ(AttrAt(con, 36, 15), 0xF0) << up << ": on the entry that opened the sub-menu";
    EXPECT_EQ(RowText(con, 25, 4, 77), kTopHelp);
  }
  // A fresh rig for each case, because the menu remembers the entry highlighted last.
  HeadingMenuRig top(Markdown(FlatHeadings(120)));
  top.OpenUntilWaiting("<Esc>");
  EXPECT_NE(RowText(top.console(), 13, 21, 61).find("Quit ? (Y/N)"), std::string::npos)
      << "Esc at the top asks to quit, as always\n"
      << ScreenDump(top.console());
  HeadingMenuRig cancel(Markdown(FlatHeadings(120)));
  cancel.rig.core.page.MoveTo(9, BlockMove::kStays);
  cancel.Open("<Enter>C<Down>C");
  EXPECT_EQ(cancel.rig.core.page.TopLine(), 9) << "C at the top cancels the menu";
  HeadingMenuRig quit(Markdown(FlatHeadings(120)));
  // Q ends the program straight from the sub-menu, with no question to answer.
  EXPECT_EQ(quit.OpenUntilEnd("<Enter>Q").code, 0);
}

TEST(HeadingMenu, AHeadingWithSectionsUnderItOpensItselfAndThem) {
  HeadingMenuRig m(Markdown(Chapters()));
  ASSERT_EQ(m.rig.document.SectionCount(), 110);
  // With 110 sections the list is too long, but the chapters already divide it, so they become the
  // entries instead of ranges such as "H1 - H40".
  m.OpenUntilWaiting("");
  const Console& con = m.console();
  // The third column read is a blank, which tells "C1" from "C10".
  EXPECT_EQ(RowText(con, 10, 40, 42), "C1 ") << "ten chapters, one column\n" << ScreenDump(con);
  EXPECT_EQ(RowText(con, 19, 40, 42), "C10");
  m.OpenUntilWaiting("<Down><Down><Enter>");
  // The chapter comes first in its own sub-menu, followed by its ten sections: eleven entries on
  // rows 10 to 20. Titles five wide start at 41 - 5 / 2 = 39.
  EXPECT_EQ(RowText(con, 10, 39, 43), "C3   ") << ScreenDump(con);
  EXPECT_EQ(RowText(con, 11, 39, 43), "C3.1 ");
  EXPECT_EQ(RowText(con, 20, 39, 43), "C3.10");
  HeadingMenuRig chapter(Markdown(Chapters()));
  // The second Enter takes the sub-menu's first entry, the chapter itself.
  chapter.Open("<Down><Down><Enter><Enter>");
  // C3 is section 11 * 2 + 1 = 23.
  EXPECT_EQ(chapter.rig.core.page.TopLine(), chapter.rig.document.SectionStarts(23))
      << "the chapter's own start";
  HeadingMenuRig section(Markdown(Chapters()));
  // End goes to the last of the eleven entries, C3.10.
  section.Open("<Down><Down><Enter><End><Enter>");
  EXPECT_EQ(section.rig.document.LineText(section.rig.core.page.TopLine(), false).text, "C3.10");
}

TEST(HeadingMenu, ASubMenuOnTwentyFourRowsTakesTheRowsOfAList) {
  // 112 headings: two groups of 56, each a full three-column list.
  HeadingMenuRig m(Markdown(FlatHeadings(112)), 24);
  m.OpenUntilWaiting("<Enter>");
  const Console& con = m.console();
  EXPECT_EQ(RowText(con, 5, 16, 17), "H1") << "moved up a row\n" << ScreenDump(con);
  // The 56 titles stand in columns of 19, 19 and 18, so the first fills rows 5 to 23 and leaves
  // row 24 to the help line.
  EXPECT_EQ(RowText(con, 23, 16, 18), "H19");
  EXPECT_EQ(RowText(con, 24, 3, 77), kSubHelp);
}

TEST(HeadingMenu, GroupTitlesAreCutInBothHalves) {
  EXPECT_EQ(GroupTitle("Alpha", "Omega", 40, false), "Alpha - Omega");
  // The dash and its blanks take 3 of the 22 columns. The remaining 19 are split 10 and 9 when
  // both titles are too long.
  EXPECT_EQ(GroupTitle(std::string(30, 'a'), std::string(30, 'b'), 22, false),
            std::string(10, 'a') + " - " + std::string(9, 'b'));
  // A short half gives its spare room to the other: "Short" takes 5 of the 19, leaving 14, and
  // "End" below takes 3, leaving 16.
  EXPECT_EQ(GroupTitle("Short", std::string(30, 'b'), 22, false),
            "Short - " + std::string(14, 'b'));
  EXPECT_EQ(GroupTitle(std::string(30, 'a'), "End", 22, false), std::string(16, 'a') + " - End");
  // Of 8 columns, 3 go to the dash and 1 to "x". The 4 left hold "Two ", whose blank is dropped.
  EXPECT_EQ(GroupTitle("Two words", "x", 8, false), "Two - x") << "no blank before the dash";
  // A UTF-8 book has the en dash, and its halves are cut between characters, by columns.
  const std::string zhe = "\xD0\x96", zhong = "\xE4\xB8\xAD", dash = " \xE2\x80\x93 ";
  auto times = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
      out += text;
    return out;
  };
  EXPECT_EQ(GroupTitle("Alpha", "Omega", 40, true), "Alpha" + dash + "Omega");
  // The first character is one column wide and the second two: ten of the first fill 10 columns,
  // and the 9 left hold four of the second, as a fifth would need a tenth column.
  EXPECT_EQ(GroupTitle(times(zhe, 30), times(zhong, 15), 22, true),
            times(zhe, 10) + dash + times(zhong, 4));
}

TEST(HeadingMenu, ASetThatFitsHasThePlainListOfABook) {
  BookBuilder book;
  for (const int line : {1, 4, 9})
    book.Section("S" + std::to_string(line)).Line("x");
  // Three sections fit in one list, so the set must show the same screen as a single book; both
  // get the same Down before the dumps are compared.
  MenuRig plain(book);
  plain.OpenUntilWaiting("<Down>");
  BasicMenuRig<SetRig> set(NumberedVolumes({3, 6}, {1, 4, 9}));
  set.OpenUntilWaiting("<Down>");
  EXPECT_EQ(ScreenDump(set.console()), ScreenDump(plain.console()));
}

TEST(HeadingMenu, EveryListOfASetIsDrawnOverItsBackdrop) {
  std::vector<RigVolume> volumes;
  for (int k = 1; k <= 2; ++k) {
    BookBuilder volume;
    BookRecord record{3, static_cast<uint16_t>(k), 2, {}};
    for (int i = 1; i <= 40; ++i) {
      const std::string title = "V" + std::to_string(k) + "S" + std::to_string(i);
      volume.Section(title).Line("text");
      // The record repeats the titles given to the image, numbered from 1 within each volume.
      record.headings.push_back({static_cast<uint16_t>(i), 1, title});
    }
    volume.Backdrop("Backdrop row 1").Backdrop("Backdrop row 2");
    volumes.push_back({volume.Build(), record});
  }
  HeadingMenuRig m(volumes);
  // Eighty is more than one list holds, so there are two groups of 40, which here coincide with
  // the two volumes.
  ASSERT_EQ(m.rig.document.SectionCount(), 80);
  m.OpenUntilWaiting("");
  const Console& con = m.console();
  EXPECT_EQ(RowText(con, 2, 1, 14), "Backdrop row 2") << ScreenDump(con);
  EXPECT_NE(RowText(con, 13).find("V1S1 - V1S40"), std::string::npos) << ScreenDump(con);
  EXPECT_NE(RowText(con, 14).find("V2S1 - V2S40"), std::string::npos);
  // The sub-menu must draw the backdrop again, not just the top level.
  m.OpenUntilWaiting("<Enter>");
  EXPECT_EQ(RowText(con, 1, 1, 14), "Backdrop row 1") << ScreenDump(con);
  m.rig.core.page.DrawLine(m.rig.document.LineCount() + 1, 3);
  EXPECT_EQ(RowText(con, 3), std::string(80, ' '))
      << "past the set's lines, as past a book's, only the menu draws its backdrop";
}

}  // namespace
}  // namespace quire::testing
