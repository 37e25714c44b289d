/*
 * Keeps a vector that turns a number into text and a map that turns text into its number; the two
 * change together.
 */
#include "terminal/screen_clusters.h"

#include <utility>

namespace quire {

uint32_t ScreenClusters::Intern(std::string_view utf8) {
  std::string text(utf8);
  if (auto found = numbers_.find(text); found != numbers_.end())
    return kClusterGlyph | found->second;
  // Tested after the lookup, so a full table still answers for clusters it holds.
  if (texts_.size() >= kMaxClusters) return 0;
  const auto number = static_cast<uint32_t>(texts_.size());
  numbers_.emplace(text, number);
  texts_.push_back(std::move(text));
  return kClusterGlyph | number;
}

std::string_view ScreenClusters::Text(uint32_t glyph) const {
  if ((glyph & kClusterGlyph) == 0) return {};
  const uint32_t number = glyph & ~kClusterGlyph;
  return number < texts_.size() ? std::string_view(texts_[number]) : std::string_view();
}

void ScreenClusters::Compact(std::span<ScreenCell> cells) {
  ScreenClusters kept;
  for (ScreenCell& cell : cells) {
    if ((cell.glyph & kClusterGlyph) == 0) continue;
    const std::string_view text = Text(cell.glyph);
    // Numbers follow cell order: 5, 2, 5 become 0, 1, 0. Text reads the old table here, so it is
    // replaced only after the loop.
    cell.glyph = text.empty() ? 0 : kept.Intern(text);
  }
  texts_ = std::move(kept.texts_);
  numbers_ = std::move(kept.numbers_);
  ++generation_;
}

void ScreenClusters::Clear() {
  texts_.clear();
  numbers_.clear();
  // Numbers start again at 0, so the count must move on, not reset.
  ++generation_;
}

}  // namespace quire
