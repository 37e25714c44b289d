// The help window: its frame and texts, the colon rule, how many lines it shows, the cut at the
// screen's end, and the message when HELP.DOC cannot be had.
#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include "support/help_files.h"
#include "support/screen_expect.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

// A row of the window's inside with nothing on it.
const std::string kEmptyRow =
    "│                                                                              │|";

// With no key queued, ShowHelp runs out of keys at its wait and throws KeysExhausted, which leaves
// the window on the screen for the test to inspect. A test that queues a key must call ShowHelp
// directly, because ShowUntilWaiting expects the throw.
struct HelpRig {
  explicit HelpRig(int rows = 25, bool colour = true)
      : rig(NumberedBook(100), rows, colour), help(rig.core) {
    rig.Start();
  }
  // Call this before the help is opened; the bytes are stored as given, so each test chooses its
  // own line endings.
  void UseFile(const std::string& bytes) { rig.core.UseHelpFile(files.Write("HELP.DOC", bytes)); }
  // Opens the help and stops where it waits for its key.
  void ShowUntilWaiting() { EXPECT_THROW(help.ShowHelp(), KeysExhausted); }
  const Console& console() const { return rig.core.screen.console; }

  // The order of these members matters: help is built from rig.core, so rig must be declared
  // before it, and is then also destroyed after it.
  HelpFiles files;
  ViewerRig rig;
  HelpViewer help;
};

TEST(HelpViewer, WindowFrameAndClosingLine) {
  HelpRig h;
  h.UseFile("");
  h.ShowUntilWaiting();
  const Console& c = h.console();
  // An empty file leaves rows 2 to 24 blank between the frame lines.
  std::vector<std::string> screen(25, kEmptyRow);
  screen.front() =
      "┌──────────────────────────────────── Help ────────────────────────────────────┐|";
  screen.back() =
      "└─────────────────────────────── Press any key ────────────────────────────────┘|";
  EXPECT_TRUE(ScreenShows(c, screen));
  // The title with its two spaces takes 6 cells in 1E, and 37 + 6 + 37 fills the 80 columns.
  EXPECT_EQ(AttributeRuns(c, 1), "1F*37 1E*6 1F*37");
  EXPECT_EQ(AttributeRuns(c, 12), "1F*80");
  EXPECT_EQ(AttributeRuns(c, 25), "1F*32 1E*15 1F*33");
}

// The yellow part includes the colon itself: "F1:" gives 3 cells, "A:b:c" only the 2 of "A:", and
// ":x" just 1. The leading 1F cell is the frame, and a line without a colon stays 1F throughout.
TEST(HelpViewer, TextUpToTheFirstColonIsYellow) {
  HelpRig h;
  h.UseFile("F1: help\r\nA:b:c\r\nno colon here\r\n:x\r\n");
  h.ShowUntilWaiting();
  const Console& c = h.console();
  EXPECT_TRUE(ScreenShows(
      c,
      {
          kEmptyRow,
          "│F1: help                                                                      │|",
          "│A:b:c                                                                         │|",
          "│no colon here                                                                 │|",
          "│:x                                                                            │|",
      },
      2));
  EXPECT_TRUE(AttributesShow(c,
                             {
                                 "1F*80",
                                 "1F*1 1E*3 1F*76",
                                 "1F*1 1E*2 1F*77",
                                 "1F*80",
                                 "1F*1 1E*1 1F*78",
                             },
                             2));
}

TEST(HelpViewer, ShowsAtMostScreenRowsLessFourLines) {
  std::string file;
  // 60 lines exceed the 46 that the tallest screen here can show, so the limit is reached at every
  // height.
  for (int i = 1; i <= 60; ++i)
    file += "Line " + std::to_string(i) + "\n";
  for (const int rows : {25, 43, 50}) {
    HelpRig h(rows);
    h.UseFile(file);
    h.ShowUntilWaiting();
    const Console& c = h.console();
    EXPECT_EQ(GlyphRow(c, 3, 2, 8), "Line 1 ") << rows;
    // Text starts on row 3, so with 25 rows the last line is 21, on row 23. The trailing space
    // keeps a longer number from matching.
    EXPECT_EQ(GlyphRow(c, rows - 2, 2, 9), "Line " + std::to_string(rows - 4) + " ") << rows;
    EXPECT_EQ(ShownRow(c, rows - 1), kEmptyRow) << rows;
  }
}

TEST(HelpViewer, LongLineRunsOnOverTheFrameAndIsCutAt255) {
  HelpRig h;
  // The line has 4 + 296 = 300 characters. Of the 255 kept, 79 fit on row 3 after the left frame,
  // 80 on each of the next two rows, and 16 on row 6, whose right frame survives.
  h.UseFile("key:" + std::string(296, 'v') + "\n");
  h.ShowUntilWaiting();
  const Console& c = h.console();
  EXPECT_TRUE(ScreenShows(
      c,
      {
          "│key:vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv|",
          "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv|",
          "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv|",
          "vvvvvvvvvvvvvvvv                                                               │|",
      },
      3));
  EXPECT_EQ(AttributeRuns(c, 4), "1F*80");
}

TEST(HelpViewer, LongLastLineStopsAtTheScreensEnd) {
  std::string file;
  // These fill rows 3 to 22, so the long line is the 21st and last one allowed. It starts on row
  // 23, where 79 + 80 + 80 = 239 characters fit before the screen ends; the closing text is then
  // seen on top of it.
  for (int i = 1; i <= 20; ++i)
    file += "short\n";
  file += std::string(255, 'v') + "\nnever shown\n";
  HelpRig h;
  h.UseFile(file);
  h.ShowUntilWaiting();
  const Console& c = h.console();
  EXPECT_TRUE(ScreenShows(
      c,
      {
          "│vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv|",
          "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv|",
          "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv Press any key vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv|",
      },
      23));
}

TEST(HelpViewer, MonochromeWindow) {
  HelpRig h(25, false);
  h.UseFile("Key: what it does\n");
  h.ShowUntilWaiting();
  // The key colour stays 0E without colour, while the frame and the text change to 07.
  EXPECT_TRUE(AttributesShow(h.console(), {"07*37 0E*6 07*37", "07*80", "07*1 0E*4 07*75"}));
  EXPECT_EQ(AttributeRuns(h.console(), 10), "07*80");
}

TEST(HelpViewer, AnyKeyGivesThePageBack) {
  HelpRig h;
  h.UseFile("Help text\n");
  // The queued key lets ShowHelp return normally instead of throwing.
  h.rig.terminal.QueueKeys("<F5>");
  h.help.ShowHelp();
  const Console& c = h.console();
  EXPECT_EQ(RowText(c, 2, 1, 6), "Line 1") << ScreenDump(c);
  EXPECT_EQ(RowText(c, 25, 1, 4), " L: ");
}

TEST(HelpViewer, MissingFileGivesTheMessage) {
  HelpRig h;
  const std::string deleted = h.files.Write("HELP.DOC", "gone soon\n");
  // The file is written first and then removed, so the path is well formed but opening it must
  // fail.
  std::filesystem::remove(deleted);
  struct Case {
    bool found;
    std::string path;
  };
  const Case cases[] = {{false, ""}, {true, deleted}, {true, h.files.PathOf("")}};
  for (const Case& k : cases) {
    h.rig.core.UseHelpFile(k.found ? std::optional(k.path) : std::nullopt);
    // The message waits for a key too, so this ends in the same throw as an open window.
    h.ShowUntilWaiting();
    const Console& c = h.console();
    EXPECT_EQ(RowText(c, 25, 1, 41), "  Cannot find HELP.DOC.  Press any key.  ") << k.path;
    EXPECT_EQ(AttrAt(c, 3, 25), h.rig.core.PromptColour());
    EXPECT_EQ(RowText(c, 2, 1, 6), "Line 1") << "the page stays";
  }
}

}  // namespace
}  // namespace quire::testing
