#include "terminal/scroll_match.h"

#include <algorithm>

namespace quire {
namespace {

bool RowEquals(std::span<const uint64_t> shown, int shownRow, std::span<const ScreenCell> image,
               int imageRow, int columns) {
  const size_t shownStart = static_cast<size_t>(shownRow) * columns;
  const size_t imageStart = static_cast<size_t>(imageRow) * columns;
  for (int c = 0; c < columns; ++c) {
    if (shown[shownStart + c] != image[imageStart + c].Bits()) return false;
  }
  return true;
}

int TextCells(std::span<const ScreenCell> image, int row, int columns) {
  auto cells = image.subspan(static_cast<size_t>(row) * columns, static_cast<size_t>(columns));
  return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](ScreenCell cell) {
    return cell.ch != ' ' && cell.ch != 0 && cell.ch != 0xFF;
  }));
}

}  // namespace

std::optional<ScrollMatch> ScrollFinder::Find(std::span<const uint64_t> shown,
                                              std::span<const ScreenCell> image, int columns,
                                              int rows, int minCells) {
  // A row of the image against each row shown: compared once, the shifts then only look up.
  sameRows_.assign(static_cast<size_t>(rows) * rows, 0);
  auto same = [this, rows](int row, int from) -> char& {
    return sameRows_[static_cast<size_t>(row) * rows + from];
  };
  // A row's text is counted once it is found elsewhere; a blank row is not compared further.
  constexpr int kNotCounted = -1;
  text_.assign(static_cast<size_t>(rows), kNotCounted);
  for (int row = 0; row < rows; ++row) {
    for (int from = 0; from < rows; ++from) {
      if (!RowEquals(shown, from, image, row, columns)) continue;
      if (text_[row] == kNotCounted) text_[row] = TextCells(image, row, columns);
      if (text_[row] == 0) break;
      same(row, from) = true;
    }
  }
  std::optional<ScrollMatch> best;
  int bestCells = minCells - 1;
  for (int by = -(rows - 1); by <= rows - 1; ++by) {
    if (by == 0) continue;
    int cells = 0, first = rows, last = -1;
    for (int row = std::max(0, -by); row < rows && row + by < rows; ++row) {
      if (same(row, row) || !same(row, row + by)) continue;
      cells += text_[row];
      first = std::min(first, row);
      last = row;
    }
    if (cells <= bestCells) continue;
    bestCells = cells;
    // The region spans the rows taken and where they go.
    best = by > 0 ? ScrollMatch{first, last + by, by} : ScrollMatch{first + by, last, by};
  }
  return best;
}

}  // namespace quire
