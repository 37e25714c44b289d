// A bounded cache of fixed-size blocks of a byte source, the least recently used one given up
// first, so that drawing and moving over the lines near the view costs no system call while the
// memory held stays a few megabytes whatever the size of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quire::text {

class BlockCache {
 public:
  // Fills a block: up to into.size() bytes from offset on, the count read.
  using Reader = std::function<size_t(uint64_t offset, std::span<char> into)>;

  static constexpr size_t kBlockBytes = 64 * 1024;
  static constexpr size_t kDefaultBlocks = 64;

  explicit BlockCache(Reader reader, size_t maxBlocks = kDefaultBlocks);

  // The bytes from offset on to the end of its block, of the `size` bytes the source holds now;
  // empty at or past size.
  std::string_view View(uint64_t offset, uint64_t size);
  // Gives up every block, for a source whose bytes changed. A block read short at the end of a
  // source that has grown since is read again without this.
  void Forget();
  // The bytes held, for the bounds on memory.
  size_t HeldBytes() const { return blocks_.size() * kBlockBytes; }

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t length = 0;
    uint64_t lastUse = 0;
  };
  Block& Fetch(uint64_t index, uint64_t size);

  Reader reader_;
  size_t maxBlocks_;
  uint64_t uses_ = 0;
  std::unordered_map<uint64_t, Block> blocks_;
};

}  // namespace quire::text
