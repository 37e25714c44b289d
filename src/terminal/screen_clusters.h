// The glyphs of several code points that screen cells show (e + U+0301, flags, skin tones, ZWJ
// sequences), each kept once and named by its number. The console that writes the cells owns
// the table; the images it presents share it, so that the painter can turn a number back into
// UTF-8. Numbers only grow between two compactions; a compaction renumbers what the cells still
// use and starts a new generation, so that a painter knows its record of them is stale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/terminal.h"

namespace quire {

class ScreenClusters {
 public:
  // At most this many clusters: past it Intern refuses new ones until the next compaction.
  static constexpr size_t kMaxClusters = 1 << 16;

  // The glyph (kClusterGlyph | number) of the cluster's UTF-8; 0 when the table is full.
  uint32_t Intern(std::string_view utf8);
  // The UTF-8 of a cluster glyph; empty for any other glyph or a number not given out.
  std::string_view Text(uint32_t glyph) const;
  size_t Size() const { return texts_.size(); }
  uint32_t Generation() const { return generation_; }

  // Keeps only the clusters that the cells show, renumbered in the cells.
  void Compact(std::span<ScreenCell> cells);
  // Forgets every cluster (no cell shows one any more).
  void Clear();

 private:
  std::vector<std::string> texts_;
  std::unordered_map<std::string, uint32_t> numbers_;
  uint32_t generation_ = 0;
};

}  // namespace quire
