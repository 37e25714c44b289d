// The terminal as the rest of the program sees it: a screen of columns × rows cells that is
// presented as a whole, a keyboard that delivers PC key pairs, a millisecond clock, and the
// hand-over of the terminal to a child program. The terminfo backend and the in-memory terminal of
// the tests both implement it; nothing above the terminal layer knows which one it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "codec/key_events.h"

namespace quire {

// One character cell of the PC text screen: a code page 437 byte and an attribute byte.
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

// The columns of a book's screen.
inline constexpr int kScreenColumns = 80;

// What the terminal is asked to show: the cells row by row (columns × rows), the cursor (1-based,
// absolute) and how bit 7 of an attribute is meant.
struct ScreenImage {
  std::span<const ScreenCell> cells;
  int columns = kScreenColumns;
  int rows = 25;
  int cursorColumn = 1;
  int cursorRow = 1;
  bool cursorVisible = false;
  bool blink = false;  // false: bit 7 is a bright background; true: bit 7 blinks
};

// What the mouse does while the program waits for input. kOff: nothing here, the mouse is the
// terminal's own. kWheelScrolls: the wheel arrives as Up and Down keys, the mouse's selection
// staying the terminal's; where the reader turned clicks on, clicks arrive too.
enum class PointerMode { kOff, kWheelScrolls };

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Text rows of the terminal, at least the least size's rows (24 unless set) and at most 255.
  virtual int Rows() const = 0;
  // Columns of the terminal, at least the least size's columns (80 unless set): the width that a
  // screen spanning the terminal takes.
  virtual int Columns() const = 0;
  // The smallest terminal the program can show (80 × 24 until set): a smaller one shows a notice
  // in its place until it grows. Taken at once; a change of Rows() or Columns() that it makes
  // comes as a resize.
  virtual void SetLeastSize(int columns, int rows) = 0;
  // False on a terminal without colours or when NO_COLOR is set: the display is monochrome.
  virtual bool HasColour() const = 0;

  // Makes the terminal show the image; sends only what changed since the last call.
  virtual void Present(const ScreenImage& image) = 0;
  // Rows top..bottom (1-based, inclusive) of what was last presented move by `lines` (positive:
  // up, negative: down). A hint that lets the backend use the terminal's own scrolling; the next
  // Present still carries the full image.
  virtual void NoteScroll(int top, int bottom, int lines) = 0;
  // Forgets what the terminal shows (something else may have written over it): the whole screen
  // is sent again.
  virtual void RepaintAll() = 0;

  // True when a key (or a resize) is waiting; never blocks.
  virtual bool InputWaiting() = 0;
  // Waits for the next key or resize, blocking in the kernel.
  virtual InputEvent ReadInput() = 0;
  // As ReadInput, but the wait also ends, with nothing, once `fd` (-1: none) is readable or
  // timeoutMs (-1: no limit, 0: a look without waiting) have passed: the program has other work
  // to do meanwhile.
  virtual std::optional<InputEvent> WaitInput(int fd, int timeoutMs) = 0;
  // The mouse's part in the waits from now on (kOff at start); the terminal is told at the next
  // wait, so a mode set and taken back without a wait between sends nothing.
  virtual void SetPointerMode(PointerMode mode) = 0;

  virtual void Bell() = 0;
  // Milliseconds of a monotonic clock.
  virtual uint64_t NowMs() = 0;
  virtual void DelayMs(int ms) = 0;

  // Gives the terminal to another program: the normal screen, the terminal's own modes, the
  // cursor shown. Resume takes it back; the next Present draws everything again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;

  // The normal screen while the terminal is handed over, in code page 437 text: a line at the
  // cursor; a message centred in the viewer's columns on row `row`, yellow on black; the wait
  // for any key that answers it, which takes the message off again.
  virtual void WriteNormalLine(std::string_view text) = 0;
  virtual void ShowPause(int row, std::string_view text) = 0;
  virtual void WaitPauseKey() = 0;
};

}  // namespace quire
