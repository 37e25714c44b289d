// The main loop's keys: paging, the horizontal limits, sections, the bookmark, colour cycling,
// the quit question, repeat find and the commands handed to other folders.
#include "viewer/main_loop.h"

#include <gtest/gtest.h>

#include "support/screen_expect.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

// Feeds scripted keys to a viewer on a test console and checks the page position, the drawn rows,
// the colours and the commands called. A test fills a BookBuilder, hands it to a ViewerRig and
// calls Start before any key. Keys then runs the loop and returns true while the viewer goes on,
// false after Q; a yes to the quit question throws ProgramEnd instead. Where a popup or question
// must still be open for the checks, the test queues the keys itself and calls Step, which ends in
// KeysExhausted. Expected rows are 80 columns and a closing bar, so that trailing blanks count
// too.
const std::string kBlankRow =
    "                                                                                |";

// On 25 rows the window holds 23 lines and a page step is 22. PgDn may leave blank rows below the
// last line, while End fills the window: 100 - 23 + 1 = 78.
TEST(MainLoop, PagingAndTheEndsOfTheBook) {
  ViewerRig rig(NumberedBook(100));
  rig.Start();
  PageView& page = rig.core.page;
  page.MoveTo(77, BlockMove::kStays);
  rig.Keys("<PgDn>");
  EXPECT_EQ(page.TopLine(), 99);
  std::vector<std::string> window(22, kBlankRow);
  window.front() =
      "Line 100                                                                        |";
  EXPECT_TRUE(ScreenShows(rig.console(), window, 3));
  rig.Keys("<PgDn>");
  EXPECT_EQ(page.TopLine(), 99) << "the last line is in view";
  rig.Keys("<End>");
  EXPECT_EQ(page.TopLine(), 78);
  EXPECT_EQ(ShownRow(rig.console(), 24),
            "Line 100                                                                        |");
  rig.Keys("<Home>");
  EXPECT_EQ(page.TopLine(), 1);

  // Each row sets its own starting line, so the rows do not depend on each other. PgUp from 23
  // lands exactly on 1, from 24 on 2, and from 1 it stays. The later rows are other keys for the
  // same moves, such as Alt-F2 for PgUp (30 - 22 = 8).
  const struct {
    const char* keys;
    int from, to;
  } moves[] = {
      {"<PgUp>", 23, 1},   {"<PgUp>", 24, 2},   {"<PgUp>", 1, 1},   {"<PgDn>", 1, 23},
      {"<C-PgUp>", 50, 1}, {"<C-PgDn>", 1, 78}, {"<S-F3>", 1, 78},  {"<Up>", 10, 9},
      {"<Down>", 10, 11},  {" ", 10, 11},       {"<A-F1>", 10, 9},  {"<A-F2>", 30, 8},
      {"<A-F8>", 1, 78},   {"<A-F10>", 1, 23},  {"<C-F10>", 40, 1},
  };
  for (const auto& m : moves) {
    page.MoveTo(static_cast<uint16_t>(m.from), BlockMove::kStays);
    rig.Keys(m.keys);
    EXPECT_EQ(page.TopLine(), m.to) << m.keys << " from " << m.from;
  }
}

// The window is the screen less its title and command rows, and PgUp and PgDn keep one line of
// it in view: 24 rows, the shortest screen, give 22 lines and a step of 21.
TEST(MainLoop, ThePageFollowsTheScreensHeight) {
  const struct {
    int rows;
    const char* position;  // columns 1 to 13 of the command row on the first page
    int afterPgDn, atEnd, afterPgUp;
  } cases[] = {
      {24, " L:   22  22%", 22, 79, 58},
      {25, " L:   23  23%", 23, 78, 56},
      {43, " L:   41  41%", 41, 60, 20},
      {50, " L:   48  48%", 48, 53, 6},
  };
  // Cutting the blank row by the length of the text keeps the closing bar in place whether the
  // number has one, two or three digits.
  auto lineRow = [](int n) {
    const std::string text = "Line " + std::to_string(n);
    return text + kBlankRow.substr(text.size());
  };
  for (const auto& c : cases) {
    ViewerRig rig(NumberedBook(100), c.rows);
    rig.Start();
    const Console& console = rig.console();
    const int window = c.rows - 2;
    // The number in the command row is the last line in view, not the top one, and with 100 lines
    // it equals the percent.
    EXPECT_EQ(RowText(console, c.rows, 1, 13), c.position) << c.rows << " rows";
    EXPECT_EQ(ShownRow(console, c.rows - 1), lineRow(window)) << c.rows << " rows";
    rig.Keys("<PgDn>");
    EXPECT_EQ(rig.core.page.TopLine(), c.afterPgDn) << c.rows << " rows";
    EXPECT_EQ(ShownRow(console, 2), lineRow(c.afterPgDn)) << c.rows << " rows";
    rig.Keys("<End>");
    EXPECT_EQ(rig.core.page.TopLine(), c.atEnd) << c.rows << " rows";
    EXPECT_EQ(ShownRow(console, c.rows - 1), lineRow(100)) << c.rows << " rows";
    rig.Keys("<PgUp>");
    EXPECT_EQ(rig.core.page.TopLine(), c.afterPgUp) << c.rows << " rows";
  }
}

TEST(MainLoop, ShortBookDoesNotMoveToTheEnd) {
  ViewerRig rig(NumberedBook(20));
  rig.Start();
  rig.Keys("<End><PgDn>");
  EXPECT_EQ(rig.core.page.TopLine(), 1);
}

TEST(MainLoop, HorizontalLimits) {
  ViewerRig rig(NumberedBook(3));
  rig.Start();
  PageView& page = rig.core.page;
  // Right and Tab act only while the offset is below 186, but Tab then adds its whole 8, so 185
  // becomes 193, the largest offset these keys reach. Going left stops at 0: Shift-Tab from 5
  // gives 0, not -3.
  const struct {
    const char* keys;
    int from, to;
  } moves[] = {
      {"<Right>", 185, 186}, {"<Right>", 186, 186},   {"<Left>", 0, 0},     {"<Left>", 9, 8},
      {"<Tab>", 185, 193},   {"<Tab>", 186, 186},     {"<S-Tab>", 0, 0},    {"<S-Tab>", 5, 0},
      {"<S-Tab>", 20, 12},   {"<Del>", 20, 12},       {"<C-Left>", 20, 12}, {"<C-Right>", 0, 8},
      {"<S-F1>", 0, 8},      {"<C-Right>", 186, 186},
  };
  for (const auto& m : moves) {
    page.ShiftTo(static_cast<uint8_t>(m.from));
    rig.Keys(m.keys);
    EXPECT_EQ(page.HOffset(), m.to) << m.keys << " from " << m.from;
  }
  page.ShiftTo(0);
  Console& console = rig.core.screen.console;
  console.PutCell(1, 2, {'?', console.Cell(1, 2).attr});
  rig.Keys("<S-Tab>");
  EXPECT_EQ(RowText(rig.console(), 2, 1, 6), "Line 1") << "Shift-Tab at 0 still redraws";
}

// Lines 1 to 4 lie before the first section; sections start at 5, 20 and 40.
BookBuilder ThreeSections() {
  BookBuilder builder;
  for (int i = 1; i <= 60; ++i) {
    // A section starts at the next line added, so Section has to come before the Line call with
    // the same number.
    if (i == 5) builder.Section("First");
    if (i == 20) builder.Section("Second");
    if (i == 40) builder.Section("Third");
    builder.Line("Line " + std::to_string(i));
  }
  return builder;
}

TEST(MainLoop, SectionKeys) {
  ViewerRig rig(ThreeSections());
  rig.Start();
  PageView& page = rig.core.page;
  const struct {
    const char* keys;
    int from, to;
  } moves[] = {
      {"+", 1, 5},   {"+", 5, 20},  {"+", 25, 40}, {"+", 40, 40}, {"+", 59, 59},
      {"-", 40, 20}, {"-", 45, 40}, {"-", 25, 20}, {"-", 5, 5},   {"-", 3, 1},
  };
  for (const auto& m : moves) {
    page.MoveTo(static_cast<uint16_t>(m.from), BlockMove::kStays);
    rig.Keys(m.keys);
    EXPECT_EQ(page.TopLine(), m.to) << m.keys << " from " << m.from;
  }
}

TEST(MainLoop, SectionLookups) {
  ViewerRig rig(ThreeSections());
  rig.Start();
  const PageView& page = rig.core.page;
  const struct {
    int top, start, end, current;
  } cases[] = {{5, 5, 19, 1}, {19, 5, 19, 1}, {20, 20, 39, 2}, {45, 40, 60, 3}, {60, 40, 60, 3}};
  for (const auto& c : cases) {
    rig.core.page.MoveTo(static_cast<uint16_t>(c.top), BlockMove::kStays);
    EXPECT_EQ(page.SectionStart(), c.start) << c.top;
    EXPECT_EQ(page.CurrentSection(), c.current) << c.top;
    EXPECT_EQ(page.SectionEnd(), c.end) << c.top;
  }
  rig.core.page.MoveTo(2, BlockMove::kStays);
  EXPECT_EQ(page.SectionStart(), 5) << "lines before the first section count as section 1";
  EXPECT_EQ(page.SectionEnd(), 19);
}

TEST(MainLoop, MinusWithoutSectionsGoesToLineOne) {
  BookBuilder oneSection = NumberedBook(3);
  oneSection.Section("Only");
  for (int i = 0; i < 40; ++i)
    oneSection.Line("more");
  for (const BookBuilder& builder : {NumberedBook(60), oneSection}) {
    ViewerRig rig(builder);
    rig.Start();
    rig.core.page.MoveTo(30, BlockMove::kStays);
    rig.Keys("-");
    EXPECT_EQ(rig.core.page.TopLine(), 1);
    rig.core.page.MoveTo(30, BlockMove::kStays);
    rig.Keys("+");
    EXPECT_EQ(rig.core.page.TopLine(), 30);
  }
}

TEST(MainLoop, Bookmark) {
  ViewerRig rig(NumberedBook(100));
  rig.Start();
  PageView& page = rig.core.page;
  page.MoveTo(30, BlockMove::kStays);
  rig.Keys("<C-S>");
  EXPECT_EQ(page.TopLine(), 30) << "no bookmark yet";
  rig.Keys("<Tab>s<PgDn><Home><Left>");
  rig.Keys("<C-S>");
  EXPECT_EQ(page.TopLine(), 30);
  EXPECT_EQ(page.HOffset(), 8);
  EXPECT_EQ(ShownRow(rig.console(), 2),
            "«                                                                               |")
      << "line 30 shifted past its end";
}

TEST(MainLoop, ColourCycling) {
  // Starts at scheme 18 so that the first Alt-C shows the wrap back to 0; four more presses then
  // reach scheme 4.
  ViewerRig rig(BookBuilder().Scheme(18).Line("text"));
  rig.Start();
  EXPECT_EQ(rig.core.Scheme().TextColour, 0xF0);
  rig.Keys("<A-C>");
  EXPECT_EQ(rig.book.SchemeNumber(), 0);
  EXPECT_EQ(rig.core.Scheme().TextColour, 0x07);
  EXPECT_EQ(AttrAt(rig.console(), 1, 2), 0x07) << "page redrawn";
  rig.Keys("<A-C><A-C><A-C><A-C>");
  EXPECT_EQ(rig.book.SchemeNumber(), 4);
  EXPECT_EQ(rig.core.Scheme().BarColour, 0x1E);
  EXPECT_EQ(AttrAt(rig.console(), 1, 1), 0x1E) << "status rows redrawn";
  EXPECT_EQ(rig.core.PromptColour(), 0x0F) << "scheme 4 prompts white on black";
  // Moves on to scheme 5, where the prompt has a different colour from scheme 4's white on black.
  rig.Keys("<A-C>");
  EXPECT_EQ(rig.core.PromptColour(), 0x1F);

  // The last argument makes the display monochrome, and there the key must leave the scheme number
  // as it is.
  ViewerRig mono(BookBuilder().Scheme(3).Line("text"), 25, false);
  mono.Start();
  mono.Keys("<A-C>");
  EXPECT_EQ(mono.book.SchemeNumber(), 3) << "no colour cycling on a monochrome display";
}

TEST(MainLoop, QuitQuestion) {
  ViewerRig rig(NumberedBook(10));
  rig.Start();
  rig.terminal.QueueKeys("<Esc>");
  rig.terminal.QueueKeys("x");
  // The question swallows the "x" and asks for another key. The empty queue then throws from
  // inside the question, which leaves it on screen for the checks that follow.
  EXPECT_THROW(rig.core.loop.Step(), KeysExhausted) << "keys other than the answers are ignored";
  EXPECT_EQ(ShownRow(rig.console(), 25),
            "  Quit? (Y/N) Y  , PgUp/Dn,Hm,End, <F>ind, <R>epeat,                     <Q>uit |")
      << "the question over the start of the command row";
  // The question covers 17 columns in its own colour and the other 63 keep the bar's. The cursor's
  // column 15 is the offered answer: two blanks, "Quit?", a blank, "(Y/N)" and a blank take up 14.
  EXPECT_EQ(AttributeRuns(rig.console(), 25), "07*17 70*63");
  EXPECT_EQ(rig.console().CursorColumn(), 15);
  EXPECT_EQ(rig.console().CursorRow(), 25);
  EXPECT_NE(rig.console().CursorTop(), 0) << "cursor shown on the Y";

  ViewerRig no(NumberedBook(10));
  no.Start();
  const std::string before = ScreenDump(no.console());
  EXPECT_TRUE(no.Keys("<Esc>n"));
  EXPECT_EQ(ScreenDump(no.console()), before);
  EXPECT_EQ(no.console().CursorTop(), 0) << "cursor hidden again";
  // The first Esc asks and the second one answers no, so pressing Esc twice does not leave the
  // viewer.
  EXPECT_TRUE(no.Keys("<Esc><Esc>"));

  // The question reads an extended key by its scan code: 4Eh (grey +) is "N", 59h (Shift-F6) "Y".
  EXPECT_TRUE(no.Keys("<Esc><s4E>"));
  for (const char* yes : {"<Esc>y", "<Esc><Enter>", "<Esc><s59>"}) {
    ViewerRig quit(NumberedBook(10));
    quit.Start();
    // A yes does not come back through the result of Keys; it throws ProgramEnd. Getting past the
    // call is therefore a failure in itself.
    try {
      quit.Keys(yes);
      ADD_FAILURE() << yes << " did not end the program";
    } catch (const ProgramEnd& end) {
      // Leaving by the question is a normal end: code 0 and no message. The console still exists
      // after the throw, so its state can be checked below.
      EXPECT_EQ(end.code, 0);
      EXPECT_TRUE(end.message.empty());
    }
    EXPECT_TRUE(quit.console().Blink()) << "blinking given back";
    EXPECT_EQ(ShownRow(quit.console(), 2), kBlankRow) << "screen cleared";
  }
}

TEST(MainLoop, QuitKeys) {
  for (const char* key : {"Q", "q"}) {
    ViewerRig rig(NumberedBook(3));
    rig.Start();
    // Q in either case ends the loop at once, without the quit question, and Keys reports it as
    // false.
    EXPECT_FALSE(rig.Keys(key)) << key;
  }
  ViewerRig rig(NumberedBook(3));
  rig.Start();
  // PgDn has scan code 51h, which is "Q" in ASCII, and Alt-F10 has 71h, which is "q". The loop
  // must look at the extended flag before it compares letters.
  EXPECT_TRUE(rig.Keys("<PgDn><A-F10>")) << "extended keys whose code reads as Q";
}

TEST(MainLoop, CommandsOfOtherFolders) {
  // Permission 0 allows neither "p" nor "t", 1 allows printing only, and 2 allows both. The menu
  // keys, Esc among them, call the menu only in the book that has sections; elsewhere "m" and F10
  // do nothing.
  const struct {
    const char* keys;
    int permission;
    bool sections;
    std::vector<std::string> calls;
  } cases[] = {
      {"f", 0, false, {"find"}},     {"h<F1>", 0, false, {"help", "help"}},
      {"x", 0, false, {"launcher"}}, {"p", 0, false, {}},
      {"pt", 1, false, {"print"}},   {"pt", 2, false, {"print", "send"}},
      {"m<F10>", 0, false, {}},      {"m<F10><Esc>", 0, true, {"menu", "menu", "menu"}},
  };
  for (const auto& c : cases) {
    BookBuilder builder = NumberedBook(3);
    builder.PrintPermission(static_cast<uint8_t>(c.permission));
    if (c.sections) builder.Section("A").Line("a").Section("B").Line("b");
    ViewerRig rig(builder);
    rig.WithCommands().Start();
    // Empties the record after Start, so that the comparison covers the calls made by the keys
    // alone.
    rig.commands.calls.clear();
    EXPECT_TRUE(rig.Keys(c.keys));
    EXPECT_EQ(rig.commands.calls, c.calls) << c.keys << " with permission " << c.permission;
  }
  // Permission 2 is the one under which both "p" and "t" make a call in the table above, so here
  // it is the absence of commands that keeps them quiet.
  ViewerRig bare(NumberedBook(3).PrintPermission(2));
  bare.Start();
  EXPECT_TRUE(bare.Keys("fhxptrm<F1><F10><C-L>")) << "without commands the keys do nothing";
}

TEST(MainLoop, RepeatFind) {
  ViewerRig rig(NumberedBook(3));
  rig.WithCommands().Start();
  rig.Keys("r<C-L>");
  EXPECT_TRUE(rig.commands.calls.empty()) << "nothing to repeat";
  rig.commands.searchText = "line";
  // Three keys but two calls: Enter does not repeat here, because no find has been made with "f"
  // yet.
  rig.Keys("r<C-L><Enter>");
  EXPECT_EQ(rig.commands.calls, (std::vector<std::string>{"repeat find", "repeat find"}));

  // Makes the find command report that a text was given. After such an "f", Enter repeats the find
  // until another key ends it.
  rig.commands.findTextGiven = true;
  rig.Keys("f");
  rig.commands.calls.clear();
  // Four keys give three calls. F10 adds none, as this book has no sections for a menu, and the
  // Enter after it still repeats.
  rig.Keys("<Enter><Enter><F10><Enter>");
  EXPECT_EQ(rig.commands.calls, std::vector<std::string>(3, "repeat find"))
      << "F10 leaves the repeat in force";
  rig.Keys("z<Enter>");
  // The count stays at 3 because "z" ended the repeat before the Enter that follows it.
  EXPECT_EQ(rig.commands.calls.size(), 3u) << "any other key ends the repeat";
  EXPECT_FALSE(rig.core.loop.EnterRepeats());
  // Puts the repeat in force again to show that "q" still quits while it is.
  rig.Keys("f");
  EXPECT_FALSE(rig.Keys("q"));
}

TEST(InfoScreen, BoxOverThePage) {
  // With one blank before it, the 58-character line leaves two blanks of the 61 columns inside the
  // frame. The first info line is centred instead: 17 characters with 22 blanks on each side.
  const std::string longLine(58, 'i');
  ViewerRig rig(NumberedBook(30).Info("Title of the book").Info("").Info(longLine));
  rig.Start();
  rig.terminal.QueueKeys("I");
  EXPECT_THROW(rig.core.loop.Step(), KeysExhausted);
  const Console& console = rig.console();
  // The percent is rounded to the nearest: 23 of 30 lines is 76.7, shown as 77. The gap in the
  // command row is where the print and file hints stand in a book that permits them.
  EXPECT_TRUE(ScreenShows(
      console,
      {
          "                                                                 <H>elp, <I>nfo |",
          "Line 1                                                                          |",
          "Line 2                                                                          |",
          "Line 3                                                                          |",
          "Line 4                                                                          |",
          "Line 5  ┌─────────────────────────────────────────────────────────────┐         |",
          "Line 6  │                                                             │         |",
          "Line 7  │                      Title of the book                      │         |",
          "Line 8  │                                                             │         |",
          "Line 9  │ iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii  │         |",
          "Line 10 │                                                             │         |",
          "Line 11 │                                                             │         |",
          "Line 12 │                                                             │         |",
          "Line 13 │                                                             │         |",
          "Line 14 │                                                             │         |",
          "Line 15 │                                                             │         |",
          "Line 16 │                                                             │         |",
          "Line 17 │                                                             │         |",
          "Line 18 │                                                             │         |",
          "Line 19 └─────────────────────────────────────────────────────────────┘         |",
          "Line 20                                                                         |",
          "Line 21                                                                         |",
          "Line 22                                                                         |",
          "Line 23                                                                         |",
          " L:   23  77% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat,                     <Q>uit |",
      }))
      << "the box over the page, nothing outside it";
  // The box colour covers columns 8 to 72: the 63 columns of the frame and one blank column on
  // each side of it.
  EXPECT_EQ(AttributeRuns(console, 10), "07*7 1F*65 07*8");

  ViewerRig closing(NumberedBook(30).Info("Title of the book"));
  closing.Start();
  const std::string before = ScreenDump(closing.console());
  EXPECT_TRUE(closing.Keys("I<F1>"));
  EXPECT_EQ(ScreenDump(closing.console()), before) << "any key closes it, the screen comes back";
  // The screen dump does not prove that the attribute for later writing was put back too, so it is
  // checked by itself.
  EXPECT_EQ(closing.core.screen.console.ConsoleAttribute, closing.core.Scheme().TextColour);
}

TEST(InfoScreen, TheBoxFitsTheShortestScreen) {
  ViewerRig rig(NumberedBook(30).Info("Title of the book"), 24);
  rig.Start();
  const std::string before = ScreenDump(rig.console());
  EXPECT_TRUE(rig.Keys("I<F1>"));
  EXPECT_EQ(ScreenDump(rig.console()), before) << "any key closes it, the screen comes back";
  // Opens the box again, this time with no key to close it, so that its place on the screen can be
  // compared.
  rig.terminal.QueueKeys("I");
  EXPECT_THROW(rig.core.loop.Step(), KeysExhausted);
  EXPECT_TRUE(ScreenShows(
      rig.console(),
      {
          "Line 18 │                                                             │         |",
          "Line 19 └─────────────────────────────────────────────────────────────┘         |",
          "Line 20                                                                         |",
          "Line 21                                                                         |",
          "Line 22                                                                         |",
          " L:   22  73% ↑/↓, PgUp/Dn,Hm,End, <F>ind, <R>epeat,                     <Q>uit |",
      },
      19))
      << "rows 6 to 20 as on every height, the command row below the page";
}

TEST(InfoScreen, EmptyAndMonochrome) {
  // A book without info lines on a tall monochrome screen: the box is still drawn at its full
  // size, empty.
  ViewerRig rig(NumberedBook(3), 50, false);
  rig.Start();
  rig.terminal.QueueKeys("i");
  EXPECT_THROW(rig.core.loop.Step(), KeysExhausted);
  EXPECT_TRUE(ScreenShows(
      rig.console(),
      {
          "        ┌─────────────────────────────────────────────────────────────┐         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        │                                                             │         |",
          "        └─────────────────────────────────────────────────────────────┘         |",
      },
      6))
      << "the box stays at rows 6 to 20";
  // On a monochrome display the box has no colour of its own, so a row through it is a single run.
  EXPECT_EQ(AttributeRuns(rig.console(), 8), "07*80");
}

// Every key, plain and extended, on an empty book and on a book with sections and marking on:
// the loop goes on (Esc's quit question is answered with no) and never writes outside the screen.
TEST(MainLoop, EveryKeyKeepsTheViewerWorking) {
  BookBuilder sections = NumberedBook(3);
  // Two sections matter here: with them Esc calls the menu, while the empty book gets the quit
  // question. The line of 200 characters, the tabs and the control bytes give the drawing code
  // rows that do not fit the screen plainly.
  sections.Margin(255).Section("A").Line(std::string(200, 'a')).Section("B");
  for (int i = 0; i < 60; ++i)
    sections.Line(
        "b\tc\x06"
        "d");
  for (const BookBuilder& builder : {BookBuilder(), sections}) {
    ViewerRig rig(builder);
    rig.WithCommands().Start();
    rig.Keys("b");
    // Code 0 is left out, and "Q" and "q" are skipped because the plain key would end the loop.
    // The skip also drops the extended keys with those codes, which the quit key test covers.
    for (int code = 1; code < 256; ++code) {
      const auto key = static_cast<uint8_t>(code);
      if (key == 'Q' || key == 'q') continue;
      rig.terminal.QueueKey(KeyPress{key, false});
      // The answer has to be queued between the two forms of the key; otherwise the quit question
      // would take the extended key as its input. For "I" and "i" the extended key that follows
      // serves to close the info box.
      if (key == 27 && rig.book.SectionCount() < 2) rig.terminal.QueueKeys("n");
      rig.terminal.QueueKey(KeyPress{key, true});
      // The empty string adds no keys and just runs those already queued.
      ASSERT_TRUE(rig.Keys("")) << code;
    }
    EXPECT_EQ(rig.console().ScreenRows(), 25);
    // 193 is the limit from the horizontal test: a Tab at 185 adds 8.
    EXPECT_LE(rig.core.page.HOffset(), 193);
    EXPECT_EQ(RowText(rig.console(), 25, 73, 80), " <Q>uit ");
    EXPECT_FALSE(rig.Keys("Q"));
  }
}

TEST(StatusRows, EmptyBook) {
  // The braces are needed: with round brackets this line would declare a function named rig
  // instead of a viewer.
  ViewerRig rig{BookBuilder()};
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 25, 4, 13), "    0 100%");
  EXPECT_EQ(ShownRow(rig.console(), 2), kBlankRow);
}

}  // namespace
}  // namespace quire::testing
