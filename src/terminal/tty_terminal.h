// The terminal backend of the viewer on the terminal's own file: capabilities from terminfo, the
// image's cells (a book's 80 columns × Rows()) centred on the terminal's alternate screen, painted
// by ScreenPainter (each byte with its code page 437 glyph in UTF-8 locales, else a line-drawing
// or ASCII stand-in; each attribute with the terminal's nearest colours or, without colours, as a
// monochrome adapter shows it). Keys are read in the kernel (poll) and decoded by KeyDecoder.
// The mouse: on a terminal whose entry names mouse reports (kmous), the wheel scrolls through
// the alternate-scroll mode (DECSET 1007: the wheel as cursor keys on the alternate screen, the
// selection left to the terminal) while a waiting place asks for it; with QUIRE_MOUSE=on the
// presses and the wheel are reported too (DECSET 1000, in the SGR form of 1006 where the
// terminal knows it). The terminal's modes and screen come back on every way out (TerminalGuard).
#pragma once

#include <termios.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/key_decoder.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_signals.h"

namespace quire {

class TtyTerminal : public Terminal {
 public:
  // Takes the terminal open on tty, or /dev/tty when tty is -1 (the file stays the caller's).
  // Throws std::runtime_error naming what failed before anything is sent to the terminal: no
  // terminal, a terminal that cannot show the book.
  explicit TtyTerminal(int tty = -1);
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  int Rows() const override { return rows_; }
  int Columns() const override { return std::max(columns_, leastColumns_); }
  void SetLeastSize(int columns, int rows) override;
  bool HasColour() const override { return depth_ != ColourDepth::kNone; }
  void Present(const ScreenImage& image) override;
  void NoteScroll(int top, int bottom, int lines) override;
  void RepaintAll() override;
  bool InputWaiting() override;
  InputEvent ReadInput() override;
  std::optional<InputEvent> WaitInput(int fd, int timeoutMs) override;
  void Bell() override;
  uint64_t NowMs() override;
  void DelayMs(int ms) override;
  void Suspend() override;
  void Resume() override;
  void WriteNormalLine(std::string_view text) override;
  void ShowPause(int row, std::string_view text) override;
  void WaitPauseKey() override;
  void SetPointerMode(PointerMode mode) override { wantedPointer_ = mode; }

 private:
  void OpenTerminal();
  void TakeProgramModes();
  void EnterScreen();
  void SetGuardState();
  void TakeSize();
  void Layout();
  void ClearArea();
  ScreenImage Fitted();
  // The columns of the last image that the terminal shows, and the terminal's columns left of
  // them.
  int ShownColumns() const { return std::clamp(image_.columns, 0, columns_); }
  int Left() const { return (columns_ - ShownColumns()) / 2; }
  void TakeEvents();
  // Waits at most timeoutMs (-1: no limit) for input or for `fd` (-1: none) to be readable;
  // true when fd is.
  bool ReadAvailable(int timeoutMs, int fd = -1);
  // The event the wait can give now, if any.
  std::optional<InputEvent> TakeReady();
  void Send();
  void Restore();
  void TakePointerSupport();
  void AddPointerMode();
  std::string PointerOffBytes() const;
  bool TakeDeliverable();
  void TakeEndRequest();

  int tty_ = -1;
  bool ownTty_ = false;
  termios original_{};
  termios program_{};
  std::unique_ptr<TerminalGuard> guard_;
  bool wakeReady_ = true;                  // the signals' pipe may hold events
  std::optional<ChildHandOver> handOver_;  // while the terminal is handed to another program
  TerminalCapabilities caps_;
  std::unique_ptr<ScreenPainter> painter_;
  KeyDecoder decoder_;
  ColourDepth depth_ = ColourDepth::kNone;
  std::string out_;  // what the next write sends

  int lines_ = 0, columns_ = 0;  // the terminal's size
  int rows_ = 25;
  int leastColumns_ = kScreenColumns, leastRows_ = 24;  // below this size, the notice
  bool tooSmall_ = false;
  bool resizePending_ = false;
  bool suspended_ = false;
  bool entered_ = false;
  bool endAsked_ = false;                  // "Q" or Esc while the terminal is too small
  std::optional<InputEvent> deliverable_;  // the next decoded key or click the wait may give

  bool wheelScrolls_ = false;  // the terminal takes the alternate-scroll mode
  bool clicks_ = false;        // and reports presses (QUIRE_MOUSE=on)
  PointerMode wantedPointer_ = PointerMode::kOff;
  PointerMode shownPointer_ = PointerMode::kOff;  // what the terminal was last told

  std::vector<ScreenCell> wanted_;  // the last presented image
  ScreenImage image_;
  int paintedColumns_ = kScreenColumns;  // the width the painter was last started at
  std::vector<ScreenCell> fittedCells_;  // the last image cut to the terminal's width
};

}  // namespace quire
