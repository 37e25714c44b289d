/*
 * Keeps the source's bytes in a map keyed by block number. View splits an offset into block and
 * place, Fetch finds or reads that block, and the use counter View stamps on it decides which
 * block goes when the map is full.
 */
#include "text/block_cache.h"

#include <algorithm>
#include <utility>

namespace quire::text {

BlockCache::BlockCache(Reader reader, size_t maxBlocks)
    : reader_(std::move(reader)), maxBlocks_(std::max<size_t>(maxBlocks, 1)) {}

BlockCache::Block& BlockCache::Fetch(uint64_t index, uint64_t size) {
  const uint64_t start = index * kBlockBytes;
  const auto wanted = static_cast<size_t>(std::min<uint64_t>(kBlockBytes, size - start));
  auto found = blocks_.find(index);
  // A block held with 100 bytes when the size allows 300 fails this test and is read again whole
  // into the same buffer.
  if (found != blocks_.end() && found->second.length >= wanted) return found->second;
  if (found == blocks_.end()) {
    if (blocks_.size() >= maxBlocks_) {
      const auto oldest = std::min_element(blocks_.begin(), blocks_.end(), [](auto& a, auto& b) {
        return a.second.lastUse < b.second.lastUse;
      });
      blocks_.erase(oldest);
    }
    found = blocks_.emplace(index, Block{std::make_unique_for_overwrite<char[]>(kBlockBytes), 0, 0})
                .first;
  }
  Block& block = found->second;
  block.length = reader_(start, {block.bytes.get(), wanted});
  return block;
}

// The view points into the block's own buffer, so it must not be kept across Forget or a later
// View, which may give that block up.
std::string_view BlockCache::View(uint64_t offset, uint64_t size) {
  if (offset >= size) return {};
  Block& block = Fetch(offset / kBlockBytes, size);
  block.lastUse = ++uses_;
  const auto within = static_cast<size_t>(offset % kBlockBytes);
  const auto length =
      static_cast<size_t>(std::min<uint64_t>(block.length, size - (offset - within)));
  if (within >= length) return {};
  return {block.bytes.get() + within, length - within};
}

void BlockCache::Forget() {
  blocks_.clear();
}

}  // namespace quire::text
