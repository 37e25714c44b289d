// The title row and the command row character by character, the position, the section title with
// its widening rule, and the bottom-row helpers.
#include "viewer/status_rows.h"

#include <gtest/gtest.h>

#include "support/screen_expect.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

// Permission 1 adds the print hint and 2 adds printing and writing to a file, while 3 shows the
// same row as 0. A hint that is left out becomes blanks of the same length, so <Q>uit keeps its
// column, which matters to whatever finds hints by column.
TEST(StatusRows, CommandRowByPermission) {
  const struct {
    int permission;
    std::string row;
  } cases[] = {
      {0, " L:   10 100% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat,                     <Q>uit |"},
      {1, " L:   10 100% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint,            <Q>uit |"},
      {2, " L:   10 100% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit |"},
      {3, " L:   10 100% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat,                     <Q>uit |"},
  };
  for (const auto& c : cases) {
    ViewerRig rig(NumberedBook(10).PrintPermission(static_cast<uint8_t>(c.permission)));
    rig.Start();
    EXPECT_EQ(ShownRow(rig.console(), 25), c.row) << c.permission;
    EXPECT_EQ(AttributeRuns(rig.console(), 25), "70*80");
  }
}

TEST(StatusRows, TitleRow) {
  // A book without sections offers <H>elp, one with sections offers <M>enu in its place. The left
  // bound for the section title is the length of the book title plus 3, hence 3 for the book below
  // that has no title.
  ViewerRig plain(NumberedBook(10).Title("A Book"));
  plain.Start();
  EXPECT_EQ(ShownRow(plain.console(), 1),
            "A Book                                                           <H>elp, <I>nfo |");
  EXPECT_EQ(AttributeRuns(plain.console(), 1), "70*80");

  ViewerRig untitled(BookBuilder().Section("Alpha").Line("a"));
  untitled.Start();
  // L = 3, R = 65: "§-Alpha" centred between them; the right part without F1.
  EXPECT_EQ(ShownRow(untitled.console(), 1),
            "                              §-Alpha                            <M>enu, <I>nfo |");
}

TEST(StatusRows, Position) {
  ViewerRig rig(NumberedBook(100));
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 25, 4, 13), "   23  23%");
  rig.Keys("<End>");
  EXPECT_EQ(RowText(rig.console(), 25, 4, 13), "  100 100%");
  rig.core.page.MoveTo(3, BlockMove::kStays);
  // MoveTo changes the page but does not refresh the command row, so the position has to be drawn
  // explicitly before it is read.
  rig.core.status.ShowPosition();
  EXPECT_EQ(RowText(rig.console(), 25, 1, 14), " L:   25  25% ");

  ViewerRig halves(NumberedBook(200));
  halves.Start();
  halves.core.page.MoveTo(3, BlockMove::kStays);  // last line 25 of 200: 12.5 rounds away from zero
  halves.core.status.ShowPosition();
  EXPECT_EQ(RowText(halves.console(), 25, 4, 13), "   25  13%");
}

// Sections at lines 1, 31 and 61 with titles of 5, 40 and 12 characters.
BookBuilder TitledSections(const std::string& title) {
  // Three sections of 30 lines make 90 lines in all. The middle title is the longest, so the start
  // pads the other two to 40 characters.
  BookBuilder builder;
  builder.Title(title);
  const std::string names[] = {"Intro", std::string(40, 'T'), "Third title!"};
  for (int s = 0; s < 3; ++s) {
    builder.Section(names[s]);
    for (int i = 0; i < 30; ++i)
      builder.Line("line");
  }
  return builder;
}

TEST(StatusRows, SectionTitleOfTheTopLine) {
  ViewerRig rig(TitledSections("Guide"));
  rig.Start();
  // L = 8, R = 65: the title "Intro" is padded to 40 in the header but shown trimmed.
  EXPECT_EQ(ShownRow(rig.console(), 1),
            "Guide                           §-Intro                          <M>enu, <I>nfo |");
  rig.core.page.MoveTo(50, BlockMove::kStays);  // the window's last line is already in section 3
  // The key runs the main loop once, after which the title row matches the new top line; the
  // direct MoveTo does not do that by itself.
  rig.Keys("s");
  EXPECT_EQ(ShownRow(rig.console(), 1),
            "Guide          §-TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT        <M>enu, <I>nfo |");
  rig.core.page.MoveTo(61, BlockMove::kStays);
  rig.Keys("s");
  EXPECT_EQ(ShownRow(rig.console(), 1),
            "Guide                        §-Third title!                      <M>enu, <I>nfo |")
      << "blanks wipe the longer title that stood there";
}

TEST(StatusRows, LongTitlesStayOnTheRow) {
  const std::string bookTitle(30, 'B');
  ViewerRig rig(TitledSections(bookTitle));
  rig.Start();
  // Between columns 33 and 65 there is room for 33 characters, but "§-" and the title need 42.
  // From column 32 they end at 73, covering "<M>enu, " and leaving "<I>nfo" from column 74.
  rig.core.page.MoveTo(31, BlockMove::kStays);
  rig.Keys("s");
  // L = 33 may widen by one column: the text runs from 32 over the right part.
  EXPECT_TRUE(ScreenShows(
      rig.console(),
      {
          "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB §-TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT<I>nfo |",
          "line                                                                            |",
      }))
      << "nothing wraps onto the next row";

  ViewerRig shortTitle(TitledSections("0123456789"));
  shortTitle.Start();
  shortTitle.core.page.MoveTo(31, BlockMove::kStays);
  shortTitle.Keys("s");
  // L = 13 needs no widening: the 42 characters are centred between 13 and 65.
  EXPECT_EQ(ShownRow(shortTitle.console(), 1),
            "0123456789       §-TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT      <M>enu, <I>nfo |");
}

TEST(StatusRows, MessageAndWait) {
  ViewerRig rig(NumberedBook(10));
  rig.Start();
  const std::string rowBefore = RowText(rig.console(), 25);
  rig.terminal.QueueKeys("x");
  // The key is queued beforehand because the call does not return until one is read; it then
  // restores the row it wrote over.
  rig.core.status.MessageAndWait("Printer not ready");
  EXPECT_EQ(RowText(rig.console(), 25), rowBefore) << "status rows back after the key";

  EXPECT_EQ(rig.terminal.KeysLeft(), 0u) << "the key was taken";
  ViewerRig waiting(NumberedBook(10));
  waiting.Start();
  // With no key queued the wait throws and leaves the message standing, which is how the test gets
  // to see it.
  EXPECT_THROW(waiting.core.status.MessageAndWait("File write error"), KeysExhausted);
  EXPECT_EQ(ShownRow(waiting.console(), 25),
            "  File write error.  Press any key.  >ind, <R>epeat,                     <Q>uit |")
      << "the message over the start of the command row";
  // Two blanks, the 16 letters of the message with its full stop, two blanks, the 14 characters of
  // the prompt and two more blanks make 37; the other 43 cells keep the command row.
  EXPECT_EQ(AttributeRuns(waiting.console(), 25), "1F*37 70*43");

  ViewerRig longMessage(NumberedBook(10));
  longMessage.Start();
  // After the two leading blanks there is room for 78 of the 90 characters, 45 a and 33 b. The
  // rest, and the request for a key, are cut off.
  const std::string ninety = std::string(45, 'a') + std::string(45, 'b');
  EXPECT_THROW(longMessage.core.status.MessageAndWait(ninety), KeysExhausted);
  EXPECT_EQ(ShownRow(longMessage.console(), 25),
            "  aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|");
}

TEST(StatusRows, Centring) {
  ViewerRig rig(NumberedBook(30));
  rig.Start();
  StatusRows& status = rig.core.status;
  // Ten characters leave 70 blanks, 35 on each side, so the text starts in column 36. Eleven leave
  // 69, and the odd blank goes to the right, which gives column 35.
  status.CentreAt(1, 80, 12, 0x1F, "0123456789");
  EXPECT_EQ(RowText(rig.console(), 12, 36, 45), "0123456789");
  status.CentreAt(1, 80, 13, 0x1F, "0123456789A");
  EXPECT_EQ(RowText(rig.console(), 13, 35, 45), "0123456789A");
  // Text wider than its range starts at the left bound and runs past the right one; it is not
  // moved left to stay centred. The next call shows that the screen edge still cuts it, with
  // nothing spilling into row 16.
  status.CentreAt(10, 12, 14, 0x1F, "wider");
  EXPECT_EQ(RowText(rig.console(), 14, 10, 14), "wider");
  status.CentreAt(78, 80, 15, 0x1F, "cut at the edge");
  EXPECT_EQ(RowText(rig.console(), 15, 78, 80), "cut");
  EXPECT_EQ(RowText(rig.console(), 16, 1, 7), "Line 15");
}

TEST(StatusRows, ExactHalfPercentRoundsUp) {
  // 23 of 40 lines is 57.5 %, which 23 / 40 × 100 in binary floating point puts just below.
  ViewerRig rig(NumberedBook(40));
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 25, 4, 13), "   23  58%");
}

TEST(StatusRows, SectionTitleWidenedWithHelp) {
  BookBuilder builder;
  builder.Title(std::string(20, 'B')).Section(std::string(40, 'T')).Line("x");
  ViewerRig rig(builder);
  rig.Start();
  // Help is set after the start, when the rows are already drawn, so they must be drawn again for
  // " F1" to appear and for the right bound to move from 65 to 60.
  rig.core.UseHelpFile("HELP.DOC");
  rig.core.status.DrawStatusRows();
  // L = 23 widens to 22 against R = 60; the text runs over " F1" of the right part.
  EXPECT_EQ(ShownRow(rig.console(), 1),
            "BBBBBBBBBBBBBBBBBBBB §-TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT, <M>enu, <I>nfo |");
}

}  // namespace
}  // namespace quire::testing
