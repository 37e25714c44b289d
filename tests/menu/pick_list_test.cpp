// The pick list on the screen: where the titles stand for every layout, the title panel, the
// backdrop, the quit box, the keys and clicks that end the list or the program, and where the
// mouse wheel may scroll.
#include "menu/pick_list.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "support/menu_rig.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"

namespace quire::testing {
namespace {

// Scheme 10, the colours of MenuStyle 0: white on light blue, black on white highlight.
constexpr uint8_t kNormal = 0x9F, kHighlight = 0xF0;

// An empty row inside the frame, and the frame's bottom row with the help line.
const std::string kFrameRow =
    "│                                                                              │|";
// The bar after column 80 is the end mark that ShownRow puts behind a row, so blanks at the end of
// a row count in the comparison.
const std::string kHelpRow =
    "└── Select with arrow keys, Enter to accept, <C>ancel, Escape or \"Q\" to quit ──┘|";

// The cell where the title of an item begins; items, columns and rows count from 1.
struct Place {
  int item, column, row;
};

// The places name the first and last item of each column, which pins both the start of a column
// and its height.
struct LayoutCase {
  int count;
  int width;       // of the titles as written in the book
  int shownWidth;  // after the three-column cut
  std::vector<Place> places;
};

class PickLayoutOnScreen : public ::testing::TestWithParam<LayoutCase> {};

// Each case opens the menu without keys, so it is examined while it waits with its first item
// highlighted.
TEST_P(PickLayoutOnScreen, TitlesStandWhereTheLayoutPutsThem) {
  const LayoutCase& c = GetParam();
  MenuRig m(SectionBook(c.count, c.width));
  m.OpenUntilWaiting("");
  for (const Place& p : c.places) {
    // The expected title is built at its full width and then cut. For width 30 and shown width 22,
    // the test looks at 22 columns from p.column on.
    const std::string title = SectionTitle(p.item, c.width).substr(0, c.shownWidth);
    EXPECT_EQ(RowText(m.console(), p.row, p.column, p.column + c.shownWidth - 1), title)
        << "item " << p.item << "\n"
        << ScreenDump(m.console());
    EXPECT_EQ(AttrAt(m.console(), p.column, p.row), p.item == 1 ? kHighlight : kNormal);
    EXPECT_NE(m.console().Cell(p.column - 1, p.row).ch, 'T') << "item " << p.item;
  }
}

// The columns can be worked out by hand. For a width of 10, one column stands at 41 - 5 = 36 and
// two stand at 21 - 5 = 16 and 61 - 5 = 56. The last row follows from the height: the 12 items of
// the first column for N = 34 run from row 9 to 20, the 11 of the others to row 19.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PickLayoutOnScreen,
    ::testing::Values(
        // One column at 41 − W div 2, one row higher for N < 7, one lower for N = 16.
        LayoutCase{2, 10, 10, {{1, 36, 13}, {2, 36, 14}}},
        LayoutCase{6, 10, 10, {{1, 36, 11}, {6, 36, 16}}},
        LayoutCase{7, 10, 10, {{1, 36, 12}, {7, 36, 18}}},
        LayoutCase{16, 10, 10, {{1, 36, 8}, {16, 36, 23}}},
        // Two columns of 9 and 8 at 21 − W div 2 and 61 − W div 2.
        LayoutCase{17, 10, 10, {{1, 16, 11}, {9, 16, 19}, {10, 56, 11}, {17, 56, 18}}},
        // Two columns of 40-character titles fill the screen's width exactly.
        LayoutCase{32, 40, 40, {{1, 1, 8}, {16, 1, 23}, {17, 41, 8}, {32, 41, 23}}},
        // Three columns: N = 34 has h1 = 12 and k = 23.
        LayoutCase{
            34,
            10,
            10,
            {{1, 12, 9}, {12, 12, 20}, {13, 36, 9}, {23, 36, 19}, {24, 60, 9}, {34, 60, 19}}},
        // Titles longer than 22 are cut to 22, and the columns stand at 6, 30 and 54.
        LayoutCase{40,
                   30,
                   22,
                   {{1, 6, 8}, {14, 6, 21}, {15, 30, 8}, {27, 30, 20}, {28, 54, 8}, {40, 54, 20}}},
        LayoutCase{56,
                   40,
                   22,
                   {{1, 6, 6}, {19, 6, 24}, {20, 30, 6}, {38, 30, 24}, {39, 54, 6}, {56, 54, 23}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
      return std::to_string(info.param.count) + "TitlesOfWidth" + std::to_string(info.param.width);
    });

// The cut is written into the book, not just applied while drawing. After the first opening the
// title width is 22 instead of 30, and the second opening works with the shortened titles.
TEST(PickList, ThreeColumnCutStaysInTheBook) {
  MenuRig m(SectionBook(40, 30));
  m.Open("<Enter>");
  EXPECT_EQ(m.rig.core.TitleWidth(), 22);
  EXPECT_EQ(m.rig.book.SectionTitles(40), SectionTitle(40, 22));
  m.OpenUntilWaiting("");
  // Columns 6 to 28 are 23 cells: the 22 of the title and one that must be blank, which shows that
  // nothing of the old 30 characters is left.
  EXPECT_EQ(RowText(m.console(), 8, 6, 28), SectionTitle(1, 22) + " ");
}

TEST(PickList, FrameHelpLineAndNoPanelWithoutHeadings) {
  MenuRig m(SectionBook(2, 10));
  m.OpenUntilWaiting("");
  const Console& c = m.console();
  EXPECT_TRUE(ScreenShows(
      c, {
             "┌──────────────────────────────────────────────────────────────────────────────┐|",
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             "│                                  T01abcdefg                                  │|",
             "│                                  T02abcdefg                                  │|",
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kFrameRow,
             kHelpRow,
         }));
  // AttributeRuns gives each attribute in hex with the number of cells it covers, so this means 80
  // cells of 9F, from edge to edge.
  EXPECT_EQ(AttributeRuns(c, 20), "9F*80");
  EXPECT_EQ(AttributeRuns(c, 25), "9F*80");
  EXPECT_EQ(c.ConsoleAttribute, kNormal);
}

// The second pass opens the quit box first, so the resize arrives while the box waits on top of
// the menu. Both the menu and the box must then be drawn for 43 rows.
TEST(PickList, AResizeWhileTheMenuWaitsRedrawsItAtTheNewHeight) {
  for (const char* keys : {"", "<Esc>"}) {
    MenuRig m(SectionBook(2, 10));
    m.rig.terminal.QueueKeys(keys);
    m.rig.terminal.QueueResize(43);
    m.OpenUntilWaiting("");
    const Console& c = m.console();
    EXPECT_EQ(ShownRow(c, 43), kHelpRow) << keys;
    EXPECT_EQ(ShownRow(c, 30), kFrameRow) << keys;
    // The quit box of a 43-row screen: r = 43 div 2 − 1, the question on row r + 2.
    const bool quitBoxShown = GlyphRow(c, 22, 35, 46) == "Quit ? (Y/N)";
    // For 43 rows r is 21 - 1 = 20, which puts the question on row 22. It must be there after
    // Escape and must not be there when no key was pressed.
    EXPECT_EQ(quitBoxShown, std::string(keys) == "<Esc>") << ScreenDump(c);
  }
}

// The largest layout meets the largest panel: 56 titles begin on row 6, directly below the five
// rows of the panel. A heading of 40 characters leaves one blank of the 41 columns, and a short
// one is centred.
TEST(PickList, TitlePanelWithThreeLongHeadings) {
  const std::string heading(40, 'H');
  BookBuilder book = SectionBook(56, 40);
  book.Heading(heading).Heading("Second").Heading(heading);
  MenuRig m(book);
  m.OpenUntilWaiting("");
  const Console& c = m.console();
  EXPECT_TRUE(ScreenShows(
      c, {
             "░░░░░░░░░░░▒▒▒▒▒▓▓▓█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█▓▓▓▒▒▒▒▒░░░░░░░░░░|",
             "░░░░░░░░░░░▒▒▒▒▒▓▓▓█HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH █▓▓▓▒▒▒▒▒░░░░░░░░░░|",
             "░░░░░░░░░░░▒▒▒▒▒▓▓▓█                 Second                  █▓▓▓▒▒▒▒▒░░░░░░░░░░|",
             "░░░░░░░░░░░▒▒▒▒▒▓▓▓█HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH █▓▓▓▒▒▒▒▒░░░░░░░░░░|",
             "░░░░░░░░░░░▒▒▒▒▒▓▓▓█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█▓▓▓▒▒▒▒▒░░░░░░░░░░|",
             "│    T01abcdefghijklmnopqrs  T20abcdefghijklmnopqrs  T39abcdefghijklmnopqrs    │|",
         }));
  // The headings yellow on the panel's light blue; the frame goes on below the panel.
  EXPECT_EQ(AttributeRuns(c, 2), "9F*20 9E*40 9F*20");
}

std::string Repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += glyph;
  return text;
}

// On 24 rows the 56th title's column would reach row 24, the frame's bottom edge and help line:
// under no panel or a panel of one or two headings the titles move up a row and the help line
// stays; under three headings they keep their rows, standing on the edge, and the help line goes.
TEST(PickList, FiftySixTitlesOnTwentyFourRows) {
  const std::string onTheEdge =
      "└────" + SectionTitle(19, 22) + "──" + SectionTitle(38, 22) + Repeated("─", 28) + "┘|";
  const struct {
    int headings;
    int firstRow;
    std::string bottomRow;
  } cases[] = {{0, 5, kHelpRow}, {1, 5, kHelpRow}, {2, 5, kHelpRow}, {3, 6, onTheEdge}};
  for (const auto& c : cases) {
    BookBuilder book = SectionBook(56, 40);
    for (int j = 1; j <= c.headings; ++j)
      book.Heading("Heading " + std::to_string(j));
    MenuRig m(book, 24);
    m.OpenUntilWaiting("");
    const Console& console = m.console();
    const Place places[] = {{1, 6, c.firstRow},   {19, 6, c.firstRow + 18},
                            {20, 30, c.firstRow}, {38, 30, c.firstRow + 18},
                            {39, 54, c.firstRow}, {56, 54, c.firstRow + 17}};
    for (const Place& p : places) {
      EXPECT_EQ(RowText(console, p.row, p.column, p.column + 21), SectionTitle(p.item, 22))
          << c.headings << " headings, item " << p.item << "\n"
          << ScreenDump(console);
    }
    EXPECT_NE(console.Cell(6, c.firstRow - 1).ch, 'T') << c.headings << " headings";
    EXPECT_EQ(ShownRow(console, 24), c.bottomRow) << c.headings << " headings";
  }
}

TEST(PickList, OnTwentyFourRowsClicksFindTheMovedTitlesAndTheQuitBoxFits) {
  MenuRig m(SectionBook(56, 40), 24);
  m.OpenUntilWaiting("<Esc>");
  // No heading: r = 24 div 2 − 1 = 11, the box on rows 10..16, as on 25 rows.
  EXPECT_EQ(GlyphRow(m.console(), 13, 35, 46), "Quit ? (Y/N)") << ScreenDump(m.console());
  EXPECT_EQ(GlyphRow(m.console(), 16, 21, 22), "╚═");

  MenuRig clicked(SectionBook(56, 40), 24);
  clicked.rig.terminal.QueueClick({6, 24});  // where item 19 stands on 25 rows: the help line
  clicked.rig.terminal.QueueClick({30, 5});  // item 20, one row higher than on 25 rows
  clicked.Open("");
  EXPECT_EQ(clicked.menu.SelectedSection, 20);
}

TEST(PickList, EnterAcceptsAndCancelLeavesTheChoice) {
  MenuRig m(SectionBook(6, 10));
  // Neither x nor <s3B> moves the highlight, so the two Downs lead from item 1 to item 3. A
  // PromptKey of 0 then tells the caller that the choice was accepted.
  m.Open("x<s3B><Down><Down><Enter>");
  EXPECT_EQ(m.menu.SelectedSection, 3);
  EXPECT_EQ(m.rig.core.screen.keyboard.PromptKey, 0);
  // The menu reopens on item 3, so Down gives 4. The c leaves with PromptKey 27 as Escape would,
  // yet the highlighted item stays in SelectedSection.
  m.Open("<Down>c");
  EXPECT_EQ(m.menu.SelectedSection, 4);
  EXPECT_EQ(m.rig.core.screen.keyboard.PromptKey, 27);
}

// Each wait for input records the pointer mode it asked for. The four entries are the main loop,
// the menu, the quit box and the menu again after the box was answered no.
TEST(PickList, TheMainLoopAndTheMenuLetTheWheelScrollTheQuitBoxDoesNot) {
  constexpr PointerMode kWheel = PointerMode::kWheelScrolls, kOff = PointerMode::kOff;
  BookBuilder book;
  book.Section("One").Line("a").Line("b").Section("Two").Line("c");
  ViewerRig rig(book);
  SectionMenu menu(rig.core);
  rig.WithCommands().Start();
  rig.Keys("<Down>");
  rig.terminal.QueueKeys("<Esc>N<Enter>");  // the menu's quit box, answered no; then a title
  menu.OpenSectionMenu();
  const RigTerminal& terminal = rig.terminal;
  EXPECT_EQ(terminal.modes, (std::vector<PointerMode>{kWheel, kWheel, kOff, kWheel}));
  EXPECT_EQ(terminal.CurrentPointerMode(), kOff) << "nothing asked for between the waits";
}

TEST(PickList, AClickOnATitleChoosesItAndClicksBesideTheTitlesDoNothing) {
  MenuRig m(SectionBook(17, 10));  // items 1..9 at column 16, rows 11..19; 10..17 at column 56
  // The titles are 10 wide, so the first column covers 16 to 25. Columns 15 and 26 miss it by one
  // on either side, column 40 lies between the two columns, and (16, 20) and (56, 19) are one row
  // below the last title of each.
  for (PointerClick beside : {PointerClick{15, 11}, {26, 11}, {40, 12}, {16, 20}, {56, 19}})
    m.rig.terminal.QueueClick(beside);
  // Column 65 is the last cell of a title that starts at 56, and row 12 is the second of that
  // column, so the click means item 9 + 2 = 11.
  m.rig.terminal.QueueClick({65, 12});
  m.Open("");
  EXPECT_EQ(m.menu.SelectedSection, 11);
  EXPECT_EQ(m.rig.core.screen.keyboard.PromptKey, 0);
  EXPECT_EQ(m.rig.core.page.TopLine(), 31);
}

TEST(PickList, HighlightFollowsTheKeys) {
  MenuRig m(SectionBook(34, 10));
  // End goes to item 34 and Right wraps from there to 34 - 23 = 11. That is the eleventh row of
  // the first column, 9 + 10 = 19.
  m.OpenUntilWaiting("<End><Right>");
  const Console& c = m.console();
  EXPECT_EQ(AttrAt(c, 12, 19), kHighlight) << "item 11 after End and Right";
  EXPECT_EQ(AttrAt(c, 60, 19), kNormal) << "item 34 no longer highlighted";
  EXPECT_EQ(AttrAt(c, 12, 9), kNormal) << "item 1 no longer highlighted";
}

// The screen with item 11 highlighted is saved first. Each later opening repeats the same moves,
// opens the quit box and answers no, after which every cell must match the saved ones.
TEST(PickList, QuitBoxAnsweredNoShowsTheSameMenu) {
  BookBuilder book = SectionBook(17, 10);
  book.Heading("Headline");
  MenuRig m(book);
  m.OpenUntilWaiting("<Down><Right>");
  const std::vector<ScreenCell> before = m.console().Cells();
  const std::string dump = ScreenDump(m.console());

  // SelectedSection outlives an opening, and the first one left it at 11. Without the reset the
  // same keys would start from there and end on another item.
  m.menu.SelectedSection = 1;
  m.OpenUntilWaiting("<Down><Right><Esc>");
  const Console& c = m.console();
  // One heading: r = 25 div 2 − 1 = 11, the box on rows 10..16.
  EXPECT_TRUE(ScreenShows(
      c,
      {
          "│                   ╔═══════════════════════════════════════╗                  │|",
          "│              T01ab║                                       ║defg              │|",
          "│              T02ab║                                       ║defg              │|",
          "│              T03ab║             Quit ? (Y/N)              ║defg              │|",
          "│              T04ab║                                       ║defg              │|",
          "│              T05ab║                                       ║defg              │|",
          "│              T06ab╚═══════════════════════════════════════╝defg              │|",
      },
      10))
      << "the box covers the titles";

  // Escape in the box means no. In the last answer x and Up are ignored by the box, and they must
  // not reach the menu behind it either.
  for (const char* answer : {"n", "N", "<Esc>", "x<Up>n"}) {
    m.menu.SelectedSection = 1;
    m.OpenUntilWaiting(std::string("<Down><Right><Esc>") + answer);
    EXPECT_EQ(m.console().Cells(), before) << "after " << answer << "\n"
                                           << ScreenDump(m.console()) << "\nexpected\n"
                                           << dump;
  }
}

// With three headings the question stands on row 23, one lower than on a 43-row screen without
// headings.
TEST(PickList, QuitBoxRowWithThreeHeadings) {
  BookBuilder book = SectionBook(2, 10);
  book.Heading("A").Heading("B").Heading("C");
  MenuRig m(book, 43);
  m.OpenUntilWaiting("<Esc>");
  EXPECT_EQ(GlyphRow(m.console(), 23, 35, 46), "Quit ? (Y/N)") << ScreenDump(m.console());
  EXPECT_EQ(ShownRow(m.console(), 43), kHelpRow) << "the frame follows the screen's height";
}

// Q ends the program at once, while Escape asks first. In the box both Y and Q mean yes, and PgDn
// before the answer is ignored.
TEST(PickList, QuitKeysEndTheProgram) {
  for (const char* keys : {"Q", "q", "<Down><Esc>y", "<Esc>Y", "<Esc>q", "<Esc><PgDn>Q"}) {
    MenuRig m(SectionBook(6, 10));
    const ProgramEnd end = m.OpenUntilEnd(keys);
    EXPECT_EQ(end.code, 0) << keys;
    // The menu turns blinking off to get bright backgrounds, so blinking being on again shows that
    // the display was restored before the program ended.
    EXPECT_TRUE(m.console().Blink()) << "the terminal is given back after " << keys;
  }
}

TEST(PickList, BackdropReplacesFrameAndHelpLine) {
  BookBuilder book = SectionBook(6, 10);
  for (int i = 1; i <= 30; ++i)
    book.Backdrop("Backdrop row " + std::to_string(i));
  MenuRig m(book);
  m.rig.core.page.ShiftTo(3);
  m.OpenUntilWaiting("");
  const Console& c = m.console();
  EXPECT_EQ(RowText(c, 1, 1, 14), "Backdrop row 1") << ScreenDump(c);
  EXPECT_EQ(RowText(c, 25, 1, 15), "Backdrop row 25");
  EXPECT_EQ(RowText(c, 11, 36, 45), SectionTitle(1, 10));
  m.rig.core.page.DrawLine(m.rig.core.document.LineCount() + 1, 3);
  EXPECT_EQ(RowText(c, 3), std::string(80, ' '))
      << "a line drawn as the view shows it is no backdrop line";

  m.rig.terminal.QueueKeys("c");
  m.menu.OpenSectionMenu();
  EXPECT_EQ(m.rig.core.page.HOffset(), 3);
}

// A backdrop of one row still replaces the frame and the help line. The rows it does not fill are
// blank in the menu's normal colour.
TEST(PickList, ShortBackdropLeavesTheBottomRowBlank) {
  BookBuilder book = SectionBook(2, 10);
  book.Backdrop("Only row");
  MenuRig m(book);
  m.OpenUntilWaiting("");
  EXPECT_EQ(GlyphRow(m.console(), 1, 1, 8), "Only row");
  EXPECT_EQ(ShownRow(m.console(), 25),
            "                                                                                |");
  EXPECT_EQ(AttributeRuns(m.console(), 25), "9F*80");
}

TEST(PickList, EmptyTitlesStillChoose) {
  BookBuilder book;
  book.Section("").Line("first").Section("").Line("second");
  MenuRig m(book);
  m.Open("<Down><Enter>");
  EXPECT_EQ(m.menu.SelectedSection, 2);
  EXPECT_EQ(m.rig.core.page.TopLine(), 2);
}

}  // namespace
}  // namespace quire::testing
