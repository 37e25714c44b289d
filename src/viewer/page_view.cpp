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
  topLine_ = topLine;
  if (block == BlockMove::kFollows) FollowBlock();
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
  shown.fill(0);
  rows_.ComposeRow(core_, line, row, {.hOffset = hOffset_}, Marked(line), &shown);
}

void PageView::RedrawPage() {
  for (int row = 2; row <= core_.ScreenRows() - 1; ++row)
    DrawLine(topLine_ + row - 2, row);
}

LineNumber PageView::WindowLastLine() const {
  int last = topLine_ + core_.ScreenRows() - 3;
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
  block_.BlockFirst = std::min(block_.BlockAnchor, last);
  block_.BlockLast = std::max(block_.BlockAnchor, last);
}

void PageView::ScrollWindow(bool down) {
  Console& console = core_.screen.console;
  core_.UseNormalColour();
  console.SetConsoleWindow(1, 2, kScreenColumns, core_.ScreenRows() - 1);
  if (down) {
    console.InsertConsoleLine();
  } else {
    console.DeleteConsoleLine();
  }
  console.SetConsoleWindow(1, 1, kScreenColumns, core_.ScreenRows());
}

// One line down. When the block runs from the window's last line down to its anchor, the line
// that leaves the block is drawn again, so that no line stays shown as marked outside it.
void PageView::LineDown() {
  if (topLine_ + core_.ScreenRows() - 3 >= core_.document.LineCount()) return;
  LineNumber oldLast = WindowLastLine();
  ScrollWindow(false);
  ++topLine_;
  FollowBlock();
  DrawLine(topLine_ + core_.ScreenRows() - 3, core_.ScreenRows() - 1);
  if (block_.BlockOn && block_.BlockFollows && block_.BlockAnchor > oldLast)
    DrawLine(oldLast, core_.ScreenRows() - 2);
}

void PageView::LineUp() {
  if (topLine_ <= 1) return;
  ScrollWindow(true);
  --topLine_;
  FollowBlock();
  if (block_.BlockFollows) {
    RedrawPage();
  } else {
    DrawLine(topLine_, 2);
  }
}

void PageView::SwitchMarking() {
  if (block_.BlockOn) {
    block_.BlockOn = false;
  } else {
    block_.BlockOn = true;
    block_.BlockFollows = true;
    block_.BlockAnchor = block_.BlockFirst = block_.BlockLast = WindowLastLine();
  }
  RedrawPage();
}

}  // namespace quire
