// The terminal as the rest of the program sees it: a screen of columns × rows cells that is
// presented as a whole, a keyboard that delivers PC key pairs, a millisecond clock, and the
// hand-over of the terminal to a child program. The terminfo backend and the in-memory terminal of
// the tests both implement it; nothing above the terminal layer knows which one it runs on.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "codec/key_events.h"
#include "codec/unicode.h"

namespace quire {

// One character cell of the PC text screen: a code page 437 byte and an attribute byte, the
// authority for everything that reads the screen, and what the terminal shows beyond code page
// 437. Every write of a code page 437 byte makes a cell of width 1 without a glyph.
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  // 1; 2 for the lead of a wide character, 0 for its right half (which repeats the lead's glyph).
  uint8_t width = 1;
  // The glyph's width is one that terminals disagree on (emoji, flags, joined sequences).
  bool uncertain = false;
  // 0: the glyph of ch; else a code point, or kClusterGlyph | an index into ScreenClusters.
  uint32_t glyph = 0;

  // The cell as one number, copied whole rather than member by member.
  constexpr uint64_t Bits() const {
    if (std::is_constant_evaluated()) return std::bit_cast<uint64_t>(*this);
    uint64_t bits = 0;
    std::memcpy(&bits, this, sizeof bits);
    return bits;
  }
  constexpr bool operator==(const ScreenCell& other) const { return Bits() == other.Bits(); }
  // A code page 437 cell alone, as every cell of a code page 437 book is.
  constexpr bool Plain() const { return width == 1 && !uncertain && glyph == 0; }
};
static_assert(sizeof(ScreenCell) == sizeof(uint64_t));

// The glyphs of several code points (e + U+0301, flags, ZWJ sequences) are numbered.
inline constexpr uint32_t kClusterGlyph = 0x80000000;

class ScreenClusters;

// The columns of a book's screen.
inline constexpr int kScreenColumns = 80;

// What the terminal is asked to show: the cells row by row (columns × rows), the cursor (1-based,
// absolute), how bit 7 of an attribute is meant, and the clusters its glyphs number.
struct ScreenImage {
  std::span<const ScreenCell> cells;
  std::shared_ptr<const ScreenClusters> clusters;
  int columns = kScreenColumns;
  int rows = 25;
  int cursorColumn = 1;
  int cursorRow = 1;
  bool cursorVisible = false;
  bool blink = false;  // false: bit 7 is a bright background; true: bit 7 blinks
  // Every cell is Plain(); false where that is not known.
  bool plain = false;
};

// What the mouse does while the program waits for input. kOff: nothing here, the mouse is the
// terminal's own. kWheelScrolls: the wheel arrives as Up and Down keys, the mouse's selection
// staying the terminal's; where the reader turned clicks on, clicks arrive too.
enum class PointerMode { kOff, kWheelScrolls };

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Text rows of the terminal, at least 24 and at most 255.
  virtual int Rows() const = 0;
  // False on a terminal without colours or when NO_COLOR is set: the display is monochrome.
  virtual bool HasColour() const = 0;
  // The columns of East Asian ambiguous characters, as the locale has them.
  virtual unicode::AmbiguousWidth Ambiguous() const = 0;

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
