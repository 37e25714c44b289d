// The page view: the view position (TopLine, HOffset), the marked block, the section in view, and
// the drawing of the document's lines into the text window (rows 2 to ScreenRows − 1), each row
// through the row composer of the document's kind. Where a long line takes several rows (a
// text's lines wrap), the position also names the row of TopLine at the top of the window, and
// the one-line moves move a row.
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

// One row of the document: a line and which of its rows, from 0.
struct RowPlace {
  LineNumber line = 1;
  int part = 0;
  auto operator<=>(const RowPlace&) const = default;
};

class PageView {
 public:
  PageView(ViewerContext& core, RowComposer& rows) : core_(core), rows_(rows) {}

  LineNumber TopLine() const { return topLine_; }
  int HOffset() const { return hOffset_; }
  const MarkedBlock& Block() const { return block_; }
  RowPlace Top() const { return {topLine_, topPart_}; }
  // False while every line takes one row.
  bool Wraps() const { return !rows_.OneRowPerLine(); }
  // The furthest HOffset from which Right moves on (-1: never).
  int LastOffsetForRight() const { return rows_.LastOffsetForRight(); }

  // The view's top line becomes topLine (its first row); nothing is drawn.
  void MoveTo(LineNumber topLine, BlockMove block);
  void MoveTo(RowPlace top, BlockMove block);
  // The row `rows` rows after or before a place; before the first row it stops there, and says
  // so in *clamped.
  RowPlace Later(RowPlace place, int rows);
  RowPlace Earlier(RowPlace place, int rows, bool* clamped = nullptr);
  // The document's last row; line 0 for a document without lines.
  RowPlace LastRow();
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
  // One row of a line, as the view shows it.
  void DrawRow(RowPlace place, int row);
  // The screen row that shows a place, or 0 when it is not in the window.
  int ScreenRowOf(RowPlace place);
  // Where character `index` of line L's text is shown as the view stands (RowComposer::SpotOf).
  std::optional<RowSpot> SpotOf(LineNumber line, size_t index) {
    return rows_.SpotOf(core_, line, index, hOffset_);
  }
  void RedrawPage();
  LineNumber WindowLastLine();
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
  // The "W" key: long lines wrapped or cut, where the composer can do both; the view goes to
  // the top line's first row and to no offset.
  void SwitchWrapping();

 private:
  bool Marked(LineNumber line) const;
  // The number of the section that holds TopLine; 0 without sections.
  int SectionIndex() const;
  RowPlace Next(RowPlace place);
  RowPlace Previous(RowPlace place);
  // LineDown and LineUp where a line may take several rows.
  void RowDown();
  void RowUp();

  ViewerContext& core_;
  RowComposer& rows_;
  LineNumber topLine_ = 1;
  int topPart_ = 0;
  int hOffset_ = 0;
  MarkedBlock block_;
};

}  // namespace quire
