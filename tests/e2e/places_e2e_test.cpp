// The reader's place between runs, in a real terminal: a book read to a place and left in any
// way starts again on its usual first screen, and "'" brings back the place; two books keep
// their own; QUIRE_STATE=off writes nothing; a damaged or unwritable record changes nothing the
// reader sees. Every session keeps its records in a state directory of the test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/e2e_books.h"

namespace quire::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMenuHint = "Select with arrow keys";

class Places : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    reading_ = BuildBook(*dir_, "reading", BookSource("reading.qb"));
    std::string other = BookSource("reading.qb");
    other.replace(other.find("@title Reading check"), 20, "@title Other reading");
    other_ = BuildBook(*dir_, "other", other);
    menu_ = BuildBook(*dir_, "menu", BookSource("menu.qb"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  std::string PlacesDir() const { return state_.Path("quire/places"); }

  SessionOptions Options(const std::string& book, const std::string& state = "on") const {
    SessionOptions options = BookSession(book, dir_->Root());
    options.env.push_back("QUIRE_STATE=" + state);
    options.env.push_back("XDG_STATE_HOME=" + state_.Root());
    return options;
  }

  // Starts a one-section book and waits for its first page.
  static void Start(PtySession& session) {
    ASSERT_TRUE(session.WaitForText(25, " L: ")) << session.Screen().Dump();
    session.WaitSettled(50);
  }

  // Types the keys and waits until the screen has taken them.
  static void Keys(PtySession& session, std::string_view keys) {
    session.Type(keys);
    session.WaitSettled(50);
  }

  // A run of the reading book: the first screen, then the screen after the keys; quit with Q.
  struct Run {
    std::vector<std::string> first, after;
  };
  Run ReadAndQuit(const std::string& book, std::string_view keys) {
    PtySession session(Options(book));
    Start(session);
    Run run{AllRows(session), {}};
    Keys(session, keys);
    run.after = AllRows(session);
    session.Type("q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
    return run;
  }

  // Starts the book again: its first screen must be `first`, and "'" must show `place`.
  void ExpectReturn(const std::string& book, const Run& run) {
    PtySession session(Options(book));
    Start(session);
    EXPECT_EQ(AllRows(session), run.first) << "the usual first screen\n" << session.Screen().Dump();
    Keys(session, "<C-S>");
    EXPECT_EQ(AllRows(session), run.first) << "Ctrl-S before any S does nothing";
    session.Type("'");
    EXPECT_TRUE(WaitForRows(session, run.after)) << session.Screen().Dump();
    session.Type("q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }

  static inline TempDir* dir_ = nullptr;
  static inline std::string reading_, other_, menu_;
  TempDir state_;
};

struct End {
  const char* name;
  std::function<void(PtySession&)> end;
  int status;
  friend void PrintTo(const End& end, std::ostream* out) { *out << end.name; }
};

// Below 80 x 24 the screen shows only its notice, but "Q" and Esc still end the viewer.
void EndSmall(PtySession& session, std::string_view key) {
  session.Resize(20, 70);
  ASSERT_TRUE(session.WaitForText(1, "This terminal has 70 columns")) << session.Screen().Dump();
  session.Type(key);
}

class EachEnd : public Places, public ::testing::WithParamInterface<End> {};

TEST_P(EachEnd, StartsAsUsualAndApostropheGoesBack) {
  Run run;
  {
    PtySession session(Options(reading_));
    Start(session);
    run.first = AllRows(session);
    Keys(session, "<PgDn><PgDn><Down><Right>");
    run.after = AllRows(session);
    ASSERT_NE(run.after[1].find("ine 46 of"), std::string::npos) << session.Screen().Dump();
    GetParam().end(session);
    EXPECT_EQ(session.WaitExit().ShellStatus(), GetParam().status);
  }
  ExpectReturn(reading_, run);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EachEnd,
    ::testing::Values(End{"Q", [](PtySession& s) { s.Type("q"); }, 0},
                      End{"QuitQuestion", [](PtySession& s) { s.Type("<Esc>y"); }, 0},
                      End{"QOnATooSmallTerminal", [](PtySession& s) { EndSmall(s, "q"); }, 0},
                      End{"EscOnATooSmallTerminal", [](PtySession& s) { EndSmall(s, "<Esc>"); }, 0},
                      End{"CtrlC", [](PtySession& s) { s.Send("\x03"); }, 128 + SIGINT},
                      End{"Hangup", [](PtySession& s) { s.Hangup(); }, 128 + SIGHUP},
                      End{"Term", [](PtySession& s) { s.Signal(SIGTERM); }, 128 + SIGTERM},
                      End{"Quit", [](PtySession& s) { s.Signal(SIGQUIT); }, 128 + SIGQUIT}),
    [](const ::testing::TestParamInfo<End>& info) { return info.param.name; });

// The section menu's Q and its quit box end the viewer too; the book opens on its menu again.
TEST_F(Places, SectionMenuEndsKeepThePlace) {
  for (const char* quit : {"mq", "m<Esc>y"}) {
    SCOPED_TRACE(quit);
    std::vector<std::string> menu, gamma;
    {
      PtySession session(Options(menu_));
      ASSERT_TRUE(session.WaitForText(25, kMenuHint)) << session.Screen().Dump();
      session.WaitSettled(50);
      menu = AllRows(session);
      Keys(session, "<Down><Down><Enter>");
      gamma = AllRows(session);
      ASSERT_EQ(gamma[1].substr(0, 19), "  Gamma begins here") << session.Screen().Dump();
      session.Type(quit);
      EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
    }
    PtySession session(Options(menu_));
    ASSERT_TRUE(session.WaitForText(25, kMenuHint)) << session.Screen().Dump();
    session.WaitSettled(50);
    EXPECT_EQ(AllRows(session), menu);
    Keys(session, "<Enter>");
    session.Type("'");
    EXPECT_TRUE(WaitForRows(session, gamma)) << session.Screen().Dump();
    session.Type("q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }
}

TEST_F(Places, TwoBooksKeepTheirOwnPlaces) {
  const Run reading = ReadAndQuit(reading_, "<PgDn><PgDn><Down>");
  const Run other = ReadAndQuit(other_, "<PgDn><Tab>");
  EXPECT_NE(reading.after, other.after);
  ExpectReturn(reading_, reading);
  ExpectReturn(other_, other);
  EXPECT_EQ(std::distance(fs::directory_iterator(PlacesDir()), fs::directory_iterator()), 2)
      << "one record per book";
}

TEST_F(Places, OffWritesNothing) {
  PtySession session(Options(reading_, "off"));
  Start(session);
  const std::vector<std::string> first = AllRows(session);
  Keys(session, "<PgDn>");
  session.Type("q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_TRUE(fs::is_empty(state_.Root())) << "nothing made in the state directory";

  PtySession again(Options(reading_, "off"));
  Start(again);
  Keys(again, "'");
  EXPECT_EQ(AllRows(again), first) << "no place to go back to";
}

TEST_F(Places, DamagedOrUnwritableRecordChangesNothingVisible) {
  const Run run = ReadAndQuit(reading_, "<PgDn><Down>");
  ASSERT_EQ(std::distance(fs::directory_iterator(PlacesDir()), fs::directory_iterator()), 1);
  const std::string record = fs::directory_iterator(PlacesDir())->path().string();
  WriteBytes(record, "quire place 1\nbook \xff\xfe damaged\n");
  {
    PtySession session(Options(reading_));
    Start(session);
    EXPECT_EQ(AllRows(session), run.first);
    Keys(session, "'");
    EXPECT_EQ(AllRows(session), run.first) << "a damaged record is no place";
    Keys(session, "<PgDn><Down>");
    session.Type("q");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }
  ExpectReturn(reading_, run);

  // A state directory that cannot be made: the viewer reads as ever and ends as ever.
  WriteBytes(state_.Path("blocked"), "a file where the directory would be");
  SessionOptions blocked = Options(reading_);
  blocked.env.push_back("XDG_STATE_HOME=" + state_.Path("blocked"));
  PtySession session(blocked);
  Start(session);
  EXPECT_EQ(AllRows(session), run.first);
  Keys(session, "<PgDn><Down>");
  EXPECT_EQ(AllRows(session), run.after);
  session.Type("q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_FALSE(session.Screen().AltScreen());
}

// A FIFO in the record's place is no record: "'" does nothing and the keys still work. A state
// directory deeper than a path holds is no place to keep records, and the viewer reads as ever.
TEST_F(Places, AFifoRecordOrATooDeepStateDirectoryChangesNothingVisible) {
  const Run run = ReadAndQuit(reading_, "<PgDn><Down>");
  const std::string record = fs::directory_iterator(PlacesDir())->path().string();
  fs::remove(record);
  ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
  {
    PtySession session(Options(reading_));
    Start(session);
    Keys(session, "'");
    EXPECT_EQ(AllRows(session), run.first) << "a FIFO is no place";
    session.Type("<Esc>y");
    EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  }

  std::string deep = state_.Path("deep");
  for (int i = 0; i < 60000; ++i)
    deep += "/a";
  SessionOptions options = Options(reading_);
  options.env.push_back("XDG_STATE_HOME=" + deep);
  PtySession session(options);
  Start(session);
  Keys(session, "<PgDn><Down>");
  EXPECT_EQ(AllRows(session), run.after);
  session.Type("q");
  EXPECT_EQ(session.WaitExit().ShellStatus(), 0);
  EXPECT_EQ(session.SttyState(), session.InitialStty());
  EXPECT_FALSE(session.Screen().AltScreen());
  EXPECT_FALSE(fs::exists(state_.Path("deep")));
}

}  // namespace
}  // namespace quire::e2e
