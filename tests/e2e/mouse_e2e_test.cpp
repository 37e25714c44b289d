// The mouse in a real terminal: the wheel scrolls the text through the alternate-scroll mode
// while the viewer waits for a command, never while a prompt waits, and the mode is off again
// after the end, a stop and a child program; with QUIRE_MOUSE=on the terminal reports the mouse,
// the wheel scrolls and moves the menu's highlight, and clicks choose a title, a program line or
// a hint of the command row. A terminal without mouse reports is left alone; below 80 x 24 "Q"
// and Esc end the viewer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

constexpr std::string_view kMenuHint = "Select with arrow keys";

// The last setting of a private mode in the output: 'h' on, 'l' off, 0 never set.
char LastSetting(const std::string& output, std::string_view mode) {
  const std::string on = "\x1b[?" + std::string(mode) + "h";
  const std::string off = "\x1b[?" + std::string(mode) + "l";
  const size_t lastOn = output.rfind(on), lastOff = output.rfind(off);
  if (lastOn == std::string::npos && lastOff == std::string::npos) return 0;
  if (lastOff == std::string::npos) return 'h';
  if (lastOn == std::string::npos) return 'l';
  return lastOn > lastOff ? 'h' : 'l';
}

class Mouse : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    reading_ = BuildBook(*dir_, "reading", BookSource("reading.qb"));
    menu_ = BuildBook(*dir_, "menu", BookSource("menu.qb"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static SessionOptions Options(const std::string& book, bool reports) {
    SessionOptions options = BookSession(book, dir_->Root());
    if (reports) options.env.push_back("QUIRE_MOUSE=on");
    return options;
  }

  // Starts a one-section book and waits for its first page.
  static void Start(PtySession& session) {
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
  }

  static void ExpectRestored(PtySession& session) {
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
    EXPECT_EQ(session.SttyState(), session.InitialStty());
    EXPECT_FALSE(session.Screen().AltScreen());
    EXPECT_FALSE(session.Screen().MouseReports());
    EXPECT_NE(LastSetting(session.Output(), "1007"), 'h');
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string reading_, menu_;
};

TEST_F(Mouse, WheelScrollsWhileTheViewerWaitsAndNeverInAPrompt) {
  PtySession session(Options(reading_, false));
  Start(session);
  EXPECT_EQ(LastSetting(session.Output(), "1007"), 'h');
  EXPECT_EQ(LastSetting(session.Output(), "1000"), 0) << "no reports unless asked for";
  // What a terminal in the alternate-scroll mode sends for three notches down and one up, in
  // either cursor-key form.
  session.Send("\x1b[B\x1b[B\x1bOB");
  ASSERT_TRUE(session.WaitForText(2, "  Line 4 of the reading check")) << session.Screen().Dump();
  session.Send("\x1bOA");
  ASSERT_TRUE(session.WaitForText(2, "  Line 3 of the reading check")) << session.Screen().Dump();

  session.Type("F");
  ASSERT_TRUE(session.WaitFor([&] { return LastSetting(session.Output(), "1007") == 'l'; }))
      << "off while the prompt waits";
  session.Type("<Esc>");
  ASSERT_TRUE(session.WaitFor([&] { return LastSetting(session.Output(), "1007") == 'h'; }))
      << "on again in the main loop";
  session.Type("Q");
  ExpectRestored(session);
  EXPECT_EQ(LastSetting(session.Output(), "1007"), 'l');
}

TEST_F(Mouse, TerminalWithoutMouseReportsIsLeftAlone) {
  SessionOptions options = Options(reading_, true);
  options.term = "vt100";
  PtySession session(options);
  Start(session);
  session.Type("<Down>Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.Output().find("\x1b[?100"), std::string::npos);
}

TEST_F(Mouse, ModesAreOffWhileStoppedAndOnAgainAfterwards) {
  SessionOptions options = Options(reading_, true);
  options.jobControl = true;
  PtySession session(options);
  Start(session);
  EXPECT_TRUE(session.Screen().MouseReports());
  session.Send("\x1a");
  ASSERT_TRUE(session.WaitStopped());
  EXPECT_FALSE(session.Screen().MouseReports());
  EXPECT_EQ(LastSetting(session.Output(), "1007"), 'l');
  session.Continue();
  ASSERT_TRUE(session.WaitFor([&] { return session.Screen().MouseReports(); }))
      << "taken again at the next wait";
  EXPECT_EQ(LastSetting(session.Output(), "1007"), 'h');
  session.Type("Q");
  ExpectRestored(session);
}

TEST_F(Mouse, EndBySignalTurnsTheModesOff) {
  for (int sig : {SIGTERM, SIGINT}) {
    PtySession session(Options(reading_, true));
    Start(session);
    ASSERT_TRUE(session.Screen().MouseReports());
    session.Signal(sig);
    EXPECT_EQ(session.WaitExit().ShellStatus(), 128 + sig);
    EXPECT_FALSE(session.Screen().MouseReports()) << sig;
    EXPECT_EQ(LastSetting(session.Output(), "1007"), 'l') << sig;
  }
}

TEST_F(Mouse, ReportedWheelScrollsAndHintsRunTheirCommands) {
  PtySession session(Options(reading_, true));
  Start(session);
  ASSERT_TRUE(session.Screen().MouseReports());
  session.Send("\x1b[<65;40;10M\x1b[<65;40;10M");
  ASSERT_TRUE(session.WaitForText(2, "  Line 3 of the reading check")) << session.Screen().Dump();
  session.Send("\x1b[<64;40;10M");
  ASSERT_TRUE(session.WaitForText(3, "  Line 3 of the reading check")) << session.Screen().Dump();

  session.Click(40, 10);  // on the text: nothing
  session.Click(24, 25);  // "Dn" of PgUp/Dn
  ASSERT_TRUE(session.WaitForText(2, "  Line 24 of the reading check")) << session.Screen().Dump();
  session.Click(29, 25);  // "Hm"
  ASSERT_TRUE(session.WaitForText(2, "  Plain and bold words on line 1."))
      << session.Screen().Dump();

  session.Click(38, 25);  // "<F>ind": the prompt, where the mouse is the terminal's own
  ASSERT_TRUE(session.WaitFor([&] { return !session.Screen().MouseReports(); }))
      << session.Screen().Dump();
  session.Type("<Esc>");
  ASSERT_TRUE(session.WaitFor([&] { return session.Screen().MouseReports(); }));
  session.Click(76, 25);  // "<Q>uit"
  ExpectRestored(session);
}

// On xterm, whose entry names the SGR form, and on screen, whose entry names the old one (and a
// screen without the SGR form sends it).
TEST_F(Mouse, ClickChoosesAMenuTitleAndTheWheelMovesTheHighlight) {
  constexpr int kTitleColumn = 39, kFirstItemRow = 13;
  for (const char* term : {"xterm-256color", "screen"}) {
    SCOPED_TRACE(term);
    SessionOptions options = Options(menu_, true);
    options.term = term;
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText(25, kMenuHint)) << session.Screen().Dump();
    session.WaitSettled(50);
    const CellInfo highlight = session.Cell(kTitleColumn, kFirstItemRow);
    ASSERT_NE(session.Cell(kTitleColumn, kFirstItemRow + 1).bg, highlight.bg);
    session.Send("\x1b[<65;1;1M");
    ASSERT_TRUE(session.WaitFor([&] {
      return session.Cell(kTitleColumn, kFirstItemRow + 1).bg == highlight.bg;
    })) << "Beta highlighted\n"
        << session.Screen().Dump();
    if (std::string_view(term) == "screen") {  // as a screen that lacks the SGR form sends it
      session.Send(std::string("\x1b[M ") + static_cast<char>(32 + kTitleColumn + 2) +
                   static_cast<char>(32 + kFirstItemRow + 2));
    } else {
      session.Click(kTitleColumn + 2, kFirstItemRow + 2);
    }
    ASSERT_TRUE(session.WaitForText(2, "  Gamma begins here")) << session.Screen().Dump();
    session.Type("q");
    ExpectRestored(session);
  }
}

TEST(MouseLauncher, ClickRunsAProgramLineWithTheMouseGivenBack) {
  TempDir dir;
  const std::string script = dir.Path("write.sh");
  WriteBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" > ran.txt\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  std::string source = BookSource("launcher.qb");
  source.replace(source.find("@DIR@"), 5, dir.Root());
  const std::string book = BuildBook(dir, "launcher", source);
  SessionOptions options = BookSession(book, dir.Root());
  options.env.push_back("QUIRE_MOUSE=on");
  PtySession session(options);
  ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
  session.WaitSettled(50);
  session.Type("X");
  ASSERT_TRUE(session.WaitForText(25, " Select program")) << session.Screen().Dump();
  session.WaitSettled(50);
  session.Click(10, 4);  // the second program line, not the highlighted first
  ASSERT_TRUE(session.WaitFor([&] {
    return session.RowText(25).find("Press any key") != std::string::npos;
  })) << session.Screen().Dump();
  EXPECT_FALSE(session.Screen().MouseReports()) << "the child has an ordinary terminal";
  EXPECT_EQ(LastSetting(session.Output(), "1007"), 'l');
  EXPECT_EQ(FileBytes(dir.Path("ran.txt")), "Written\n");
  session.Type("<Space>");
  ASSERT_TRUE(session.WaitFor([&] { return session.Screen().AltScreen(); }));
  session.WaitSettled(50);
  session.Type("Q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_FALSE(session.Screen().MouseReports());
}

}  // namespace
}  // namespace quire::e2e
