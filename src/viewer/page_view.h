// The page view: the view position (TopLine, HOffset), the marked block, and the drawing of book
// lines into the text window (rows 2 to ScreenRows − 1) straight from their stored bytes.
#pragma once

#include <array>
#include <cstdint>

#include "book/text_decoder.h"

namespace quire {

// Where a drawn line shows each character of its decoded text without attribute codes
// (LineText(line, false)): entry i is the screen column (1 to 80) that shows character i, or 0
// where that character is not shown (a hidden prefix, a page-break mark, left of the window or
// beyond column 80, under the "«" or "»" mark).
using TextColumns = std::array<uint8_t, kMaxLineText>;

class ViewerCore;

class PageView {
 public:
  explicit PageView(ViewerCore& core) : core_(core) {}

  // View position.
  uint16_t TopLine = 1;
  uint8_t HOffset = 0;
  // Marked block.
  bool BlockOn = false;
  bool BlockFollows = false;
  uint16_t BlockAnchor = 0;
  uint16_t BlockFirst = 0;
  uint16_t BlockLast = 0;
  // True only while the section menu draws its backdrop lines.
  bool BackdropDrawing = false;

  // Draws line L across columns 1 to 80 of the row.
  void DrawLine(uint16_t line, int row);
  // The same, and `shown` receives the columns of the line's characters.
  void DrawLine(uint16_t line, int row, TextColumns& shown);
  void RedrawPage();
  uint16_t WindowLastLine() const;
  void FollowBlock();
  void ScrollWindow(bool down);
  void LineDown();
  void LineUp();
  void SwitchMarking();  // the "B" key: marking on or off

 private:
  ViewerCore& core_;
};

}  // namespace quire
