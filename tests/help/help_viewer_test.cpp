// The help window: its frame and texts, the colon rule, how many lines it shows, the cut at the
// screen's end, and the message when HELP.DOC cannot be had.
#include "help/help_viewer.h"

#include <gtest/gtest.h>

#include "support/help_files.h"
#include "support/screen_text.h"
#include "support/viewer_rig.h"

namespace quire::testing {
namespace {

constexpr uint8_t kWindow = 0x1F, kYellow = 0x1E;

struct HelpRig {
  explicit HelpRig(int rows = 25, bool colour = true)
      : rig(NumberedBook(100), rows, colour), help(rig.core) {
    rig.Start();
  }
  void UseFile(const std::string& bytes) { rig.core.UseHelpFile(files.Write("HELP.DOC", bytes)); }
  // Opens the help and stops where it waits for its key.
  void ShowUntilWaiting() { EXPECT_THROW(help.ShowHelp(), KeysExhausted); }
  const Console& console() const { return rig.core.screen.console; }

  HelpFiles files;
  ViewerRig rig;
  HelpViewer help;
};

TEST(HelpViewer, WindowFrameAndClosingLine) {
  HelpRig h;
  h.UseFile("");
  h.ShowUntilWaiting();
  const Console& c = h.console();
  EXPECT_EQ(RowText(c, 1),
            "\xDA" + std::string(36, '\xC4') + " Help " + std::string(36, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(c, 25), "\xC0" + std::string(31, '\xC4') + " Press any key " +
                                std::string(32, '\xC4') + "\xD9");
  EXPECT_EQ(RowText(c, 12), "\xB3" + std::string(78, ' ') + "\xB3");
  EXPECT_EQ(AttrAt(c, 40, 1), kYellow);
  EXPECT_EQ(AttrAt(c, 40, 25), kYellow);
  EXPECT_EQ(AttrAt(c, 1, 1), kWindow);
  EXPECT_EQ(AttrAt(c, 40, 12), kWindow);
}

// Attribute pairs of `yellow` highlighted cells followed by `plain` cells in the window's colour.
std::string Attributes(int yellow, int plain) {
  std::string text;
  for (int i = 0; i < yellow; ++i)
    text += "1E";
  for (int i = 0; i < plain; ++i)
    text += "1F";
  return text;
}

TEST(HelpViewer, TextUpToTheFirstColonIsYellow) {
  HelpRig h;
  h.UseFile("F1: help\r\nA:b:c\r\nno colon here\r\n:x\r\n");
  h.ShowUntilWaiting();
  const Console& c = h.console();
  struct Case {
    int row;
    std::string text;
    int yellow;
  };
  const Case cases[] = {{3, "F1: help", 3}, {4, "A:b:c", 2}, {5, "no colon here", 0}, {6, ":x", 1}};
  for (const Case& k : cases) {
    const int length = static_cast<int>(k.text.size());
    EXPECT_EQ(RowText(c, k.row, 2, 1 + length), k.text);
    EXPECT_EQ(RowAttributes(c, k.row, 2, 1 + length), Attributes(k.yellow, length - k.yellow))
        << k.text;
  }
  EXPECT_EQ(RowText(c, 2), "\xB3" + std::string(78, ' ') + "\xB3") << "row 2 stays empty";
}

TEST(HelpViewer, ShowsAtMostScreenRowsLessFourLines) {
  std::string file;
  for (int i = 1; i <= 60; ++i)
    file += "Line " + std::to_string(i) + "\n";
  for (const int rows : {25, 43, 50}) {
    HelpRig h(rows);
    h.UseFile(file);
    h.ShowUntilWaiting();
    const Console& c = h.console();
    EXPECT_EQ(RowText(c, 3, 2, 8), "Line 1 ") << rows;
    EXPECT_EQ(RowText(c, rows - 2, 2, 9), "Line " + std::to_string(rows - 4) + " ") << rows;
    EXPECT_EQ(RowText(c, rows - 1), "\xB3" + std::string(78, ' ') + "\xB3") << rows;
  }
}

TEST(HelpViewer, LongLineRunsOnOverTheFrameAndIsCutAt255) {
  HelpRig h;
  h.UseFile("key:" + std::string(296, 'v') + "\n");
  h.ShowUntilWaiting();
  const Console& c = h.console();
  EXPECT_EQ(RowText(c, 3, 2, 80), "key:" + std::string(75, 'v'));
  EXPECT_EQ(RowText(c, 4), std::string(80, 'v'));
  EXPECT_EQ(RowText(c, 5), std::string(80, 'v'));
  EXPECT_EQ(RowText(c, 6), std::string(16, 'v') + std::string(63, ' ') + "\xB3");
  EXPECT_EQ(AttrAt(c, 1, 4), kWindow);
}

TEST(HelpViewer, LongLastLineStopsAtTheScreensEnd) {
  std::string file;
  for (int i = 1; i <= 20; ++i)
    file += "short\n";
  file += std::string(255, 'v') + "\nnever shown\n";
  HelpRig h;
  h.UseFile(file);
  h.ShowUntilWaiting();
  const Console& c = h.console();
  EXPECT_EQ(RowText(c, 23, 2, 80), std::string(79, 'v'));
  EXPECT_EQ(RowText(c, 24), std::string(80, 'v'));
  EXPECT_EQ(RowText(c, 25), std::string(32, 'v') + " Press any key " + std::string(33, 'v'));
}

TEST(HelpViewer, MonochromeWindow) {
  HelpRig h(25, false);
  h.UseFile("Key: what it does\n");
  h.ShowUntilWaiting();
  EXPECT_EQ(AttrAt(h.console(), 2, 3), 0x0E);
  EXPECT_EQ(AttrAt(h.console(), 8, 3), 0x07);
  EXPECT_EQ(AttrAt(h.console(), 40, 1), 0x0E);
  EXPECT_EQ(AttrAt(h.console(), 40, 10), 0x07);
}

TEST(HelpViewer, AnyKeyGivesThePageBack) {
  HelpRig h;
  h.UseFile("Help text\n");
  h.rig.terminal.QueueKeys("<F5>");
  h.help.ShowHelp();
  const Console& c = h.console();
  EXPECT_EQ(RowText(c, 2, 1, 6), "Line 1") << ScreenDump(c);
  EXPECT_EQ(RowText(c, 25, 1, 4), " L: ");
}

TEST(HelpViewer, MissingFileGivesTheMessage) {
  HelpRig h;
  const std::string deleted = h.files.Write("HELP.DOC", "gone soon\n");
  std::filesystem::remove(deleted);
  struct Case {
    bool found;
    std::string path;
  };
  const Case cases[] = {{false, ""}, {true, deleted}, {true, h.files.PathOf("")}};
  for (const Case& k : cases) {
    h.rig.core.UseHelpFile(k.found ? std::optional(k.path) : std::nullopt);
    h.ShowUntilWaiting();
    const Console& c = h.console();
    EXPECT_EQ(RowText(c, 25, 1, 41), "  Cannot find HELP.DOC.  Press any key.  ") << k.path;
    EXPECT_EQ(AttrAt(c, 3, 25), h.rig.core.PromptColour());
    EXPECT_EQ(RowText(c, 2, 1, 6), "Line 1") << "the page stays";
  }
}

}  // namespace
}  // namespace quire::testing
