// The book's row composer. A line is composed in a row of 80 cells and then copied onto its screen
// row, so nothing a book holds can reach past column 80 or outside the screen. Columns are counted
// in int, wide enough for any line. When asked, the row also notes for each cell which character
// of the decoded line it shows, in the same pass that draws it, so that a find marks its match
// exactly where the line is drawn.
#include "viewer/book_rows.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "codec/unicode.h"

#include "document/book_document.h"
#include "viewer/viewer_context.h"

namespace quire {
namespace {

constexpr uint8_t kRightMark = 0xAF;  // "»": the line goes on beyond column 80
constexpr uint8_t kLeftMark = 0xAE;   // "«": the view is shifted to the right
constexpr int kNoText = -1;           // a cell that shows no character of the decoded line

// One screen row being composed; cells outside columns 1 to 80 are dropped. A row that follows
// the text (kFollow) also notes for each cell which character of the decoded line (LineText
// without codes) it shows; a plain redraw does not follow it and pays nothing for it.
template <bool kFollow>
class RowCells {
 public:
  explicit RowCells(uint8_t attribute) {
    cells_.fill(ScreenCell{' ', attribute});
    if constexpr (kFollow) shows_.fill(kNoText);
  }
  void Put(int col, uint8_t ch, uint8_t attribute, int text = kNoText) {
    if (col < 1 || col > kScreenColumns) return;
    // A mark over the right half of a wide character leaves a blank for its lead.
    if (col > 1 && cells_[col - 1].width == 0)
      cells_[col - 2] = ScreenCell{' ', cells_[col - 2].attr};
    cells_[col - 1] = ScreenCell{ch, attribute};
    if constexpr (kFollow) shows_[col - 1] = text;
  }
  // count cells from col on, showing the characters firstText, firstText + 1, ... in turn.
  void Repeat(int col, int count, uint8_t ch, uint8_t attribute, int firstText = kNoText) {
    const int first = std::max(col, 1);
    const int last = std::min(col + count - 1, kScreenColumns);
    for (int c = first; c <= last; ++c)
      cells_[c - 1] = ScreenCell{ch, attribute};
    if constexpr (kFollow) {
      for (int c = first; c <= last; ++c)
        shows_[c - 1] = firstText == kNoText ? kNoText : firstText + c - col;
    }
  }
  // A cluster of a UTF-8 line: its lead and, for a wide one, its right half.
  void PutCluster(int col, const ScreenOutput::ClusterCells& cells, int text) {
    Put(col, cells.lead.ch, cells.lead.attr, text);
    if (col < 1 || col > kScreenColumns) return;
    cells_[col - 1] = cells.lead;
    if (cells.width == 2 && col + 1 <= kScreenColumns) {
      cells_[col] = cells.half;
      if constexpr (kFollow) shows_[col] = kNoText;
    }
  }
  void CopyTo(Console& console, int row) const { console.PutCells(1, row, cells_); }
  // Sets the column of every character a cell shows; the other entries are left as they are.
  void ColumnsInto(TextColumns& columns) const requires kFollow {
    for (int col = 1; col <= kScreenColumns; ++col) {
      const int text = shows_[col - 1];
      if (text >= 0 && text < static_cast<int>(columns.size()))
        columns[static_cast<size_t>(text)] = static_cast<uint8_t>(col);
    }
  }

 private:
  std::array<ScreenCell, kScreenColumns> cells_;
  // The text index of each cell; no room at all when the text is not followed.
  std::array<int, kFollow ? kScreenColumns : 0> shows_;
};

enum class Item { Tab, Fragment, AttributeCode, PageBreak, Character };

// Draws one stored line into a row: prefixes, margin, the part left of the window skipped, then
// the items up to column 80 with their colours and the two edge marks. In a UTF-8 book a character
// item is a whole grapheme cluster, counted in the columns it takes. While it follows the text,
// text_ counts the characters of the decoded line (without codes) that the items read so far
// give.
template <bool kFollow>
class LineDrawer {
 public:
  LineDrawer(ViewerContext& core, BookDocument& book, uint16_t line, bool marked, int hOffset)
      : core_(core),
        decoder_(book.Decoder()),
        hOffset_(hOffset),
        colours_(core.Scheme()),
        marked_(marked),
        colour_(marked ? core.MarkColour() : core.Scheme().TextColour),
        row_(colour_),
        pageBreak_(book.Image().PageBreakChar()),
        ambiguous_(core.screen.console.Ambiguous()) {
    pos_ = decoder_.LineStart(line);
    block_ = decoder_.CurrentBlock();
    head_ = decoder_.ReadLineHead(pos_);
    picture_ = head_.kind == LineKind::Picture;
    fragments_ = !picture_ && book.Image().Compressed() && !head_.literal;
    indent_ = picture_ ? 0 : book.Image().Margin();
    utf8_ = !picture_ && book.Image().IsUtf8();
    pos_ += head_.markers;
    for (size_t end = pos_ + head_.prefix; pos_ < end; ++pos_)
      TakeText(Chars(At(pos_)));
  }

  const RowCells<kFollow>& Draw() {
    if (hOffset_ == 0) {
      col_ = indent_ + 1;
    } else if (!SkipLeftPart()) {
      col_ = 1;
      FinishRow();
      return row_;
    }
    if (!picture_) row_.Repeat(1, static_cast<int>(core_.MarginText().size()), ' ', colour_);
    DrawItems();
    FinishRow();
    return row_;
  }

  // The columns of the line's characters, after Draw. The decoder reads a literal marker before
  // a picture marker as text, so the characters of such a line are not the runs drawn here.
  void ColumnsInto(TextColumns& columns) const requires kFollow {
    if (!(picture_ && head_.literal)) row_.ColumnsInto(columns);
  }

 private:
  uint8_t At(size_t pos) const { return pos < block_.size() ? block_[pos] : code::kLineEnd; }
  bool AtLineEnd(size_t pos) const { return At(pos) == code::kLineEnd; }

  // The index of the next character of the decoded line, which is then moved on by n;
  // kNoText when the text is not followed.
  int TakeText(int n) {
    if constexpr (kFollow) {
      const int first = text_;
      text_ += n;
      return first;
    } else {
      return kNoText;
    }
  }

  Item Classify(uint8_t b) const {
    if (b == code::kTab) return Item::Tab;
    if (fragments_ && IsFragmentCode(b)) return Item::Fragment;
    if (IsAttributeCode(b)) return Item::AttributeCode;
    if (b == pageBreak_) return Item::PageBreak;
    return Item::Character;
  }

  // Columns the item takes on screen.
  int Width(uint8_t b) const {
    switch (Classify(b)) {
      case Item::Tab:
        return 8;
      case Item::Fragment:
        return static_cast<int>(FragmentText(b).size());
      case Item::AttributeCode:
      case Item::PageBreak:
        return 0;
      case Item::Character:
        break;
    }
    return 1;
  }

  // Characters the item gives in the decoded line without codes: as many as its columns, but
  // one for a page-break mark.
  int Chars(uint8_t b) const { return Classify(b) == Item::PageBreak ? 1 : Width(b); }

  // The bytes of the item at pos: a whole cluster for a character of a UTF-8 line, else one.
  size_t ItemLength(size_t pos) const {
    if (!utf8_ || Classify(At(pos)) != Item::Character) return 1;
    size_t end = pos;
    while (end < block_.size() && block_[end] >= 0x20 && block_[end] != pageBreak_)
      ++end;
    return std::max<size_t>(1, unicode::ClusterLength(ClusterText(pos, end - pos)));
  }
  std::string_view ClusterText(size_t pos, size_t length) const {
    return {reinterpret_cast<const char*>(block_.data()) + pos, length};
  }
  // Columns and decoded characters (bytes, in a UTF-8 line) of the item of `length` at pos.
  int ItemWidth(size_t pos, size_t length) const {
    if (length == 1 && At(pos) < 0x80) return Width(At(pos));
    return unicode::ClusterWidth(unicode::ComposeNfc(ClusterText(pos, length)), ambiguous_);
  }
  int ItemChars(size_t pos, size_t length) const {
    return length == 1 ? Chars(At(pos)) : static_cast<int>(length);
  }

  void TakeAttributeCode(uint8_t b) {
    if (marked_) return;
    switch (b) {
      case code::kBoldOn:
        colour_ = colours_.BoldColour;
        break;
      case code::kItalicOn:
        colour_ = colours_.ItalicColour;
        break;
      case code::kUnderlineOn:
        colour_ = colours_.UnderlineColour;
        break;
      default:
        colour_ = colours_.TextColour;
    }
  }

  PictureRun ReadRun(size_t& pos) const {
    PictureRun run = decoder_.ReadRun(pos, head_.colours, colours_.TextColour);
    if (marked_) run.attribute = core_.MarkColour();
    return run;
  }

  // Steps over the items left of the window. False when nothing of the line is visible;
  // otherwise the item that crosses the left edge is shown only as fill up to its end: blanks
  // for a text item, the run's own characters for a picture run.
  bool SkipLeftPart() {
    const int offset = hOffset_;
    int width = indent_;
    size_t pos = pos_;
    uint8_t fillChar = ' ';
    uint8_t fillColour = colour_;
    int fillText = kNoText;
    while (!AtLineEnd(pos) && width <= offset) {
      if (picture_) {
        PictureRun run = ReadRun(pos);
        if (run.consumed == 0) break;
        const int runText = TakeText(run.count);
        if constexpr (kFollow) fillText = runText + offset - width;  // its character at column 1
        width += run.count;
        fillChar = run.character;
        fillColour = run.attribute;
        continue;
      }
      const uint8_t b = At(pos);
      const size_t length = ItemLength(pos);
      if (Classify(b) == Item::AttributeCode) TakeAttributeCode(b);
      width += utf8_ ? ItemWidth(pos, length) : Width(b);
      TakeText(utf8_ ? ItemChars(pos, length) : Chars(b));
      pos += length;
    }
    if (AtLineEnd(pos) && width <= offset) return false;
    pos_ = pos;
    col_ = width - offset + 1;
    if (!picture_) fillColour = colour_;
    row_.Repeat(1, std::min(col_ - 1, kScreenColumns), fillChar, fillColour, fillText);
    return true;
  }

  void DrawRun() {
    PictureRun run = ReadRun(pos_);
    if (run.consumed == 0) {
      pos_ = block_.size();
      return;
    }
    const int first = TakeText(run.count);
    if (col_ > kScreenColumns) return;
    int n = std::min<int>(run.count, kScreenColumns + 1 - col_);
    row_.Repeat(col_, n, run.character, run.attribute, first);
    col_ += n;
  }

  // Draws the items from pos_ on. A character, page-break mark or fragment that no longer fits
  // ends the line with "»" at column 80 (a fragment is cut there first).
  void DrawItems() {
    while (!AtLineEnd(pos_)) {
      if (picture_) {
        DrawRun();
        continue;
      }
      uint8_t b = At(pos_);
      Item item = Classify(b);
      if (item == Item::AttributeCode) {
        TakeAttributeCode(b);
      } else if (item == Item::Tab) {
        row_.Repeat(col_, 8, ' ', colour_, TakeText(8));
        col_ += 8;
      } else if (item == Item::Fragment) {
        std::string_view fragment = FragmentText(b);
        for (uint8_t ch : fragment)
          row_.Put(col_++, ch, colour_, TakeText(1));
        if (col_ > kScreenColumns + 1) {
          MarkLongLine(item);
          return;
        }
      } else if (col_ > kScreenColumns) {
        MarkLongLine(item);
        return;
      } else if (item == Item::Character && utf8_) {
        if (!DrawCluster()) return;
        continue;
      } else if (item == Item::Character) {
        row_.Put(col_++, b == code::kFormFeed ? ' ' : b, colour_, TakeText(1));
      } else {
        TakeText(1);  // a page-break mark takes no column
      }
      ++pos_;
    }
  }

  // Draws the cluster at pos_ and steps over it; false when a wide one would reach past column 80,
  // which then ends the line with the mark there.
  bool DrawCluster() {
    const size_t length = ItemLength(pos_);
    const std::string composed = unicode::ComposeNfc(ClusterText(pos_, length));
    ScreenOutput::ClusterCells cells = core_.screen.output.CellsOf(composed, colour_);
    if (length == 1 && At(pos_) == code::kFormFeed) cells.lead.ch = ' ';
    if (col_ + cells.width - 1 > kScreenColumns) {
      MarkLongLine(Item::Character);
      return false;
    }
    const int text = TakeText(static_cast<int>(length));
    if (cells.width > 0) row_.PutCluster(col_, cells, text);
    col_ += cells.width;
    pos_ += length;
    return true;
  }

  void MarkLongLine(Item item) {
    bool finalPageBreak = item == Item::PageBreak && AtLineEnd(pos_ + 1);
    if (!finalPageBreak) row_.Put(kScreenColumns, kRightMark, colour_);
    col_ = kScreenColumns + 1;
  }

  void FinishRow() {
    col_ = std::min(col_, kScreenColumns + 1);
    row_.Repeat(col_, kScreenColumns + 1 - col_, ' ', colour_);
    if (hOffset_ > 0) row_.Put(1, kLeftMark, colour_);
  }

  ViewerContext& core_;
  TextDecoder& decoder_;
  const int hOffset_;
  const ColourScheme& colours_;
  const bool marked_;
  uint8_t colour_;
  RowCells<kFollow> row_;
  const uint8_t pageBreak_;
  const unicode::AmbiguousWidth ambiguous_;
  std::span<const uint8_t> block_;
  LineHead head_;
  size_t pos_ = 0;
  int col_ = 1;
  int text_ = 0;
  int indent_ = 0;
  bool picture_ = false;
  bool fragments_ = false;
  bool utf8_ = false;
};

// DrawLine with or without following the text. The two are separate functions, so that the plain
// redraw is compiled on its own.
template <bool kFollow>
void DrawRow(ViewerContext& core, BookDocument& document, LineNumber line, int row,
             const LineOptions& options, bool marked, TextColumns* shown) {
  Console& console = core.screen.console;
  if (row < 1 || row > console.ScreenRows()) return;
  const BookImage& book = document.Image();
  int lastStored = book.LineCount() + (book.HasBackdrop() ? book.BackdropLines() : 0);
  bool drawn = line >= 1 && line <= kMaxLines &&
               (line <= book.LineCount() || (options.backdrop && line <= lastStored));
  if (!drawn) {
    RowCells<false>(marked ? core.MarkColour() : core.Scheme().TextColour).CopyTo(console, row);
    return;
  }
  LineDrawer<kFollow> drawer(core, document, static_cast<uint16_t>(line), marked, options.hOffset);
  drawer.Draw().CopyTo(console, row);
  if constexpr (kFollow) drawer.ColumnsInto(*shown);
}

}  // namespace

void BookRows::ComposeRow(ViewerContext& core, LineNumber line, int row, const LineOptions& options,
                          bool marked, TextColumns* shown) {
  if (shown != nullptr) {
    DrawRow<true>(core, book_, line, row, options, marked, shown);
  } else {
    DrawRow<false>(core, book_, line, row, options, marked, nullptr);
  }
}

}  // namespace quire
