// Start-up: the colour parameter, the schemes on colour and monochrome displays, the prompt, find
// and mark colours, the section titles, HELP.DOC, the first screen, a resize while waiting, and
// the screen given back at the end.
#include "viewer/viewer_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/screen_expect.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

// Starts a viewer on small built books with varied settings and checks what Start leaves behind:
// colours, title width, help path, recorded command calls and screen. Start either returns with
// the first screen, menu or find done, or throws ProgramEnd with a code and message, and the rig
// outlives the throw so its console can still be read. The resize tests queue size changes among
// the keys, since the viewer takes them up while it waits for input. A blank row is 80 spaces
// closed by '|', the form in which ShownRow gives a row.
const std::string kBlankRow =
    "                                                                                |";

ViewerSettings WithParameters(std::vector<std::string> parameters) {
  ViewerSettings settings;
  settings.parameters = std::move(parameters);
  return settings;
}

TEST(StartViewer, BadColourParameterEndsTheProgram) {
  // Signs, blanks and trailing letters are refused as well as words, so the parameter must be
  // digits only; 19 is the first number past the range, and 300 and 999999 do not fit in a byte.
  for (const char* parameter : {"abc", "5x", "+5", "-1", " 5", "5 ", "", "19", "300", "999999"}) {
    ViewerRig rig(BookBuilder().Line("text"), 25, true, WithParameters({parameter}));
    try {
      rig.Start();
      // Reached only when Start returns instead of throwing.
      ADD_FAILURE() << "\"" << parameter << "\" was taken";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.code, 0) << parameter;
      EXPECT_EQ(end.message, "\nValid colours 0..18\n") << parameter;
    }
    EXPECT_TRUE(rig.console().Blink()) << "the screen is given back first";
    EXPECT_NE(rig.console().CursorTop(), 0) << parameter;
  }
}

TEST(StartViewer, ColourParameter) {
  const struct {
    std::vector<std::string> parameters;
    int book;
    bool colour;
    ColourScheme expected;
  } cases[] = {
      {{"5"}, 2, true, {0x0F, 0x0E, 0x0B, 0x0A, 0x4F}},
      {{"18"}, 2, true, {0xF0, 0xF1, 0xF4, 0xF2, 0x70}},
      {{"0000005"}, 2, true, {0x07, 0x0E, 0x0A, 0x0F, 0x70}},
      {{"1"}, 2, true, {0x17, 0x1E, 0x1A, 0x1B, 0x4E}},
      {{"5", "6"}, 2, true, {0x07, 0x0C, 0x0E, 0x0A, 0x40}},
      {{}, 25, true, {0xF0, 0xF1, 0xF4, 0xF2, 0x70}},
      {{}, 1, true, {0x17, 0x1E, 0x1A, 0x1B, 0x4E}},
      {{}, 5, false, {0x07, 0x0E, 0x0E, 0x0E, 0x70}},
      {{"5"}, 2, false, {0x0F, 0x0E, 0x0B, 0x0A, 0x4F}},
  };
  // A scheme number of 25 in the book gives the colours of 18, whereas a parameter of 19 ends the
  // program. On a monochrome display the book's scheme 5 is replaced by plainer colours, but a
  // parameter of 5 keeps its own. Neither "0000005" nor two parameters give the colours of "5".
  for (const auto& c : cases) {
    BookBuilder builder;
    // OwnColours takes the bar colour first, then text, bold, italic and underline, while the
    // expected schemes list the bar last. The rows for scheme 1 show these values in their places.
    builder.Scheme(static_cast<uint8_t>(c.book)).OwnColours(0x4E, 0x17, 0x1E, 0x1A, 0x1B);
    ViewerRig rig(builder.Line("text"), 25, c.colour, WithParameters(c.parameters));
    rig.Start();
    const ColourScheme& s = rig.core.Scheme();
    const std::string label = (c.parameters.empty() ? "none" : c.parameters[0]) + " on " +
                              std::to_string(c.book) + (c.colour ? " colour" : " mono");
    EXPECT_EQ(s.TextColour, c.expected.TextColour) << label;
    EXPECT_EQ(s.BoldColour, c.expected.BoldColour) << label;
    EXPECT_EQ(s.ItalicColour, c.expected.ItalicColour) << label;
    EXPECT_EQ(s.UnderlineColour, c.expected.UnderlineColour) << label;
    EXPECT_EQ(s.BarColour, c.expected.BarColour) << label;
    EXPECT_EQ(rig.book.SchemeNumber(), c.book) << "the parameter leaves SchemeNumber";
    // Read from the first text cell, so the scheme must have reached the drawing and not just the
    // core's record.
    EXPECT_EQ(AttrAt(rig.console(), 1, 2), c.expected.TextColour) << label;
  }
}

TEST(StartViewer, CyclingContinuesFromTheBooksScheme) {
  ViewerRig rig(BookBuilder().Scheme(2).Line("text"), 25, true, WithParameters({"5"}));
  rig.Start();
  rig.Keys("<A-C>");
  // The parameter chose 5 for display only, so the next scheme is 2 + 1 = 3 and not 6.
  EXPECT_EQ(rig.book.SchemeNumber(), 3);
  EXPECT_EQ(rig.core.Scheme().BarColour, 0x80);
}

TEST(StartViewer, PromptFindAndMarkColours) {
  const struct {
    int scheme;
    bool colour;
    uint8_t prompt, find, mark;
  } cases[] = {
      {0, true, 0x1F, 0x30, 0x70},  {4, true, 0x0F, 0x30, 0x70},  {7, true, 0x0F, 0x30, 0x70},
      {4, false, 0x0F, 0x70, 0x70}, {11, true, 0x1F, 0x30, 0x70}, {16, true, 0x1F, 0x30, 0x70},
      {18, true, 0x1F, 0x30, 0x70},
  };
  // Scheme 4 is tried on both displays: the prompt and mark colours agree, and only the find
  // colour changes, from 30h to 70h.
  for (const auto& c : cases) {
    ViewerRig rig(BookBuilder().Scheme(static_cast<uint8_t>(c.scheme)).Line("t"), 25, c.colour);
    rig.Start();
    EXPECT_EQ(rig.core.PromptColour(), c.prompt) << c.scheme;
    EXPECT_EQ(rig.core.FindColour(), c.find) << c.scheme;
    EXPECT_EQ(rig.core.MarkColour(), c.mark) << c.scheme;
  }
  // Own colours with light grey text background: marking falls back to 07h, and stays so.
  ViewerRig own(BookBuilder().Scheme(1).OwnColours(0x1F, 0x70, 0x71, 0x74, 0x7F).Line("t"));
  // The text colour here is 70h, which is also the usual mark colour, so marked text could not be
  // told from plain text.
  own.Start();
  EXPECT_EQ(own.core.MarkColour(), 0x07);
  // Changing the scheme replaces the text colours but does not work out the mark colour again.
  own.Keys("<A-C>");
  EXPECT_EQ(own.core.MarkColour(), 0x07);
}

TEST(StartViewer, FirstScreen) {
  ViewerRig one(BookBuilder().Section("Only").Line("text"));
  one.WithCommands().Start();
  // With a single section there is nothing to choose from, so the text is shown at once.
  EXPECT_TRUE(one.commands.calls.empty());
  EXPECT_EQ(RowText(one.console(), 2, 1, 4), "text");
  EXPECT_EQ(one.console().CursorTop(), 0) << "cursor hidden";
  EXPECT_FALSE(one.console().Blink()) << "bright backgrounds";

  ViewerRig two(BookBuilder().Section("A").Line("a").Section("B").Line("b"));
  two.WithCommands().Start();
  EXPECT_EQ(two.commands.calls, std::vector<std::string>{"menu"});
  // The commands of the rig only record the call, so the empty row shows that Start left the
  // drawing to the menu.
  EXPECT_EQ(ShownRow(two.console(), 2), kBlankRow) << "the menu draws the page";
}

ViewerSettings StartingAt(LineNumber line, std::string find = {}) {
  ViewerSettings settings;
  settings.startLine = line;
  settings.startFind = std::move(find);
  return settings;
}

// Two sections of 30 lines each: the section menu would come first.
BookBuilder TwoLongSections() {
  BookBuilder builder;
  for (const char* title : {"A", "B"}) {
    builder.Section(title);
    for (int i = 1; i <= 30; ++i)
      builder.Line(std::string(title) + " line " + std::to_string(i));
  }
  return builder;
}

TEST(StartViewer, AStartLineIsTheTopLineWithoutTheMenuAndNoFurtherThanTheLastPage) {
  // 60 lines in a window of 23: the last page starts on line 38.
  const struct {
    LineNumber start;
    LineNumber top;
    std::string firstRow;
  } cases[] = {{1, 1, "A line 1"},    {7, 7, "A line 7"},     {38, 38, "B line 8"},
               {39, 38, "B line 8"}, {1000, 38, "B line 8"}};
  // The last page starts at 60 - 23 + 1 = 38. A start of 38 is taken as it is, while 39 and 1000
  // are brought back to it.
  for (const auto& c : cases) {
    ViewerRig rig(TwoLongSections(), 25, true, StartingAt(c.start));
    rig.WithCommands().Start();
    EXPECT_EQ(rig.core.page.TopLine(), c.top) << c.start;
    EXPECT_EQ(RowText(rig.console(), 2, 1, static_cast<int>(c.firstRow.size())), c.firstRow)
        << c.start;
    EXPECT_TRUE(rig.commands.calls.empty()) << c.start << ": no menu";
  }
}

TEST(StartViewer, AStartFindIsGivenToTheFindAndEnterRepeatsIt) {
  ViewerRig rig(TwoLongSections(), 25, true, StartingAt(0, "line 9"));
  rig.WithCommands().Start();
  EXPECT_EQ(rig.commands.calls, std::vector<std::string>{"find line 9"}) << "and no menu";
  // Enter goes on to the next match, as it would after a find typed by the reader.
  EXPECT_TRUE(rig.core.loop.EnterRepeats());
}

TEST(StartViewer, NoticesWaitForAKeyEachOverTheFirstPageBeforeTheMenu) {
  ViewerSettings settings;
  settings.notices = {"gone.txt: No such file or directory", "bad.qb: damaged book"};
  ViewerRig rig(BookBuilder().Section("A").Line("a").Section("B").Line("b"), 25, true, settings);
  // The keys must be queued before Start, which waits for one after each notice.
  rig.terminal.QueueKeys("xy");
  rig.WithCommands().Start();
  EXPECT_EQ(rig.terminal.KeysLeft(), 0u) << "a key for each";
  EXPECT_TRUE(rig.terminal.Showed("  gone.txt: No such file or directory.  Press any key.", 1));
  EXPECT_TRUE(rig.terminal.Showed("  bad.qb: damaged book.  Press any key.", 1));
  // Unlike a start without notices, the page is drawn even though the menu comes next, so the
  // notices have something to stand over.
  EXPECT_EQ(RowText(rig.console(), 2, 1, 1), "a") << "over the first page";
  EXPECT_EQ(rig.commands.calls, std::vector<std::string>{"menu"}) << "then the menu";
}

TEST(StartViewer, SectionTitlesArePadded) {
  ViewerRig rig(BookBuilder().Section("Intro   ").Line("a").Section("Longer title").Line("b"));
  rig.Start();
  // The width is that of the longest title, 12 for "Longer title"; "Intro" is filled up with
  // blanks from 8 to 12 characters.
  EXPECT_EQ(rig.core.TitleWidth(), 12);
  EXPECT_EQ(rig.book.SectionTitles(1), "Intro       ");
  EXPECT_EQ(rig.book.SectionTitles(2), "Longer title");

  ViewerRig none(BookBuilder().Line("a"));
  none.Start();
  EXPECT_EQ(none.core.TitleWidth(), 0);
}

TEST(StartViewer, MarginText) {
  ViewerRig rig(BookBuilder().Margin(7).Line("a"));
  rig.Start();
  EXPECT_EQ(rig.core.MarginText(), std::string(7, ' '));
}

// Gives each test its own pair of empty directories, "here" and "path", and removes them
// afterwards even when an assertion has failed. A test writes the help files it needs before it
// starts the rig, because the search belongs to the start.
class HelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps tests that run at the same time out of each other's directories.
    root_ = std::filesystem::temp_directory_path() /
            ("quire-viewer-help-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(root_ / "here");
    std::filesystem::create_directories(root_ / "path");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before a viewer looks for it.
  void Write(const std::string& relative) { std::ofstream(root_ / relative) << "F1: help\n"; }
  ViewerSettings Directories() const {
    ViewerSettings settings;
    // The directories are joined with ';' and searched from left to right, so "here" comes before
    // "path".
    settings.helpDirectories = (root_ / "here").string() + ";" + (root_ / "path").string();
    return settings;
  }
  std::filesystem::path root_;
};

TEST_F(HelpFile, FirstDirectoryWins) {
  Write("here/HELP.DOC");
  Write("path/HELP.DOC");
  ViewerRig rig(BookBuilder().Section("S").Line("a"), 25, true, Directories());
  rig.Start();
  EXPECT_TRUE(rig.core.HelpFound());
  EXPECT_EQ(rig.core.HelpPath(), (root_ / "here" / "HELP.DOC").string());
  EXPECT_EQ(RowText(rig.console(), 1, 61, 80), " F1, <M>enu, <I>nfo ");
}

TEST_F(HelpFile, FoundAlongThePathWhateverItsCase) {
  Write("path/help.doc");
  ViewerRig rig(BookBuilder().Line("a"), 25, true, Directories());
  rig.Start();
  EXPECT_TRUE(rig.core.HelpFound());
  // The path carries the name as it is on disk, in lower case, not the HELP.DOC that was looked
  // for.
  EXPECT_EQ(rig.core.HelpPath(), (root_ / "path" / "help.doc").string());
}

// Its title row reads the same with or without HELP.DOC, so the whole first screen is shown
// before the search, which still ends before the first key.
TEST_F(HelpFile, ABookWithoutSectionsShowsItsFirstScreenBeforeTheSearch) {
  Write("path/HELP.DOC");
  ViewerRig rig(BookBuilder().Title("Plain").Line("a"), 25, true, Directories());
  rig.Start();
  EXPECT_TRUE(rig.core.HelpFound());
  // One present means that finding the file did not send the screen a second time.
  ASSERT_EQ(rig.terminal.Presents(), 1);
  // Copied into a vector so that it can be compared with the cells of the console as a whole.
  const std::vector<ScreenCell> shown(rig.terminal.LastImage().cells.begin(),
                                      rig.terminal.LastImage().cells.end());
  EXPECT_EQ(shown, rig.console().Cells());
  EXPECT_EQ(RowText(rig.console(), 1, 65, 80), " <H>elp, <I>nfo ");
  EXPECT_EQ(RowText(rig.console(), 2, 1, 1), "a");
}

TEST_F(HelpFile, Missing) {
  ViewerRig rig(BookBuilder().Section("S").Line("a"), 25, true, Directories());
  rig.Start();
  EXPECT_FALSE(rig.core.HelpFound());
  EXPECT_TRUE(rig.core.HelpPath().empty());
  // Without the file the right part of the title row loses its " F1, " and begins five columns
  // further right.
  EXPECT_EQ(RowText(rig.console(), 1, 66, 80), "<M>enu, <I>nfo ");
}

TEST(Resize, WhileWaitingRedrawsAtTheNewHeight) {
  ViewerRig rig(NumberedBook(100).Title("Book"));
  rig.Start();
  rig.core.page.MoveTo(90, BlockMove::kStays);
  // Two size changes with a key between them: the height that stands is the later one, 50.
  rig.terminal.QueueResize(43);
  rig.terminal.QueueKeys("<x00>");
  rig.terminal.QueueResize(50);
  ASSERT_TRUE(rig.Keys("s"));
  EXPECT_EQ(rig.core.ScreenRows(), 50);
  EXPECT_EQ(rig.core.page.TopLine(), 90) << "the top line is kept past the end";
  EXPECT_EQ(RowText(rig.console(), 2, 1, 7), "Line 90");
  EXPECT_EQ(RowText(rig.console(), 12, 1, 8), "Line 100");
  EXPECT_EQ(ShownRow(rig.console(), 49), kBlankRow);
  EXPECT_EQ(RowText(rig.console(), 50, 1, 14), " L:  100 100% ");
  EXPECT_EQ(RowText(rig.console(), 1, 1, 4), "Book");

  rig.terminal.QueueResize(25);
  ASSERT_TRUE(rig.Keys("<Up>"));
  EXPECT_EQ(rig.core.page.TopLine(), 89);
  EXPECT_EQ(RowText(rig.console(), 25, 1, 14), " L:  100 100% ");
  EXPECT_EQ(RowText(rig.console(), 13, 1, 8), "Line 100");
  EXPECT_EQ(ShownRow(rig.console(), 14), kBlankRow);
}

TEST(Resize, DuringACommandRedrawsWhenItEnds) {
  ViewerRig rig(NumberedBook(100));
  rig.Start();
  rig.terminal.QueueKeys("<Esc>");
  // The size changes while the quit question waits for its answer; "n" then ends the command and
  // lets the redraw happen.
  rig.terminal.QueueResize(30);
  rig.terminal.QueueKeys("n");
  rig.core.loop.Step();
  EXPECT_EQ(rig.core.ScreenRows(), 30);
  // The title and command rows take two of the 30 rows, so 28 lines are shown and the last is in
  // row 29.
  EXPECT_EQ(RowText(rig.console(), 29, 1, 7), "Line 28");
  EXPECT_EQ(RowText(rig.console(), 30, 1, 14), " L:   28  28% ");
  EXPECT_FALSE(rig.core.ResizePending());
}

TEST(Resize, FiftyRowsShowFortyEightLines) {
  ViewerRig rig(NumberedBook(100), 50);
  rig.Start();
  EXPECT_EQ(RowText(rig.console(), 49, 1, 7), "Line 48");
  EXPECT_EQ(RowText(rig.console(), 50, 1, 14), " L:   48  48% ");
  rig.Keys("<PgDn>");
  // A page down moves by one line less than the window, 1 + 47 = 48, so the last line of the old
  // page becomes the first of the new.
  EXPECT_EQ(rig.core.page.TopLine(), 48);
}

// The screen given back at the end: whichever way the program ends, every cell is blank in the
// console attribute that was in force when the viewer started, with the cursor shown and
// blinking on again.
constexpr uint8_t kShellAttribute = 0x1E;

// Shared by both ways of ending, with the way named in each failure. "1E*80" stands for a row of
// 80 cells with attribute 1E, the value of kShellAttribute.
void ExpectScreenGivenBack(const Console& console, const std::string& way) {
  EXPECT_TRUE(ScreenShows(console, std::vector<std::string>(25, kBlankRow))) << way;
  EXPECT_TRUE(AttributesShow(console, std::vector<std::string>(25, "1E*80"))) << way;
  EXPECT_EQ(console.ScreenRows(), 25) << way;
  EXPECT_EQ(console.ConsoleAttribute, kShellAttribute) << way;
  EXPECT_NE(console.CursorTop(), 0) << way << ": cursor shown";
  EXPECT_TRUE(console.Blink()) << way;
}

TEST(ScreenGivenBack, InTheAttributeFoundAtStart) {
  ViewerRig quit(NumberedBook(40).Scheme(10));
  // Must be set before Start, which notes the attribute it finds and later gives the screen back
  // in it.
  quit.core.screen.console.ConsoleAttribute = kShellAttribute;
  quit.Start();
  EXPECT_EQ(quit.core.StartAttribute(), kShellAttribute);
  EXPECT_EQ(quit.console().ConsoleAttribute, 0x1F) << "the text colour while the viewer runs";
  // The end of the program arrives as an exception, so the console is still there to be looked at.
  EXPECT_THROW(quit.Keys("<Esc>y"), ProgramEnd);
  ExpectScreenGivenBack(quit.console(), "quit question");

  ViewerSettings badColour;
  badColour.parameters = {"19"};
  ViewerRig refused(NumberedBook(40).Scheme(10), 25, true, badColour);
  refused.core.screen.console.ConsoleAttribute = kShellAttribute;
  // Here the viewer ends during Start, before any key is read, and must still restore the
  // attribute it found.
  EXPECT_THROW(refused.Start(), ProgramEnd);
  ExpectScreenGivenBack(refused.console(), "bad colour parameter");
}

}  // namespace
}  // namespace quire::testing
