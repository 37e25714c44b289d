// The page view: the view position (TopLine, HOffset), the marked block, the section in view, and
// the drawing of book lines into the text window (rows 2 to ScreenRows − 1) straight from their
// stored bytes.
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

class ViewerContext;

// The marked block: lines BlockFirst to BlockLast while BlockOn. While it follows the view, it
// runs from BlockAnchor (the window's last line when marking began) to the window's last line.
struct MarkedBlock {
  bool BlockOn = false;
  bool BlockFollows = false;
  uint16_t BlockAnchor = 0;
  uint16_t BlockFirst = 0;
  uint16_t BlockLast = 0;
};

// How DrawLine draws a line when not as the view shows it.
struct LineOptions {
  uint8_t hOffset = 0;    // the horizontal offset, in place of HOffset
  bool backdrop = false;  // the backdrop lines stored after the book's last line are drawn too
};

// Whether the block follows a move of the view, as it does after a movement key, or stays.
enum class BlockMove { kFollows, kStays };

class PageView {
 public:
  explicit PageView(ViewerContext& core) : core_(core) {}

  uint16_t TopLine() const { return topLine_; }
  uint8_t HOffset() const { return hOffset_; }
  const MarkedBlock& Block() const { return block_; }

  // The view's top line becomes topLine; nothing is drawn.
  void MoveTo(uint16_t topLine, BlockMove block);
  // The view's horizontal offset becomes hOffset; nothing is drawn.
  void ShiftTo(uint8_t hOffset);
  // The block as given; nothing is drawn.
  void SetBlock(const MarkedBlock& block) { block_ = block; }
  // The block stays where it is from now on.
  void StopFollowing() { block_.BlockFollows = false; }

  // Draws line L across columns 1 to 80 of the row, as the view shows it.
  void DrawLine(uint16_t line, int row);
  // The same with the given options in place of the view's.
  void DrawLine(uint16_t line, int row, const LineOptions& options);
  // As the view shows it, and `shown` receives the columns of the line's characters.
  void DrawLine(uint16_t line, int row, TextColumns& shown);
  void RedrawPage();
  uint16_t WindowLastLine() const;
  // The first and the last line of the section that holds TopLine, and its number. Lines before
  // the first section count with section 1; a book without sections is one range, number 0.
  uint16_t SectionStart() const;
  uint16_t SectionEnd() const;
  uint16_t CurrentSection() const;
  void FollowBlock();
  void ScrollWindow(bool down);
  void LineDown();
  void LineUp();
  void SwitchMarking();  // the "B" key: marking on or off

 private:
  bool Marked(uint16_t line) const;
  // The number of the section that holds TopLine; 0 without sections.
  int SectionIndex() const;

  ViewerContext& core_;
  uint16_t topLine_ = 1;
  uint8_t hOffset_ = 0;
  MarkedBlock block_;
};

}  // namespace quire
