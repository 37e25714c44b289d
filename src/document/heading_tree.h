// The sections of a document as a tree of headings: each section has a level (1 the top, deeper
// headings higher numbers), and lies under the nearest section before it of a lower level; a
// section that has none lies at the top. A Markdown book's headings make such a tree; the
// sections of a book source are all of one level, so they are all at the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire {

class HeadingTree {
 public:
  // No tree: the document's sections are a list.
  HeadingTree() = default;
  // levels[i] is the level of section i + 1.
  explicit HeadingTree(const std::vector<uint8_t>& levels);

  bool Empty() const { return below_.size() <= 1; }
  // The sections directly under section `parent` (0: the top), in their order.
  const std::vector<int>& Below(int parent) const { return below_[static_cast<size_t>(parent)]; }

 private:
  std::vector<std::vector<int>> below_ = {{}};  // entry 0: the top
};

}  // namespace quire
