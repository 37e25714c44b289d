// The row composer: draws one line of the document into one row of the text window. Each kind of
// document has its own (book_rows.h for a book); the page view draws every row through the one
// its viewer was made with.
#pragma once

#include <array>
#include <cstdint>

#include "document/document.h"

namespace quire {

class ViewerContext;

// Where a drawn line shows each character of its decoded text without attribute codes
// (LineText(line, false)): entry i is the screen column (1 to 80) that shows character i, or 0
// where that character is not shown (a hidden prefix, a page-break mark, left of the window or
// beyond column 80, under the "«" or "»" mark).
using TextColumns = std::array<uint8_t, kMaxLineText>;

// How a line is drawn when not as the view shows it.
struct LineOptions {
  int hOffset = 0;        // the horizontal offset, in place of HOffset
  bool backdrop = false;  // the backdrop lines stored after the document's last line are drawn too
};

class RowComposer {
 public:
  // Draws line L across columns 1 to 80 of the screen row, in the colours of the core (in the
  // marking colour when marked); a row outside the screen is left alone. With `shown`, which
  // the caller has filled with 0, the columns of the line's characters are noted there too.
  virtual void ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                          bool marked, TextColumns* shown) = 0;

 protected:
  ~RowComposer() = default;
};

}  // namespace quire
