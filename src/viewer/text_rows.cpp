// The text document's row composer. A row is composed in cells as wide as the screen and then
// copied onto its screen row; emphasis takes the scheme's colours, a marked line the marking
// colour throughout.
#include "viewer/text_rows.h"

#include <vector>

#include "document/text_document.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr uint8_t kRightMark = 0xAF;  // "»": the line goes on beyond the window
constexpr uint8_t kLeftMark = 0xAE;   // "«": the view is shifted to the right

uint8_t ColourOf(TextEmphasis emphasis, const ColourScheme& scheme) {
  switch (emphasis) {
    case TextEmphasis::Bold:
      return scheme.BoldColour;
    case TextEmphasis::Italic:
      return scheme.ItalicColour;
    case TextEmphasis::Underline:
      return scheme.UnderlineColour;
    case TextEmphasis::None:
      break;
  }
  return scheme.TextColour;
}

}  // namespace

int TextRows::ScreenColumns() const {
  return kTerminalColumns;
}

bool TextRows::SwitchWrapping() {
  wrap_ = !wrap_;
  return true;
}

int TextRows::RowCount(ViewerContext& core, LineNumber line) {
  if (line < 1 || line > core.document.LineCount()) return 1;
  return document_.Lines().RowCount(line, core.ScreenColumns());
}

void TextRows::ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                          bool marked, TextColumns*) {
  Console& console = core.screen.console;
  if (row < 1 || row > console.ScreenRows()) return;
  const int width = console.ScreenColumns();
  const ColourScheme& scheme = core.Scheme();
  const uint8_t plain = marked ? core.MarkColour() : scheme.TextColour;
  std::vector<ScreenCell> cells(static_cast<size_t>(width), ScreenCell{' ', plain});
  if (line >= 1) core.KnowLinesTo(line);
  if (line >= 1 && line <= core.document.LineCount()) {
    TextLines& lines = document_.Lines();
    const TextRow shown = wrap_ ? lines.WrappedRow(line, options.part, width)
                                : lines.CutRow(line, options.hOffset, width);
    for (size_t i = 0; i < shown.cells.glyphs.size() && i < cells.size(); ++i) {
      cells[i] = {static_cast<uint8_t>(shown.cells.glyphs[i]),
                  marked ? plain : ColourOf(shown.cells.emphasis[i], scheme)};
    }
    if (!wrap_ && shown.more) cells.back().ch = kRightMark;
    if (!wrap_ && options.hOffset > 0) cells.front().ch = kLeftMark;
  }
  console.PutCells(1, row, cells);
}

std::optional<RowSpot> TextRows::SpotOf(ViewerContext& core, LineNumber line, size_t index,
                                        int hOffset) {
  const int width = core.ScreenColumns();
  const TextSpot spot = document_.Lines().SpotOf(line, index, width, wrap_);
  if (wrap_) return RowSpot{spot.part, spot.column + 1};
  const int column = spot.column - hOffset;
  if (column < 0 || column >= width) return std::nullopt;
  return RowSpot{0, column + 1};
}

}  // namespace quire
