// The line is read as a list of items in the page view's order (runs, tabs, fragments, attribute
// codes, page-break marks, single characters), each with the number of decoded characters it
// gives and the columns it takes; the page view's column counting is then replayed over them.
#include "search/shown_columns.h"

#include <algorithm>
#include <span>

#include "book/fragment_table.h"

namespace quire {
namespace {

constexpr int kMaxDecoded = 255;
constexpr int kLastColumn = 80;

enum class Kind { Run, Attribute, Tab, Fragment, PageBreak, Char };

struct Item {
  Kind kind;
  int chars;  // decoded characters of LineText(n, false)
  int width;  // columns on screen
};

struct Layout {
  bool picture = false;
  int hiddenChars = 0;  // decoded characters of the hidden prefix
  std::vector<Item> items;
};

class LineReader {
 public:
  LineReader(TextDecoder& text, uint16_t line)
      : text_(text), pos_(text.LineStart(line)), block_(text.CurrentBlock()) {}

  uint8_t At(size_t i) const { return i < block_.size() ? block_[i] : code::kLineEnd; }

  // False for a line whose decoded text differs from what the page view draws.
  bool Read(Layout& layout) {
    const bool compressed = text_.book().Compressed();
    if (compressed && At(pos_) == code::kLiteral) {
      const uint8_t next = At(pos_ + 1);
      if (next == code::kColourPicture || next == code::kPlainPicture) return false;
      literal_ = true;
      ++pos_;
    }
    fragments_ = compressed && !literal_;
    text_.LineKind(pos_);
    layout.picture = text_.PictureLine();
    if (layout.picture) {
      ReadRuns(layout);
    } else {
      layout.hiddenChars = ReadPrefix();
      ReadBody(layout);
    }
    return true;
  }

 private:
  void ReadRuns(Layout& layout) {
    ++pos_;
    while (At(pos_) != code::kLineEnd) {
      const PictureRun run = text_.ReadRun(pos_);
      if (run.consumed == 0) break;
      layout.items.push_back({Kind::Run, run.count, run.count});
    }
  }

  // Steps over the "-C-" or "[X...]" prefix the page view hides; returns its decoded length.
  int ReadPrefix() {
    size_t end = pos_;
    if (At(pos_) == '-' && At(pos_ + 1) == 'C' && At(pos_ + 2) == '-') {
      end = pos_ + 3;
    } else if (At(pos_) == '[' && At(pos_ + 1) == 'X') {
      end = pos_ + 2;
      while (At(end) != code::kLineEnd && At(end) != ']')
        ++end;
      if (At(end) == ']') ++end;
    }
    int chars = 0;
    for (; pos_ < end; ++pos_)
      chars += ClassOf(At(pos_)).chars;
    return chars;
  }

  void ReadBody(Layout& layout) {
    for (; At(pos_) != code::kLineEnd; ++pos_)
      layout.items.push_back(ClassOf(At(pos_)));
  }

  Item ClassOf(uint8_t b) const {
    if (b == code::kTab) return {Kind::Tab, 8, 8};
    if (fragments_ && IsFragmentCode(b)) {
      const int length = static_cast<int>(FragmentText(b).size());
      return {Kind::Fragment, length, length};
    }
    if (IsAttributeCode(b)) return {Kind::Attribute, 0, 0};
    if (b == text_.book().PageBreakChar()) return {Kind::PageBreak, 1, 0};
    return {Kind::Char, 1, 1};
  }

  TextDecoder& text_;
  size_t pos_;
  std::span<const uint8_t> block_;
  bool literal_ = false;
  bool fragments_ = false;
};

// Replays the page view's drawing of the items and records the column of each character.
class ColumnReplay {
 public:
  ColumnReplay(const Layout& layout, int margin, int hOffset)
      : layout_(layout), hOffset_(hOffset), index_(layout.hiddenChars) {
    int total = layout.hiddenChars;
    for (const Item& item : layout.items)
      total += item.chars;
    columns_.assign(static_cast<size_t>(total), 0);
    indent_ = layout.picture ? 0 : margin;
  }

  std::vector<int> Run() {
    if (hOffset_ == 0) {
      col_ = indent_ + 1;
    } else if (!SkipLeftPart()) {
      return Finish();
    }
    DrawItems();
    return Finish();
  }

 private:
  // The items left of the window; false when nothing of the line is visible.
  bool SkipLeftPart() {
    int w = indent_;
    int start = w;
    while (next_ < layout_.items.size() && w <= hOffset_) {
      start = w;
      w += layout_.items[next_].width;
      index_ += layout_.items[next_].chars;
      ++next_;
    }
    if (w <= hOffset_) return false;
    col_ = w - hOffset_ + 1;
    if (layout_.picture && next_ > 0) ShowFill(layout_.items[next_ - 1], start);
    return true;
  }

  // A picture run that crosses the left edge is shown by the fill in its own character.
  void ShowFill(const Item& run, int start) {
    const int first = index_ - run.chars;
    const int lastFill = std::min(col_ - 1, kLastColumn);
    for (int j = 0; j < run.chars; ++j) {
      const int column = start + j - hOffset_ + 1;
      if (column >= 1 && column <= lastFill) Place(first + j, column);
    }
  }

  void DrawItems() {
    for (; next_ < layout_.items.size(); ++next_) {
      const Item& item = layout_.items[next_];
      if (!DrawItem(item, next_ + 1 == layout_.items.size())) return;
      index_ += item.chars;
    }
  }

  // False when the item ends the line because it does not fit.
  bool DrawItem(const Item& item, bool lastItem) {
    switch (item.kind) {
      case Kind::Run:
        if (col_ <= kLastColumn) PlaceSpan(std::min(item.chars, kLastColumn + 1 - col_));
        return true;
      case Kind::Attribute:
        return true;
      case Kind::Tab:
        PlaceSpan(item.chars);
        return true;
      case Kind::Fragment:  // cut at column 80; one that passes it ends the line
        PlaceSpan(item.chars);
        overflow_ = col_ > kLastColumn + 1;
        return !overflow_;
      case Kind::PageBreak:
        if (col_ <= kLastColumn) return true;
        overflow_ = !lastItem;
        return false;
      case Kind::Char:
        if (col_ > kLastColumn) {
          overflow_ = true;
          return false;
        }
        PlaceSpan(1);
        return true;
    }
    return true;
  }

  // count characters from the current one at the current column on; the column moves on.
  void PlaceSpan(int count) {
    for (int j = 0; j < count; ++j)
      Place(index_ + j, col_ + j);
    col_ += count;
  }

  void Place(int index, int column) {
    if (column >= 1 && column <= kLastColumn) columns_[static_cast<size_t>(index)] = column;
  }

  // The "«" and "»" marks cover columns 1 and 80.
  std::vector<int> Finish() {
    for (int& column : columns_) {
      if ((hOffset_ > 0 && column == 1) || (overflow_ && column == kLastColumn)) column = 0;
    }
    if (columns_.size() > kMaxDecoded) columns_.resize(kMaxDecoded);
    return std::move(columns_);
  }

  const Layout& layout_;
  int hOffset_;
  int indent_ = 0;
  int index_;
  size_t next_ = 0;
  int col_ = 1;
  bool overflow_ = false;
  std::vector<int> columns_;
};

}  // namespace

std::vector<int> ShownColumns(TextDecoder& text, uint16_t line, int margin, int hOffset) {
  if (line == 0 || line > text.book().LineCount()) return {};
  Layout layout;
  LineReader reader(text, line);
  if (!reader.Read(layout)) return {};
  return ColumnReplay(layout, margin, hOffset).Run();
}

}  // namespace quire
