// The row composer of a book: each line drawn straight from its stored bytes, as the book image
// holds them.
#pragma once

#include "viewer/row_composer.h"

namespace quire {

class BookDocument;

class BookRows final : public RowComposer {
 public:
  // The book must outlive the composer.
  explicit BookRows(BookDocument& book) : book_(book) {}

  void ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                  bool marked, TextColumns* shown) override;

 private:
  BookDocument& book_;
};

}  // namespace quire
