// Finding where the terminal's own scrolling saves drawing: rows of a new image that the
// terminal shows already, a fixed number of rows higher or lower (a page forward keeps its last
// line as the new first one).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "terminal/terminal.h"

namespace quire {

// Rows top..bottom (0-based, inclusive) to move by `by` (positive: up), as the terminal's
// scrolling moves them.
struct ScrollMatch {
  int top = 0;
  int bottom = 0;
  int by = 0;
};

// Keeps its tables from one search to the next, so that a search allocates nothing.
class ScrollFinder {
 public:
  // shown: what the terminal holds, a cell's Bits() (or a value of no cell where unknown) per
  // cell of `rows` rows of `columns`; image: the new image, as wide. The move that brings the most
  // text of the image into place, where it brings at least minCells non-blank cells that are not in
  // place already.
  std::optional<ScrollMatch> Find(std::span<const uint64_t> shown,
                                  std::span<const ScreenCell> image, int columns, int rows,
                                  int minCells);

 private:
  std::vector<char> sameRows_;  // by image row and row shown: the two are equal
  std::vector<int> text_;       // by image row: its non-blank cells, where counted
};

}  // namespace quire
