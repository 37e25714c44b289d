// The terminal backend on ncursesw. The 80 × Rows() cells stand in an 80-column window centred
// on the terminal's screen, each byte drawn with its code page 437 glyph (UTF-8 locales) or a
// line-drawing or ASCII stand-in, each attribute with the terminal's nearest colours or, without
// colours, as a monochrome adapter shows it. Keys are read from the terminal's file in the
// kernel (poll) and decoded by KeyDecoder. The terminal's modes and screen come back on every
// way out (TerminalGuard).
#pragma once

#include <curses.h>
#include <termios.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_signals.h"

namespace quire {

class CursesTerminal : public Terminal {
 public:
  // Takes the terminal open on tty, or /dev/tty when tty is -1 (the file stays the caller's).
  // Throws std::runtime_error naming what failed: no terminal, an unknown TERM, a second
  // CursesTerminal.
  explicit CursesTerminal(int tty = -1);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  int Rows() const override { return rows_; }
  bool HasColour() const override { return depth_ != ColourDepth::kNone; }
  void Present(const ScreenImage& image) override;
  void NoteScroll(int top, int bottom, int lines) override;
  void RepaintAll() override;
  bool InputWaiting() override;
  InputEvent ReadInput() override;
  void Bell() override;
  uint64_t NowMs() override;
  void DelayMs(int ms) override;
  void Suspend() override;
  void Resume() override;

 private:
  static constexpr int kUnknownCell = -1;

  // How the cells of one attribute byte are drawn.
  struct CellStyle {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    bool blank = false;  // the character cannot be seen: a blank is drawn
    bool known = false;
  };

  void OpenScreen();
  void EnterScreen();
  void SetModes();
  void ChooseColours();
  void SetGuardState();
  void TakeSize();
  void Layout();
  void ShowNotice();
  void TakeEvents();
  void ReadAvailable(int timeoutMs);  // waits at most timeoutMs (-1: no limit) for input
  bool DrawChanges(size_t count);
  cchar_t Drawn(ScreenCell cell);
  const CellStyle& StyleOf(uint8_t attr);
  short PairOf(const CellLook& look, bool& blank);
  void ShowCursor(int cell);
  void RedrawAll();
  void Restore();

  int tty_ = -1;
  bool ownTty_ = false;
  FILE* file_ = nullptr;
  SCREEN* screen_ = nullptr;
  WINDOW* window_ = nullptr;
  termios original_{};
  std::unique_ptr<TerminalGuard> guard_;
  KeyDecoder decoder_;
  bool utf8_ = false;
  ColourDepth depth_ = ColourDepth::kNone;
  std::unordered_map<int, short> pairs_;
  std::array<CellStyle, 256> styles_{};  // by attribute byte, for the blink mode shown
  std::string cursorShow_;  // normal cursor, then DECSCUSR for the underline where supported
  std::string cursorHide_;
  std::string cursorReset_;

  int lines_ = 0, columns_ = 0;  // the terminal's size
  int rows_ = 25;
  bool tooSmall_ = false;
  bool resizePending_ = false;
  bool suspended_ = false;

  std::vector<ScreenCell> wanted_;  // the last presented image
  ScreenImage image_;
  std::vector<int> shown_;  // what the window holds: ch | attr << 8, or kUnknownCell
  bool shownBlink_ = false;
  int cursorCell_ = -2;  // where the cursor shows: row * 80 + column, -1 hidden, -2 unknown
};

}  // namespace quire
