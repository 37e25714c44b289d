// The page view: the view position, the marked block, the section in view, and the lines drawn
// into the text window through the document's row composer.
#include "viewer/page_view.h"

#include <algorithm>

#include "viewer/viewer_context.h"

namespace quire {

bool PageView::Marked(LineNumber line) const {
  return block_.BlockOn && block_.BlockFirst <= line && line <= block_.BlockLast;
}

void PageView::MoveTo(LineNumber topLine, BlockMove block) {
  MoveTo(RowPlace{topLine, 0}, block);
}

// The scroll methods count on the position being stored before FollowBlock runs, since the block's
// moving end is worked out from the new top.
void PageView::MoveTo(RowPlace top, BlockMove block) {
  topLine_ = top.line;
  topPart_ = top.part;
  if (block == BlockMove::kFollows) FollowBlock();
}

// Doesn't stop at the document's end: past the last line it goes on with line numbers that don't
// exist, one row each.
RowPlace PageView::Next(RowPlace place) {
  if (rows_.OneRowPerLine() || place.part + 1 >= rows_.RowCount(core_, place.line))
    return {place.line + 1, 0};
  return {place.line, place.part + 1};
}

RowPlace PageView::Previous(RowPlace place) {
  if (place.part > 0) return {place.line, place.part - 1};
  if (place.line <= 1) return {1, 0};
  const LineNumber line = place.line - 1;
  return {line, rows_.OneRowPerLine() ? 0 : rows_.RowCount(core_, line) - 1};
}

RowPlace PageView::Later(RowPlace place, int rows) {
  if (rows_.OneRowPerLine()) return {place.line + rows, 0};
  while (rows > 0) {
    const int left = rows_.RowCount(core_, place.line) - place.part;
    if (rows < left) return {place.line, place.part + rows};
    rows -= left;
    place = {place.line + 1, 0};
  }
  return place;
}

RowPlace PageView::Earlier(RowPlace place, int rows, bool* clamped) {
  // Set only when rows are still left over at the first row; landing exactly on {1, 0} doesn't
  // count as clamped.
  if (clamped != nullptr) *clamped = false;
  while (rows > 0) {
    if (place.part >= rows) return {place.line, place.part - rows};
    if (place.line <= 1) {
      if (clamped != nullptr) *clamped = true;
      return {1, 0};
    }
    rows -= place.part + 1;
    place = {place.line - 1, rows_.OneRowPerLine() ? 0 : rows_.RowCount(core_, place.line - 1) - 1};
  }
  return place;
}

RowPlace PageView::LastRow() {
  const LineNumber lines = core_.document.LineCount();
  // {0, 0} sorts before every real place, so RowDown's end test holds at once for an empty
  // document.
  if (lines < 1) return {0, 0};
  return {lines, rows_.OneRowPerLine() ? 0 : rows_.RowCount(core_, lines) - 1};
}

void PageView::ShiftTo(int hOffset) {
  hOffset_ = hOffset;
}

void PageView::DrawLine(LineNumber line, int row) {
  rows_.ComposeRow(core_, line, row, {.hOffset = hOffset_}, Marked(line), nullptr);
}

void PageView::DrawLine(LineNumber line, int row, const LineOptions& options) {
  rows_.ComposeRow(core_, line, row, options, Marked(line), nullptr);
}

void PageView::DrawLine(LineNumber line, int row, TextColumns& shown) {
  // The composer expects the columns zeroed, so entries from an earlier line can't remain.
  shown.fill(0);
  rows_.ComposeRow(core_, line, row, {.hOffset = hOffset_}, Marked(line), &shown);
}

void PageView::DrawRow(RowPlace place, int row) {
  rows_.ComposeRow(core_, place.line, row, {.hOffset = hOffset_, .part = place.part},
                   Marked(place.line), nullptr);
}

int PageView::ScreenRowOf(RowPlace place) {
  RowPlace at = Top();
  for (int row = 2; row <= core_.ScreenRows() - 1; ++row, at = Next(at)) {
    if (at == place) return row;
    // Places only grow down the window, so once past the line the place can't turn up.
    if (at.line > place.line) break;
  }
  return 0;
}

void PageView::RedrawPage() {
  if (rows_.OneRowPerLine()) {
    for (int row = 2; row <= core_.ScreenRows() - 1; ++row)
      DrawLine(topLine_ + row - 2, row);
    return;
  }
  // A narrower window since the view was placed may have fewer rows for the top line.
  topPart_ = std::min(topPart_, rows_.RowCount(core_, topLine_) - 1);
  RowPlace place = Top();
  for (int row = 2; row <= core_.ScreenRows() - 1; ++row, place = Next(place))
    DrawRow(place, row);
}

LineNumber PageView::WindowLastLine() {
  const LineNumber last = rows_.OneRowPerLine() ? topLine_ + core_.ScreenRows() - 3
                                                : Later(Top(), core_.ScreenRows() - 3).line;
  return std::min<LineNumber>(last, core_.document.LineCount());
}

int PageView::SectionIndex() const {
  const Document& document = core_.document;
  const int n = document.StartCount();
  if (n == 0) return 0;
  int i = 1;
  if (topLine_ >= document.SectionStarts(1)) {
    while (i < n && document.SectionStarts(i + 1) <= topLine_)
      ++i;
  }
  return i;
}

LineNumber PageView::SectionStart() const {
  const int i = SectionIndex();
  return i == 0 ? 1 : core_.document.SectionStarts(i);
}

LineNumber PageView::SectionEnd() const {
  const Document& document = core_.document;
  const int i = SectionIndex();
  if (i == 0 || i == document.StartCount()) return document.LineCount();
  return document.SectionStarts(i + 1) - 1;
}

int PageView::CurrentSection() const {
  return SectionIndex();
}

void PageView::FollowBlock() {
  if (!block_.BlockOn || !block_.BlockFollows) return;
  LineNumber last = WindowLastLine();
  // The anchor may lie on either side of the window's last line: anchor 40 gives 32 to 40 when the
  // last line is 32, and 40 to 50 when it is 50.
  block_.BlockFirst = std::min(block_.BlockAnchor, last);
  block_.BlockLast = std::max(block_.BlockAnchor, last);
}

// `down` is the way the text moves, so moving the view up passes true. The console window is
// narrowed to the text rows to keep the title and command rows in place, then set back to the full
// screen.
void PageView::ScrollWindow(bool down) {
  Console& console = core_.screen.console;
  core_.UseNormalColour();
  console.SetConsoleWindow(1, 2, console.ScreenColumns(), core_.ScreenRows() - 1);
  if (down) {
    console.InsertConsoleLine();
  } else {
    console.DeleteConsoleLine();
  }
  console.SetConsoleWindow(1, 1, console.ScreenColumns(), core_.ScreenRows());
}

// One line down. When the block runs from the window's last line down to its anchor, the line
// that leaves the block is drawn again, so that no line stays shown as marked outside it.
void PageView::LineDown() {
  if (!rows_.OneRowPerLine()) {
    RowDown();
    return;
  }
  if (topLine_ + core_.ScreenRows() - 3 >= core_.document.LineCount()) return;
  // Must be taken before topLine_ changes, as it names the line that may leave the block.
  LineNumber oldLast = WindowLastLine();
  ScrollWindow(false);
  ++topLine_;
  FollowBlock();
  DrawLine(topLine_ + core_.ScreenRows() - 3, core_.ScreenRows() - 1);
  if (block_.BlockOn && block_.BlockFollows && block_.BlockAnchor > oldLast)
    DrawLine(oldLast, core_.ScreenRows() - 2);
}

void PageView::LineUp() {
  if (!rows_.OneRowPerLine()) {
    RowUp();
    return;
  }
  if (topLine_ <= 1) return;
  ScrollWindow(true);
  --topLine_;
  FollowBlock();
  // Moving the end of the block can change the marking of lines already on screen, so drawing the
  // new top row alone wouldn't do.
  if (block_.BlockFollows) {
    RedrawPage();
  } else {
    DrawLine(topLine_, 2);
  }
}

// A marked block that follows the view is drawn again whole: its rows may have left it.
void PageView::RowDown() {
  const int window = core_.ScreenRows() - 2;
  if (Later(Top(), window - 1) >= LastRow()) return;
  ScrollWindow(false);
  MoveTo(Next(Top()), BlockMove::kFollows);
  if (block_.BlockOn && block_.BlockFollows) {
    RedrawPage();
  } else {
    DrawRow(Later(Top(), window - 1), core_.ScreenRows() - 1);
  }
}

void PageView::RowUp() {
  if (Top() == RowPlace{1, 0}) return;
  ScrollWindow(true);
  MoveTo(Previous(Top()), BlockMove::kFollows);
  if (block_.BlockFollows) {
    RedrawPage();
  } else {
    DrawRow(Top(), 2);
  }
}

void PageView::SwitchMarking() {
  if (block_.BlockOn) {
    block_.BlockOn = false;
  } else {
    block_.BlockOn = true;
    block_.BlockFollows = true;
    // Marking begins with a single line, the last in view, and grows from there as the view moves.
    block_.BlockAnchor = block_.BlockFirst = block_.BlockLast = WindowLastLine();
  }
  RedrawPage();
}

void PageView::SwitchWrapping() {
  if (!rows_.SwitchWrapping()) return;
  // The old row number and offset belong to the other layout, so both are reset before FollowBlock
  // measures the window again.
  topPart_ = 0;
  hOffset_ = 0;
  FollowBlock();
  RedrawPage();
}

}  // namespace quire
