// The row composer of a book: each line drawn straight from its stored bytes, as the book image
// holds them.
#pragma once

#include "terminal/terminal.h"
#include "viewer/row_composer.h"

namespace quire {

class BookDocument;

class BookRows final : public RowComposer {
 public:
  // The book must outlive the composer.
  explicit BookRows(BookDocument& book) : book_(book) {}

  void ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                  bool marked, TextColumns* shown) override;
  bool OneRowPerLine() const override { return true; }
  int RowCount(ViewerContext&, LineNumber) override { return 1; }
  int ScreenColumns() const override { return kScreenColumns; }
  int LastOffsetForRight() const override { return kLastOffsetForRight; }
  bool SwitchWrapping() override { return false; }
  std::optional<RowSpot> SpotOf(ViewerContext&, LineNumber, size_t, int) override {
    return std::nullopt;
  }

  // Right moves the view up to offset 186, eight columns at a time up to 193.
  static constexpr int kLastOffsetForRight = 185;

 private:
  BookDocument& book_;
};

}  // namespace quire
