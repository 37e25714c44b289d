// The tree of headings, made in one pass with the chain of the sections still open.
#include "document/heading_tree.h"

namespace quire {

HeadingTree::HeadingTree(const std::vector<uint8_t>& levels) : below_(levels.size() + 1) {
  std::vector<int> open;  // the sections that a later one may lie under, deepest last
  for (size_t i = 0; i < levels.size(); ++i) {
    const int section = static_cast<int>(i) + 1;
    while (!open.empty() && levels[static_cast<size_t>(open.back() - 1)] >= levels[i])
      open.pop_back();
    below_[static_cast<size_t>(open.empty() ? 0 : open.back())].push_back(section);
    open.push_back(section);
  }
}

}  // namespace quire
