// End-to-end harness: a program run in a pseudo-terminal of a given size and TERM, its output
// read by libvterm (a real terminal emulator), keys typed as a terminal sends them, the screen
// read back as code page 437 bytes and PC colours, the exit status and the terminal's modes.
//
// Coordinates are 1-based terminal cells. Keys are written as the memory terminal's key scripts
// ("<F1>", "<PgDn>", "<Esc>", "<A-X>", plain text); libvterm turns each into the bytes an xterm
// sends. Output is read only while the harness waits (WaitSettled, WaitFor, WaitExit).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/terminal.h"

struct VTerm;
struct VTermScreen;

namespace quire::e2e {

// One cell as the terminal shows it. ch is the code page 437 byte of the glyph, -1 when the
// glyph is not in the code page; fg and bg are PC colours 0..15, -1 for the terminal's default.
// Colours under reverse video are given as seen, exchanged; reverse then stays only for the
// terminal's own colours.
struct CellInfo {
  int ch = ' ';
  uint32_t codePoint = ' ';
  // Every code point of the cell (a character and the marks on it; none for a blank never
  // written), and its width: 2 for the left cell of a wide character, whose right cell is
  // rightHalf.
  std::u32string chars;
  int width = 1;
  bool rightHalf = false;
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
};

// libvterm's screen, fed with bytes.
class VtScreen {
 public:
  VtScreen(int rows, int columns);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void Feed(std::string_view bytes);
  void Resize(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  CellInfo Cell(int column, int row) const;
  // Bytes of columns first..last (last 0: the row's end); a glyph outside the code page is '?'.
  std::string RowText(int row, int first = 1, int last = 0) const;
  // Every row with '|' at both edges, for the messages of failed checks.
  std::string Dump() const;
  // The cursor, 1-based, and whether the program shows it.
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool CursorUnderline() const { return cursorUnderline_; }
  bool AltScreen() const { return altScreen_; }
  // The bytes a terminal sends for the keys of a script, or for one key.
  std::string KeyBytes(std::string_view script);
  std::string KeyBytes(KeyPress key);
  // The bytes a terminal sends for a press and release of the first mouse button on a cell, in
  // the form the program asked for (none when it asked for no mouse reports).
  std::string ClickBytes(int column, int row);
  // Whether the program asked for mouse reports (DECSET 1000 and kin).
  bool MouseReports() const { return mouseReports_; }

 private:
  void PressKey(KeyPress key);

  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, columns_;
  bool cursorVisible_ = true;
  bool cursorUnderline_ = false;
  bool altScreen_ = false;
  bool mouseReports_ = false;
  friend struct VtScreenCallbacks;
};

struct SessionOptions {
  std::string program;
  std::vector<std::string> args;
  int rows = 25;
  int columns = 80;
  std::string term = "xterm-256color";
  // NAME=value added to (or replacing in) the environment; QUIRE_STATE is "off" unless replaced
  std::vector<std::string> env;
  // Run the program as a shell with job control does, in its own foreground process group
  // under a supervisor, so that Ctrl-Z stops it (WaitStopped, Continue). Signal and the exit
  // status then go through the supervisor.
  bool jobControl = false;
};

struct ExitStatus {
  bool exited = false;  // false: ended by a signal
  int code = 0;
  int signal = 0;
  // What a shell reports: the code, or 128 + the signal.
  int ShellStatus() const { return exited ? code : 128 + signal; }
};

class PtySession {
 public:
  // Starts the program; throws std::runtime_error when the pseudo-terminal or fork fails.
  explicit PtySession(SessionOptions options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Types the keys, one write per key; after an Esc it pauses past the escape delay.
  void Type(std::string_view script);
  // Clicks the first mouse button on a cell, as the terminal reports it.
  void Click(int column, int row);
  void Send(std::string_view bytes);
  // Writes on the terminal as another program would, behind the program's back.
  void WriteBehind(std::string_view bytes);
  // Reads output until none came for quietMs; false when output still flowed at timeoutMs.
  bool WaitSettled(int quietMs = 100, int timeoutMs = 5000);
  // Reads output until the condition holds; false when it did not within timeoutMs.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
  bool WaitForText(int row, std::string_view text, int timeoutMs = 5000);
  // Waits for the program to end, reading its output; throws when it does not end in time.
  ExitStatus WaitExit(int timeoutMs = 5000);
  bool Running();

  const VtScreen& Screen() const { return screen_; }
  CellInfo Cell(int column, int row) const { return screen_.Cell(column, row); }
  std::string RowText(int row, int first = 1, int last = 0) const {
    return screen_.RowText(row, first, last);
  }

  void Resize(int rows, int columns);
  void Signal(int sig);
  // The terminal goes away: its master side is closed (the program gets SIGHUP).
  void Hangup();
  // With job control: waits until the program has stopped, reading its output; and continues
  // it in the foreground, as `fg` does.
  bool WaitStopped(int timeoutMs = 5000);
  void Continue();
  // The terminal's modes as `stty -g` prints them: now, and before the program started.
  std::string SttyState() const;
  const std::string& InitialStty() const { return initialStty_; }
  // When the program was started (forked), for timings that leave the harness's own set-up out.
  std::chrono::steady_clock::time_point Started() const { return started_; }
  // Everything the program wrote so far.
  size_t BytesReceived() const { return received_; }
  const std::string& Output() const { return output_; }

 private:
  void Pump(int timeoutMs);

  int master_ = -1;
  int slave_ = -1;
  int notify_[2] = {-1, -1};   // supervisor to harness: the program stopped
  int control_[2] = {-1, -1};  // harness to supervisor: continue it
  pid_t child_ = -1;
  std::chrono::steady_clock::time_point started_;
  bool ended_ = false;
  ExitStatus status_;
  size_t received_ = 0;
  std::string output_;
  std::string initialStty_;
  VtScreen screen_;
};

// `stty -g` of the terminal open on fd.
std::string SttyOf(int fd);

}  // namespace quire::e2e
