// Direct screen output: attribute bytes, text and attributes written straight into the cells at
// a column and row without moving the cursor, rectangles, frames, centred text, UTF-8 text, and
// the display probes. Every write is clipped at the screen's edges; a run of code page 437 text
// that passes the last column goes on at column 1 of the next row, as on the PC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace quire {

constexpr uint8_t MakeAttribute(int fore, int back) {
  return static_cast<uint8_t>((back * 16 + fore) & 0xFF);
}

// count copies of ch; 0 gives "", a count above 80 gives a single character.
std::string RowOfChar(int count, uint8_t ch);
// count copies of ch, count 0 to 255.
std::string StringOfChar(uint8_t ch, int count);

// The six characters of a frame style: corners, then horizontal and vertical.
struct FrameChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};
FrameChars FrameStyle(int style);

// What the display shows: colours, or one colour only (a terminal without colours, NO_COLOR).
enum class Display { kColour, kMono };

class ScreenOutput {
 public:
  explicit ScreenOutput(Console& console) : console_(console) {}

  // The display probe: colour unless the terminal has no colours.
  int CurrentVideoMode() const { return console_.VideoMode(); }
  Display DetectDisplay() const;
  bool IsColourDisplay() const { return DetectDisplay() == Display::kColour; }

  // Bit 7 of the attribute as bright background, or back to blink; a monochrome display keeps
  // whatever it has.
  void EnableBrightBackground();
  void EnableBlink();

  void PutText(int column, int row, uint8_t attribute, std::string_view text);
  void PutChars(int column, int row, std::string_view text);
  void PaintCells(int column, int row, uint8_t attribute, int count);
  void PaintRect(int x1, int y1, int x2, int y2, int fore, int back);
  void FillRect(int x1, int y1, int x2, int y2, int fore, int back, uint8_t character);
  void ClearRect(int x1, int y1, int x2, int y2, int fore, int back);
  void DrawFrame(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void FramedPanel(int x1, int y1, int x2, int y2, int fore, int back, int style);
  void PutColoured(int column, int row, int fore, int back, std::string_view text);
  void PutCentred(int x1, int x2, int row, int fore, int back, std::string_view text);

  // UTF-8 text along one row, cluster by cluster (composed to NFC), in at most maxColumns
  // columns and none past the screen's last: a wide character that does not fit leaves a blank
  // in the column left. A byte that is not UTF-8 shows its code page 437 glyph. Each cell's
  // byte is the character's code page 437 form, or '?' where it has none. Returns the columns
  // written (cells outside the screen counted but left out).
  int PutUtf8(int column, int row, std::string_view text, uint8_t attribute, int maxColumns);
  // UTF-8 text centred between x1 and x2 by its columns, as PutCentred centres its bytes.
  void PutCentredUtf8(int x1, int x2, int row, uint8_t attribute, std::string_view text);
  // A new attribute for the cell, its character kept; both halves of a wide character.
  void Recolour(int column, int row, uint8_t attribute);

  // A cluster's cells: the lead and, for a wide character, its right half.
  struct ClusterCells {
    ScreenCell lead, half;
    int width = 1;
  };
  // The cells of one NFC-composed cluster, as PutUtf8 writes them.
  ClusterCells CellsOf(std::string_view cluster, uint8_t attribute);

  Console& console() { return console_; }

 private:
  Console& console_;
};

}  // namespace quire
