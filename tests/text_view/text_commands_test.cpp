// The commands over a text document in the in-memory viewer, on its virtual clock: find with its
// highlight and its Esc, End with its progress and its Esc, lines of a pipe shown as they arrive
// and followed after End, send to file with the lines as the text has them, and a manual page's
// sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/text_viewer_rig.h"

namespace quire::testing {
namespace {

std::string Padded(std::string text, size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

std::string NumberedLines(int count, int special = 0, const std::string& line = "") {
  std::string text;
  for (int n = 1; n <= count; ++n)
    text += n == special ? line + "\n" : "line " + std::to_string(n) + "\n";
  return text;
}

// A text of `bytes` bytes of short lines, with "zebra" on its last line only.
std::string LargeText(size_t bytes) {
  std::string text;
  text.reserve(bytes + 16);
  while (text.size() < bytes)
    text += "line\n";
  return text + "zebra\n";
}

std::string Attributes(const Console& console, int row, int first, int last) {
  std::string attrs;
  for (int col = first; col <= last; ++col)
    attrs += std::to_string(console.Cell(col, row).attr) + " ";
  return attrs;
}

TEST(TextFind, TheMatchStandsOnRowTwelveHighlightedAndARepeatGoesOn) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "f.txt", NumberedLines(100, 60, "a zebra here")));
  rig.Start();
  rig.Keys("Fzebra<Enter><Enter>");
  EXPECT_EQ(rig.viewer.core.page.TopLine(), 50);
  EXPECT_EQ(rig.Row(12), Padded("a zebra here"));
  EXPECT_EQ(Attributes(rig.console(), 12, 2, 8), "7 48 48 48 48 48 7 ");
  rig.Keys("R");
  ASSERT_FALSE(rig.terminal.delays.empty());
  EXPECT_NE(RigTerminal::CellsText(rig.terminal.delays.back().bottomRow)
                .find("- Repeat (global) search unsuccessful -"),
            std::string::npos);
  EXPECT_EQ(rig.viewer.core.page.TopLine(), 50) << "the view stays";
}

TEST(TextFind, AMatchOnAWrappedRowIsHighlightedWhereItIsShown) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "w.txt", NumberedLines(30, 5, std::string(100, 'x') + "zebra")));
  rig.Start();
  rig.Keys("Fzebra<Enter><Enter>");
  EXPECT_EQ(rig.Row(7), Padded(std::string(20, 'x') + "zebra"));
  EXPECT_EQ(Attributes(rig.console(), 7, 20, 26), "7 48 48 48 48 48 7 ");
}

// The scan takes time on the virtual clock (each look at the keys moves it on); an Esc that
// comes while it goes stops it with the view as it was and no message.
TEST(TextFind, EscStopsAScanUnderWay) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "large.txt", LargeText(size_t{32} << 20)));
  rig.Start();
  rig.terminal.TickEachReading(10);
  rig.terminal.QueueKeys("Fzebra<Enter><Enter>");
  rig.terminal.QueueKeysAt(400, "<Esc>");
  rig.Keys("");
  EXPECT_TRUE(rig.terminal.Showed(" Searching (", 1));
  EXPECT_EQ(rig.viewer.core.page.TopLine(), 1);
  EXPECT_TRUE(rig.terminal.delays.empty()) << "no failure message";
  EXPECT_EQ(rig.CommandRow().substr(0, 4), " L: ");
  rig.terminal.TickEachReading(0);
  rig.Keys("R");
  EXPECT_EQ(rig.Row(12), Padded("zebra")) << "a repeat finds it";
}

TEST(TextEnd, CountsWithItsProgressAndEscStopsIt) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "large.txt", LargeText(size_t{32} << 20)));
  rig.Start();
  rig.terminal.TickEachReading(10);
  rig.terminal.QueueKeys("<End>");
  rig.terminal.QueueKeysAt(600, "<Esc>");
  rig.Keys("");
  EXPECT_TRUE(rig.terminal.Showed(" Counting  (", 1));
  EXPECT_EQ(rig.viewer.core.page.TopLine(), 1);
  EXPECT_FALSE(rig.viewer.core.document.LineCountFinal());
  EXPECT_EQ(rig.CommandRow().substr(0, 4), " L: ");
  rig.Keys("<End>");
  EXPECT_TRUE(rig.viewer.core.document.LineCountFinal());
  EXPECT_EQ(rig.Row(24), Padded("zebra"));
  EXPECT_NE(rig.CommandRow().find(" 100% "), std::string::npos) << rig.CommandRow();
}

TEST(TextPipe, LinesShowAsTheyArriveAndEndFollowsThem) {
  PipeWriter pipe;
  pipe.Write("first\n");
  TextViewerRig rig(pipe.Document());
  rig.Start();
  EXPECT_EQ(rig.Row(2), Padded("first"));
  EXPECT_EQ(rig.Row(1).substr(0, 14), "standard input");
  pipe.Write("second\nthi");
  rig.Idle();
  EXPECT_EQ(rig.Row(3), Padded("second"));
  EXPECT_EQ(rig.Row(4), Padded("thi")) << "a line shows as far as it has come";
  pipe.Write("rd\n");
  rig.Idle();
  EXPECT_EQ(rig.Row(4), Padded("third"));
  EXPECT_EQ(rig.CommandRow().substr(0, 14), " L:    3 100% ");

  rig.Keys("<End>");
  pipe.Write(NumberedLines(40));
  rig.Idle();
  EXPECT_EQ(rig.Row(24), Padded("line 40")) << "the view follows the end";
  EXPECT_FALSE(rig.viewer.core.document.LineCountFinal());
  pipe.Close();
  rig.Idle();
  EXPECT_TRUE(rig.viewer.core.document.LineCountFinal());
  EXPECT_EQ(rig.CommandRow().substr(0, 14), " L:   43 100% ");
}

// Where the pipe stopped at its cap: a message over the command row until the next key, the
// lines that came kept.
TEST(TextPipe, AStopAtTheCapIsToldUntilAKey) {
  PipeWriter pipe;
  text::PipeLimits limits;
  limits.memoryBytes = 64;
  limits.capBytes = 100;
  limits.spillDirectory = std::filesystem::temp_directory_path().string();
  TextViewerRig rig(pipe.Document(limits));
  rig.Start();
  pipe.Write(std::string(200, '\n'));
  rig.Idle();
  EXPECT_EQ(rig.CommandRow(), Padded("  Standard input stopped at QUIRE_PIPE_LIMIT, 100 bytes  "));
  rig.Keys("<Down>");
  EXPECT_EQ(rig.CommandRow().substr(0, 14), " L:   24  24% ");
  EXPECT_EQ(rig.viewer.core.document.LineCount(), 100);
}

// The bytes of the lines as the text holds them: UTF-8 stays UTF-8, code page 437 stays code
// page 437, control sequences stay; the two empty lines before them as for a book.
TEST(TextSend, LinesGoToTheFileAsTheTextHasThem) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string text, sent;
  };
  const Case cases[] = {
      {"utf8.txt", "caf\xC3\xA9 noir\n\x1b[1mbold\x1b[0m\r\n",
       "\n\ncaf\xC3\xA9 noir\n\x1b[1mbold\x1b[0m\n"},
      {"cp437.txt", "\x82t\x82\n", "\n\n\x82t\x82\n"},
  };
  for (const Case& c : cases) {
    TextViewerRig rig(FileText(dir, c.name, c.text));
    rig.Start();
    rig.Keys("TWout.txt<Enter>");
    EXPECT_EQ(rig.services.files.Contents("out.txt"), c.sent) << c.name;
  }
}

// Headings in bold by overstrike, far enough apart that the first screen counts only the first.
std::string ManualPage() {
  std::string page = "LS(1)            User Commands            LS(1)\n\n";
  for (const std::string heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "SEE ALSO"}) {
    for (const char c : heading)
      page += c == ' ' ? std::string(" ") : std::string{c, '\b', c};
    page += "\n";
    for (int n = 0; n < 2000; ++n)
      page += "       text of the section\n";
    page += "\n";
  }
  return page;
}

TEST(TextManualPage, HeadingsAreSectionsAsTheIndexFindsThemAndTheMenuListsThemAll) {
  TempDir dir;
  TextViewerRig rig(FileText(dir, "ls.1", ManualPage()));
  rig.Start();
  EXPECT_EQ(rig.viewer.core.document.SectionCount(), 1) << "the first screen's count";
  EXPECT_NE(rig.Row(1).find("\x15-NAME"), std::string::npos) << rig.Row(1);
  rig.Keys("M<Down><Down><Enter>");
  EXPECT_EQ(rig.viewer.core.document.SectionCount(), 4);
  EXPECT_EQ(rig.Row(2), Padded("DESCRIPTION"));
  EXPECT_NE(rig.Row(1).find("\x15-DESCRIPTION"), std::string::npos) << rig.Row(1);
  rig.Keys("+");
  EXPECT_EQ(rig.Row(2), Padded("SEE ALSO"));
}

}  // namespace
}  // namespace quire::testing
