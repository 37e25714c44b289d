// Signals and terminal faults in a real terminal, wherever the reader may be: in the main loop,
// at the find prompt, in the section menu, at the question of a send over an existing file, in a
// printout paused after its first page, and while a program runs with the viewer swapped out to its
// swap file. INT, TERM, HUP and QUIT end the viewer by the signal with the terminal's modes as they
// were, no swap file and no file touched by a send that never began; INT and QUIT typed while a
// program runs are the program's, and the viewer comes back. Ctrl-Z stops the viewer with the
// terminal given back and redraws its screen on fg; a terminal that goes away ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

constexpr std::string_view kMenuHint = "Select with arrow keys";
constexpr std::string_view kPause = "Press any key to return to text viewer";

// The program of the book's one program line: it notes its process id, then waits.
constexpr std::string_view kChildScript = "#!/bin/sh\necho $$ > child.pid\nexec sleep 30\n";

// Two sections; the first holds the program line and more lines than a short printed page.
std::string SignalBookSource(const std::string& dir) {
  std::string source = "@title Signal check\n@print 2\n@section First\n[X:" + dir +
                       "/child.sh]    A program that waits\n@verbatim\n";
  for (int i = 1; i <= 30; ++i)
    source += "Line " + std::to_string(i) + " of the first section.\n";
  return source + "@end\n@section Second\nThe second section.\n";
}

bool ScreenHas(const PtySession& session, std::string_view text) {
  return session.Screen().Dump().find(text) != std::string::npos;
}

bool DirectoryEmpty(const std::string& path) {
  return std::filesystem::is_empty(path);
}

enum class Place { MainLoop, FindPrompt, Menu, SendQuestion, Printout, Child, Pause };

struct Interrupt {
  std::string name;
  Place place;
  int sig;
};

class Signals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string script = dir_->Path("child.sh");
    WriteBytes(script, std::string(kChildScript));
    chmod(script.c_str(), 0755);
    book_ = BuildBook(*dir_, "signals", SignalBookSource(dir_->Root()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    swapDir_ = dir_->Path("swap-" + std::to_string(++sessions_));
    std::filesystem::create_directory(swapDir_);
    std::filesystem::remove(dir_->Path("printer.out"));
    EndProgramLeftRunning();
  }
  void TearDown() override { EndProgramLeftRunning(); }

  // The book's program, ended by its process id when a session left it running.
  static void EndProgramLeftRunning() {
    const std::string pid = FileBytes(dir_->Path("child.pid"));
    std::filesystem::remove(dir_->Path("child.pid"));
    if (pid.empty()) return;
    const std::string command = FileBytes("/proc/" + std::to_string(std::stoi(pid)) + "/cmdline");
    if (command.starts_with("sleep")) kill(std::stoi(pid), SIGKILL);
  }

  SessionOptions Options(bool jobControl = false) const {
    SessionOptions options = BookSession(book_, dir_->Root());
    options.env.push_back("QUIRE_SWAPDIR=" + swapDir_);
    options.env.push_back("QUIRE_EMS=off");  // the swap goes to the swap file
    options.env.push_back("QUIRE_PRINTER=" + dir_->Path("printer.out"));
    options.jobControl = jobControl;
    return options;
  }

  // From the section menu at the start into the first section's page.
  static void Start(PtySession& session) {
    ASSERT_TRUE(session.WaitFor([&] { return ScreenHas(session, kMenuHint); }))
        << session.Screen().Dump();
    session.Type("<Enter>");
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
  }

  void Reach(PtySession& session, Place place) {
    switch (place) {
      case Place::MainLoop:
        return;
      case Place::FindPrompt:
        session.Type("F");
        ASSERT_TRUE(session.WaitForText(25, "Text to find: ")) << session.Screen().Dump();
        break;
      case Place::Menu:
        session.Type("M");
        ASSERT_TRUE(session.WaitFor([&] { return ScreenHas(session, kMenuHint); }));
        break;
      case Place::SendQuestion:
        WriteBytes(dir_->Path("kept.txt"), "kept\n");
        session.Type("T<Enter>");
        ASSERT_TRUE(session.WaitForText(25, "Filename to send to: ")) << session.Screen().Dump();
        session.Type("kept.txt<Enter>");
        ASSERT_TRUE(session.WaitForText(25, "File already exists")) << session.Screen().Dump();
        break;
      case Place::Printout:  // stopped after its first page, at the pause question
        session.Type("P<Enter><Enter>");
        ASSERT_TRUE(session.WaitForText(25, "Printing page length: ")) << session.Screen().Dump();
        session.Type("20<Enter>Y<Enter>");
        ASSERT_TRUE(session.WaitForText(25, "Continue with next page")) << session.Screen().Dump();
        break;
      case Place::Child:
        session.Type("X");
        ASSERT_TRUE(session.WaitFor([&] {
          return !FileBytes(dir_->Path("child.pid")).empty() && !DirectoryEmpty(swapDir_);
        })) << "the program runs with the viewer in its swap file\n"
            << session.Screen().Dump();
        break;
      case Place::Pause:  // the program ended by its Ctrl-C; the pause waits in its own modes
        Reach(session, Place::Child);
        session.Send("\x03");
        ASSERT_TRUE(session.WaitFor([&] { return ScreenHas(session, kPause); }))
            << session.Screen().Dump();
        break;
    }
    session.WaitSettled(50);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string book_;
  static inline int sessions_ = 0;
  std::string swapDir_;
};

class EachInterrupt : public Signals, public ::testing::WithParamInterface<Interrupt> {};

TEST_P(EachInterrupt, EndsByTheSignalWithTheTerminalRestoredAndNoSwapFile) {
  PtySession session(Options());
  ASSERT_NO_FATAL_FAILURE(Start(session));
  ASSERT_NO_FATAL_FAILURE(Reach(session, GetParam().place));
  session.Signal(GetParam().sig);
  const ExitStatus status = session.WaitExit();
  EXPECT_EQ(status.ShellStatus(), 128 + GetParam().sig);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_TRUE(DirectoryEmpty(swapDir_)) << "a swap file was left in " << swapDir_;
  if (GetParam().place == Place::SendQuestion) {
    EXPECT_EQ(FileBytes(dir_->Path("kept.txt")), "kept\n") << "the send never began";
  }
  if (GetParam().place == Place::Printout) {
    EXPECT_NE(FileBytes(dir_->Path("printer.out")).find("Line 1 of the first section."),
              std::string::npos)
        << "the first page went out before the pause";
  }
}

std::vector<Interrupt> AllInterrupts() {
  const std::pair<const char*, Place> places[] = {{"MainLoop", Place::MainLoop},
                                                  {"FindPrompt", Place::FindPrompt},
                                                  {"Menu", Place::Menu},
                                                  {"SendQuestion", Place::SendQuestion},
                                                  {"Printout", Place::Printout}};
  const std::pair<const char*, int> signals[] = {
      {"Int", SIGINT}, {"Term", SIGTERM}, {"Hup", SIGHUP}, {"Quit", SIGQUIT}};
  std::vector<Interrupt> cases;
  for (const auto& [placeName, place] : places) {
    for (const auto& [signalName, sig] : signals)
      cases.push_back({std::string(signalName) + "At" + placeName, place, sig});
  }
  cases.push_back({"TermDuringAProgram", Place::Child, SIGTERM});
  cases.push_back({"HupDuringAProgram", Place::Child, SIGHUP});
  cases.push_back({"TermAtThePauseAfterAProgram", Place::Pause, SIGTERM});
  cases.push_back({"HupAtThePauseAfterAProgram", Place::Pause, SIGHUP});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Everywhere, EachInterrupt, ::testing::ValuesIn(AllInterrupts()),
                         [](const ::testing::TestParamInfo<Interrupt>& info) {
                           return info.param.name;
                         });

// Ctrl-C and Ctrl-\ while a program runs: the program ends, the viewer waits for its key and
// comes back with the swap file gone.
TEST_F(Signals, KeyboardInterruptsDuringAProgramAreTheProgramsOwn) {
  for (const char* key : {"\x03", "\x1c"}) {
    SCOPED_TRACE(key[0] == 3 ? "Ctrl-C" : "Ctrl-\\");
    EndProgramLeftRunning();
    PtySession session(Options());
    ASSERT_NO_FATAL_FAILURE(Start(session));
    const std::string page = session.RowText(2);
    ASSERT_NO_FATAL_FAILURE(Reach(session, Place::Child));
    session.Send(key);
    ASSERT_TRUE(session.WaitFor([&] { return ScreenHas(session, kPause); }))
        << session.Screen().Dump();
    session.Type(" ");
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
    EXPECT_TRUE(session.Screen().AltScreen());
    EXPECT_EQ(session.RowText(2), page);
    EXPECT_TRUE(DirectoryEmpty(swapDir_));
    session.Type("Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
    EXPECT_EQ(session.SttyState(), session.InitialStty());
  }
}

// Ctrl-Z and fg, in the main loop and at the find prompt: stopped with the terminal as it was,
// and on continuing the screen is drawn again and the keys work.
TEST_F(Signals, CtrlZStopsWithTheTerminalBackAndFgRedraws) {
  for (Place place : {Place::MainLoop, Place::FindPrompt}) {
    SCOPED_TRACE(place == Place::MainLoop ? "main loop" : "find prompt");
    PtySession session(Options(true));
    ASSERT_NO_FATAL_FAILURE(Start(session));
    ASSERT_NO_FATAL_FAILURE(Reach(session, place));
    const std::vector<std::string> screen = AllRows(session);
    session.Send("\x1a");
    ASSERT_TRUE(session.WaitStopped()) << session.Screen().Dump();
    EXPECT_EQ(session.SttyState(), session.InitialStty());
    EXPECT_FALSE(session.Screen().AltScreen());
    session.Continue();
    EXPECT_TRUE(session.WaitFor([&] { return AllRows(session) == screen; }))
        << session.Screen().Dump();
    EXPECT_TRUE(session.Screen().AltScreen());
    session.Type(place == Place::FindPrompt ? "<Esc>Q" : "Q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0) << session.Screen().Dump();
    EXPECT_EQ(session.SttyState(), session.InitialStty());
  }
}

// The terminal closed under the viewer, in the main loop and while a program runs.
TEST_F(Signals, TerminalClosedEndsTheViewerWithoutASwapFile) {
  for (Place place : {Place::MainLoop, Place::Child}) {
    SCOPED_TRACE(place == Place::MainLoop ? "main loop" : "during a program");
    EndProgramLeftRunning();
    PtySession session(Options());
    ASSERT_NO_FATAL_FAILURE(Start(session));
    ASSERT_NO_FATAL_FAILURE(Reach(session, place));
    session.Hangup();
    EXPECT_EQ(session.WaitExit().ShellStatus(), 128 + SIGHUP);
    EXPECT_TRUE(DirectoryEmpty(swapDir_));
  }
}

}  // namespace
}  // namespace quire::e2e
