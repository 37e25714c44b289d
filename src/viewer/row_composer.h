// The row composer: draws one line of the document, or one of the rows a long line wraps into,
// into one row of the text window. Each kind of document has its own (book_rows.h for a book,
// whose lines take one row each, on the book's 80 columns); the page view draws every row
// through the one its viewer was made with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "document/document.h"

namespace quire {

class ViewerContext;

// Where a drawn line shows each character of its decoded text without attribute codes
// (LineText(line, false)): entry i is the screen column (1 to 80) that shows character i, or 0
// where that character is not shown (a hidden prefix, a page-break mark, left of the window or
// beyond column 80, under the "«" or "»" mark).
using TextColumns = std::array<uint8_t, kMaxLineText>;

// Where a character of a line is shown: which of the line's rows (from 0), and the screen column.
struct RowSpot {
  int part = 0;
  int column = 0;
};

// How a line is drawn when not as the view shows it.
struct LineOptions {
  int hOffset = 0;        // the horizontal offset, in place of HOffset
  bool backdrop = false;  // the backdrop lines stored after the document's last line are drawn too
  int part = 0;           // which of the line's rows, from 0
};

class RowComposer {
 public:
  // Draws line L across columns 1 to 80 of the screen row, in the colours of the core (in the
  // marking colour when marked); a row outside the screen is left alone. With `shown`, which
  // the caller has filled with 0, the columns of the line's characters are noted there too.
  virtual void ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                          bool marked, TextColumns* shown) = 0;
  // True when every line takes one row; else RowCount tells how many line L takes (1 past the
  // document's lines).
  virtual bool OneRowPerLine() const = 0;
  virtual int RowCount(ViewerContext& core, LineNumber line) = 0;
  // The screen's columns: a book's 80, or kTerminalColumns for a screen that spans the terminal.
  virtual int ScreenColumns() const = 0;
  // The furthest HOffset from which Right still moves one column on (-1: the view never shifts).
  virtual int LastOffsetForRight() const = 0;
  // Long lines wrapped where they were cut, or cut where they were wrapped; false for a
  // composer that knows one way only.
  virtual bool SwitchWrapping() = 0;
  // Where character `index` of line L's text (its characters as drawn) is shown with the view
  // shifted by hOffset; nothing where it is not shown, and for a composer whose find marks its
  // matches through the columns that ComposeRow gives.
  virtual std::optional<RowSpot> SpotOf(ViewerContext& core, LineNumber line, size_t index,
                                        int hOffset) = 0;

 protected:
  ~RowComposer() = default;
};

}  // namespace quire
