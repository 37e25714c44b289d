// A resize of every kind leaves the screen exactly as a fresh start at the new size shows it
// after the same keys: every cell, its glyph and its colours, and the cursor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "e2e/pty_session.h"

namespace quire::e2e {
namespace {

struct Size {
  int rows, columns;
};

// The manual (the book compiled in) at a size. It opens on its section menu; Enter reads the
// first section, and the keys then move the text line by line and sideways, the same way
// whatever the size.
SessionOptions Manual(Size size) {
  SessionOptions options;
  options.program = QUIRE_PATH;
  options.rows = size.rows;
  options.columns = size.columns;
  return options;
}

const char* const kKeys = "<Enter><Down><Down><Down><Down><Down><Down><Down><Down><Right><Right>";

// Every cell as text: glyph, colours as seen and modes.
std::vector<std::string> Looks(const VtScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::string text = screen.RowText(row) + " |";
    for (int column = 1; column <= screen.Columns(); ++column) {
      CellInfo cell = screen.Cell(column, row);
      text += ' ' + std::to_string(cell.fg) + '/' + std::to_string(cell.bg) +
              (cell.bold ? "b" : "") + (cell.reverse ? "r" : "");
    }
    rows.push_back(text);
  }
  return rows;
}

// Every cell, and the cursor where it is shown.
std::vector<std::string> Everything(const PtySession& session) {
  const VtScreen& screen = session.Screen();
  std::vector<std::string> rows = Looks(screen);
  rows.push_back(screen.CursorVisible() ? "cursor at " + std::to_string(screen.CursorColumn()) +
                                              "," + std::to_string(screen.CursorRow())
                                        : "cursor hidden");
  return rows;
}

// The first row (or the cursor line) that differs, with both screens for the message.
void ExpectSameScreens(const PtySession& resized, const PtySession& fresh, const char* when) {
  std::vector<std::string> shown = Everything(resized), wanted = Everything(fresh);
  ASSERT_EQ(shown.size(), wanted.size()) << when;
  for (size_t row = 0; row < shown.size(); ++row) {
    ASSERT_EQ(shown[row], wanted[row]) << when << ", row " << row + 1 << "\nresized:\n"
                                       << resized.Screen().Dump() << "fresh:\n"
                                       << fresh.Screen().Dump();
  }
}

void OpenMenu(PtySession& session) {
  ASSERT_TRUE(session.WaitFor([&] {
    return session.Screen().Dump().find("Enter reads") != std::string::npos;
  })) << session.Screen().Dump();
  session.WaitSettled(50);
}

void Settle(PtySession& session) {
  ASSERT_TRUE(session.WaitForText(session.Screen().Rows(), " L: ")) << session.Screen().Dump();
  session.WaitSettled(80);
}

struct Resizes {
  const char* name;
  std::vector<Size> sizes;  // the first is the start
};

class EachResize : public ::testing::TestWithParam<Resizes> {};

TEST_P(EachResize, ScreenEqualsAFreshStartAtTheNewSize) {
  const std::vector<Size>& sizes = GetParam().sizes;
  PtySession resized(Manual(sizes.front()));
  ASSERT_NO_FATAL_FAILURE(OpenMenu(resized));
  resized.Type(kKeys);
  ASSERT_NO_FATAL_FAILURE(Settle(resized));
  for (size_t i = 1; i < sizes.size(); ++i) {
    resized.Resize(sizes[i].rows, sizes[i].columns);
    resized.WaitSettled(80);
  }
  ASSERT_NO_FATAL_FAILURE(Settle(resized));

  PtySession fresh(Manual(sizes.back()));
  ASSERT_NO_FATAL_FAILURE(OpenMenu(fresh));
  fresh.Type(kKeys);
  ASSERT_NO_FATAL_FAILURE(Settle(fresh));
  ExpectSameScreens(resized, fresh, "after the resize");

  // Paging afterwards draws on what the terminal really shows.
  resized.Type("<PgDn>");
  fresh.Type("<PgDn>");
  ASSERT_NO_FATAL_FAILURE(Settle(resized));
  ASSERT_NO_FATAL_FAILURE(Settle(fresh));
  ExpectSameScreens(resized, fresh, "after PgDn");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, EachResize,
    ::testing::Values(
        Resizes{"Shrink", {{30, 100}, {26, 90}}}, Resizes{"ShrinkFar", {{50, 200}, {30, 120}}},
        Resizes{"Grow", {{25, 80}, {40, 100}}}, Resizes{"RowsOnly", {{30, 80}, {25, 80}}},
        Resizes{"ColumnsOnly", {{25, 120}, {25, 81}}},
        Resizes{"SeveralInARow", {{30, 100}, {26, 90}, {45, 130}, {25, 80}, {33, 99}}},
        Resizes{"ThroughTooSmall", {{30, 100}, {20, 70}, {28, 84}}}),
    [](const ::testing::TestParamInfo<Resizes>& info) { return std::string(info.param.name); });

// The viewer in a tmux window, whose own terminal keeps what a program leaves on it across a
// resize (libvterm above does not): its pane read back with colours (capture-pane -e).
class TmuxWindow {
 public:
  TmuxWindow(Size size, const std::string& name)
      : server_("quire-resize-" + std::to_string(getpid()) + "-" + name) {
    Tmux("new-session -d -s v -x " + std::to_string(size.columns) + " -y " +
         std::to_string(size.rows) + " " + QUIRE_PATH);
    Tmux("set -g window-size manual");
  }
  ~TmuxWindow() { Tmux("kill-server"); }
  TmuxWindow(const TmuxWindow&) = delete;
  TmuxWindow& operator=(const TmuxWindow&) = delete;

  void Keys(const std::string& keys) { Tmux("send-keys -t v " + keys); }
  void Resize(Size size) {
    Tmux("resize-window -t v -x " + std::to_string(size.columns) + " -y " +
         std::to_string(size.rows));
  }
  // The pane once it holds `text` and has stopped changing.
  std::string Settled(const std::string& text) {
    std::string last;
    for (int tries = 0; tries < 100; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      std::string now = Capture();
      if (now == last && now.find(text) != std::string::npos) return now;
      last = now;
    }
    return last;
  }

 private:
  int Tmux(const std::string& command) {
    return std::system(
        ("tmux -L " + server_ + " -f /dev/null " + command + " >/dev/null 2>&1").c_str());
  }
  std::string Capture() {
    std::string out;
    FILE* pipe = popen(("tmux -L " + server_ + " capture-pane -p -e -N -t v").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    pclose(pipe);
    return out;
  }

  std::string server_;
};

// A pane read back with its colours, as every cell looks: a colour pair drawn as such or as
// the pair exchanged under reverse video looks the same.
std::vector<std::string> PaneLooks(const std::string& capture, Size size) {
  VtScreen screen(size.rows, size.columns);
  std::string rows = capture;
  if (!rows.empty() && rows.back() == '\n') rows.pop_back();
  for (size_t at = rows.find('\n'); at != std::string::npos; at = rows.find('\n', at + 2))
    rows.replace(at, 1, "\r\n");
  screen.Feed(rows);
  return Looks(screen);
}

bool HaveTmux() {
  return std::system("tmux -V >/dev/null 2>&1") == 0;
}

TEST_P(EachResize, InTmuxTheScreenEqualsAFreshStart) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<Size>& sizes = GetParam().sizes;
  const std::string keys = "Enter Down Down Down Down Down Down Right";
  TmuxWindow resized(sizes.front(), std::string(GetParam().name) + "-r");
  resized.Settled("Enter reads");
  resized.Keys(keys);
  resized.Settled(" L: ");
  for (size_t i = 1; i < sizes.size(); ++i) {
    resized.Resize(sizes[i]);
    resized.Settled("");
  }
  TmuxWindow fresh(sizes.back(), std::string(GetParam().name) + "-f");
  fresh.Settled("Enter reads");
  fresh.Keys(keys);
  const std::string shownPane = resized.Settled(" L: "), wantedPane = fresh.Settled(" L: ");
  const std::vector<std::string> shown = PaneLooks(shownPane, sizes.back());
  const std::vector<std::string> wanted = PaneLooks(wantedPane, sizes.back());
  for (size_t row = 0; row < wanted.size(); ++row) {
    ASSERT_EQ(shown[row], wanted[row]) << "row " << row + 1 << "\nresized:\n"
                                       << shownPane << "fresh:\n"
                                       << wantedPane;
  }
}

}  // namespace
}  // namespace quire::e2e
