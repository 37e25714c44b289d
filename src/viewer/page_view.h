// The page view: the view position (TopLine, HOffset), the marked block, the section in view, and
// the drawing of the document's lines into the text window (rows 2 to ScreenRows − 1), each row
// through the row composer of the document's kind.
#pragma once

#include "viewer/row_composer.h"

namespace quire {

class ViewerContext;

// The marked block: lines BlockFirst to BlockLast while BlockOn. While it follows the view, it
// runs from BlockAnchor (the window's last line when marking began) to the window's last line.
struct MarkedBlock {
  bool BlockOn = false;
  bool BlockFollows = false;
  LineNumber BlockAnchor = 0;
  LineNumber BlockFirst = 0;
  LineNumber BlockLast = 0;
};

// Whether the block follows a move of the view, as it does after a movement key, or stays.
enum class BlockMove { kFollows, kStays };

class PageView {
 public:
  PageView(ViewerContext& core, RowComposer& rows) : core_(core), rows_(rows) {}

  LineNumber TopLine() const { return topLine_; }
  int HOffset() const { return hOffset_; }
  const MarkedBlock& Block() const { return block_; }

  // The view's top line becomes topLine; nothing is drawn.
  void MoveTo(LineNumber topLine, BlockMove block);
  // The view's horizontal offset becomes hOffset; nothing is drawn.
  void ShiftTo(int hOffset);
  // The block as given; nothing is drawn.
  void SetBlock(const MarkedBlock& block) { block_ = block; }
  // The block stays where it is from now on.
  void StopFollowing() { block_.BlockFollows = false; }

  // Draws line L across columns 1 to 80 of the row, as the view shows it.
  void DrawLine(LineNumber line, int row);
  // The same with the given options in place of the view's.
  void DrawLine(LineNumber line, int row, const LineOptions& options);
  // As the view shows it, and `shown` receives the columns of the line's characters.
  void DrawLine(LineNumber line, int row, TextColumns& shown);
  void RedrawPage();
  LineNumber WindowLastLine() const;
  // The first and the last line of the section that holds TopLine, and its number. Lines before
  // the first section count with section 1; a document without sections is one range, number 0.
  LineNumber SectionStart() const;
  LineNumber SectionEnd() const;
  int CurrentSection() const;
  void FollowBlock();
  void ScrollWindow(bool down);
  void LineDown();
  void LineUp();
  void SwitchMarking();  // the "B" key: marking on or off

 private:
  bool Marked(LineNumber line) const;
  // The number of the section that holds TopLine; 0 without sections.
  int SectionIndex() const;

  ViewerContext& core_;
  RowComposer& rows_;
  LineNumber topLine_ = 1;
  int hOffset_ = 0;
  MarkedBlock block_;
};

}  // namespace quire
