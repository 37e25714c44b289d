// The row composer of a text document: its lines as text_lines.h shows them, on a screen that
// spans the terminal. Long lines wrap at the window's width (a line's further rows are rows of
// their own, without a number), or are cut at its edge with the book's marks, "»" where the line
// goes on and "«" while the view is shifted, and the view shifts sideways as far as the lines go.
#pragma once

#include "viewer/row_composer.h"

namespace quire {

class TextDocument;

class TextRows final : public RowComposer {
 public:
  // The document must outlive the composer.
  TextRows(TextDocument& document, bool wrap) : document_(document), wrap_(wrap) {}

  void ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                  bool marked, TextColumns* shown) override;
  bool OneRowPerLine() const override { return !wrap_; }
  int RowCount(ViewerContext& core, LineNumber line) override;
  int ScreenColumns() const override;
  int LastOffsetForRight() const override { return wrap_ ? -1 : kLastOffset; }
  bool SwitchWrapping() override;
  std::optional<RowSpot> SpotOf(ViewerContext& core, LineNumber line, size_t index,
                                int hOffset) override;

  bool Wraps() const { return wrap_; }

  // As far as the view shifts: far enough for any line a reader scrolls along.
  static constexpr int kLastOffset = 1 << 20;

 private:
  TextDocument& document_;
  bool wrap_;
};

}  // namespace quire
