// The page view: the view position (TopLine, HOffset), the marked block, and the drawing of book
// lines into the text window (rows 2 to ScreenRows − 1) straight from their stored bytes.
#pragma once

#include <cstdint>

namespace quire {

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

  void DrawLine(uint16_t line, int row);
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
