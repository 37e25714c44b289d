// A text document in the in-memory viewer: long lines wrapped into rows of their own (the line
// field names the real line, one-line moves move a row) or cut with the marks and shifted
// sideways; what a text's control sequences become; the status rows on screens wider and
// narrower than a book's, with a line field that grows; and the popups that need a book's screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/text_viewer_rig.h"

namespace quire::testing {
namespace {

constexpr char kRightMark = '\xAF', kLeftMark = '\xAE';

// "short", a line of 200 "x" and "after", then lines "line 4" to "line 40".
std::string LongLineText() {
  std::string text = "short\n" + std::string(200, 'x') + "\nafter\n";
  for (int n = 4; n <= 40; ++n)
    text += "line " + std::to_string(n) + "\n";
  return text;
}

std::string Padded(std::string text, size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// The attributes of a whole row as runs of one byte: "70*80".
std::string RowRuns(TextViewerRig& rig, int row) {
  std::string runs;
  const int columns = rig.console().ScreenColumns();
  for (int col = 1; col <= columns;) {
    const uint8_t attr = rig.console().Cell(col, row).attr;
    int end = col;
    while (end < columns && rig.console().Cell(end + 1, row).attr == attr)
      ++end;
    char run[16];
    std::snprintf(run, sizeof run, "%s%02X*%d", runs.empty() ? "" : " ", attr, end - col + 1);
    runs += run;
    col = end + 1;
  }
  return runs;
}

// Columns 4 to 13 of the command row: the last line in view and the percent.
std::string Position(TextViewerRig& rig) {
  return rig.CommandRow().substr(3, 10);
}

TEST(TextRows, ALongLineWrapsIntoRowsOfItsOwnAndMovesGoByRows) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "long.txt", LongLineText()));
  rig.Start();
  const std::vector<std::string> top = {
      "short", std::string(80, 'x'), std::string(80, 'x'), std::string(40, 'x'), "after", "line 4"};
  for (size_t i = 0; i < top.size(); ++i)
    EXPECT_EQ(rig.Row(static_cast<int>(i) + 2), Padded(top[i])) << i;
  EXPECT_EQ(Position(rig), "   21  53%") << "23 rows hold lines 1 to 21";

  struct Step {
    const char* keys;
    std::string row2;
    const char* position;
  };
  const Step steps[] = {
      {"<Down>", std::string(80, 'x'), "   22  55%"},
      {"<Down>", std::string(80, 'x'), "   23  58%"},
      {"<Down>", Padded(std::string(40, 'x')), "   24  60%"},
      {"<Down>", Padded("after"), "   25  63%"},
      {"<Up>", Padded(std::string(40, 'x')), "   24  60%"},
      {"<PgUp>", Padded("short"), "   21  53%"},
      {"<End>", Padded("line 18"), "   40 100%"},
  };
  for (const Step& step : steps) {
    rig.Keys(step.keys);
    EXPECT_EQ(rig.Row(2), step.row2) << step.keys;
    EXPECT_EQ(Position(rig), step.position) << step.keys;
  }
  EXPECT_EQ(rig.Row(24), Padded("line 40"));
}

// A line of more than 64 KB is shown in pieces of at most 64 KB, each wrapped on its own rows: a
// line of 150,000 characters takes 820 + 820 + 237 rows, the last of each piece part-filled.
TEST(TextRows, AVeryLongLineWrapsAPieceAtATime) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "huge.txt", std::string(150000, 'x') + "\nafter\n"));
  rig.Start();
  EXPECT_EQ(rig.Row(2), std::string(80, 'x'));
  rig.Keys("<End>");
  EXPECT_EQ(rig.Row(24), Padded("after"));
  EXPECT_EQ(rig.Row(23), Padded(std::string(150000 - 2 * 65536 - 236 * 80, 'x')));
  EXPECT_EQ(rig.Row(22), std::string(80, 'x'));
  rig.Keys("<PgUp><PgUp><PgUp><PgUp><PgUp><PgUp><PgUp><PgUp><PgUp><PgUp>");
  const std::string end = Padded(std::string(65536 - 819 * 80, 'x'));
  bool pieceEnd = false;
  for (int row = 2; row <= 24; ++row)
    pieceEnd = pieceEnd || rig.Row(row) == end;
  EXPECT_TRUE(pieceEnd) << "the second piece's last row, in view 220 rows up";
}

TEST(TextRows, CutLinesShowTheMarksAndShiftSideways) {
  TempDir dir;
  TextViewerRig wrapped(FileText(dir, "long.txt", LongLineText()));
  wrapped.Start();
  wrapped.Keys("W");
  TextViewerRig cut(FileText(dir, "cut.txt", LongLineText()), 25, 80, false);
  cut.Start();
  for (TextViewerRig* rig : {&wrapped, &cut}) {
    EXPECT_EQ(rig->Row(3), std::string(79, 'x') + kRightMark);
    EXPECT_EQ(rig->Row(4), Padded("after")) << "one row a line";
    rig->Keys("<Right>");
    EXPECT_EQ(rig->Row(3), kLeftMark + std::string(78, 'x') + kRightMark);
    EXPECT_EQ(rig->Row(2), Padded(std::string(1, kLeftMark) + "ort"));
    rig->Keys("<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab>");
    EXPECT_EQ(rig->Row(3), Padded(kLeftMark + std::string(78, 'x'))) << "offset 121: the end";
    rig->Keys("<Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab><Tab>");
    EXPECT_EQ(rig->Row(3), Padded(std::string(1, kLeftMark))) << "past the end: the mark alone";
  }
  cut.Keys("W");
  EXPECT_EQ(cut.Row(3), std::string(80, 'x')) << "wrapped again, from no offset";
  EXPECT_EQ(cut.Row(5), Padded(std::string(40, 'x')));
  cut.Keys("<Right><Tab>");
  EXPECT_EQ(cut.Row(3), std::string(80, 'x')) << "a wrapped text does not shift";
}

// Emphasis by SGR and by overstrike in the scheme's colours; every other control sequence and
// control character left out; a tab to the next stop of 8; a marked line in the marking colour.
TEST(TextRows, ControlsOfTheTextBecomeEmphasisOrNothing) {
  TempDir dir;
  const std::string text =
      "\x1b[1mbold\x1b[0m and \x1b]0;title\x07plain \x1b[31mred\x1b[2J done\n"
      "B\bBo\bol\bld\bd _\bu_\bn\n"
      "a\x01"
      "b\x07"
      "c\x0e"
      "d\x1b[?1049h\x1b"
      "7e\r\n"
      "t\t\x1b[1mx\n";
  TextViewerRig rig(FileText(dir, "controls.txt", text));
  rig.Start();
  EXPECT_EQ(rig.Row(2), Padded("bold and plain red done"));
  EXPECT_EQ(RowRuns(rig, 2), "0E*4 07*76");
  EXPECT_EQ(rig.Row(3), Padded("Bold un"));
  EXPECT_EQ(RowRuns(rig, 3), "0E*4 07*1 0F*2 07*73");
  EXPECT_EQ(rig.Row(4), Padded("abcde"));
  EXPECT_EQ(rig.Row(5), Padded("t       x"));
  rig.Keys("B");
  EXPECT_EQ(RowRuns(rig, 5), "70*80") << "the block: its last line, in one colour";
}

TEST(TextRows, StatusRowsSpanTheScreenWithTheirFieldsFromTheLeft) {
  TempDir dir;
  struct Case {
    int columns;
    std::string title, command;
  };
  const std::string title80 = Padded("w.txt", 64) + " <H>elp, <I>nfo ";
  const std::string command80 =
      " L:   23  23% \x18/\x19, PgUp/Dn,Hm,End, <F>ind, <R>epeat, <P>rint, <T>o file, <Q>uit ";
  const Case cases[] = {
      {80, title80, command80},
      {120, Padded(title80, 120), Padded(command80, 120)},
      {40, title80.substr(0, 40), command80.substr(0, 40)},
  };
  std::string text;
  for (int n = 1; n <= 100; ++n)
    text += "row " + std::to_string(n) + "\n";
  for (const Case& c : cases) {
    TextViewerRig rig(FileText(dir, "w.txt", text), 25, c.columns);
    rig.Start();
    EXPECT_EQ(rig.Row(1), c.title) << c.columns;
    EXPECT_EQ(rig.CommandRow(), c.command) << c.columns;
    const std::string bar = "70*" + std::to_string(c.columns);
    EXPECT_EQ(RowRuns(rig, 1), bar) << c.columns;
    EXPECT_EQ(RowRuns(rig, 25), bar) << c.columns;
  }
}

TEST(TextRows, TheLineFieldGrowsAndTheHintsMoveRight) {
  TempDir dir;
  std::string text;
  for (int n = 1; n <= 123456; ++n)
    text += "n\n";
  TextViewerRig rig(FileText(dir, "many.txt", text));
  rig.Start();
  rig.Keys("<End>");
  EXPECT_EQ(rig.CommandRow().substr(0, 24), " L:123456 100% \x18/\x19, PgUp");
  EXPECT_EQ(rig.CommandRow().substr(73), " <Q>uit") << "cut at the row's end";
  rig.Keys("<Home>");
  EXPECT_EQ(rig.CommandRow().substr(0, 23), " L:   23   0% \x18/\x19, PgUp")
      << "as the number needs";
}

// Below 80 × 24 the keys that open a popup say so until a key; the screen is then as before.
TEST(TextRows, PopupsOnASmallScreenAskForALargerOne) {
  TempDir dir;
  std::string text = "NAME\n       small\n\nSYNOPSIS\n       small\n";
  for (int n = 1; n <= 40; ++n)
    text += "line " + std::to_string(n) + "\n";
  for (const char* key : {"I", "H", "<F1>", "P", "T", "X", "M"}) {
    TextViewerRig rig(FileText(dir, "small.1", text), 10, 40);
    rig.Start();
    const std::vector<ScreenCell> before = rig.console().Cells();
    rig.Keys(std::string(key) + "x");
    EXPECT_TRUE(rig.terminal.Showed("  needs 80 x 24: widen the terminal.  Pr", 1)) << key;
    EXPECT_EQ(rig.console().Cells(), before) << key;
    EXPECT_TRUE(rig.services.runner.runs.empty()) << key;
  }
}

}  // namespace
}  // namespace quire::testing
