// The block cache: blocks read once while they are kept, the least recently used given up first,
// the memory held bounded, and a block read short at a source's end read again once it is longer.
#include "text/block_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire::text {
namespace {

constexpr size_t kBlock = BlockCache::kBlockBytes;

class BlockCacheTest : public ::testing::Test {
 protected:
  BlockCache Cache(size_t blocks) {
    return BlockCache(
        [this](uint64_t offset, std::span<char> into) {
          reads.push_back(offset);
          const size_t n = std::min<uint64_t>(into.size(), bytes.size() - offset);
          std::copy_n(bytes.data() + offset, n, into.data());
          return n;
        },
        blocks);
  }

  std::string bytes = [] {
    std::string b(5 * kBlock, '\0');
    for (size_t i = 0; i < b.size(); ++i)
      b[i] = static_cast<char>('a' + (i / kBlock));
    return b;
  }();
  std::vector<uint64_t> reads;
};

TEST_F(BlockCacheTest, ViewsRunToTheEndOfTheirBlock) {
  BlockCache cache = Cache(4);
  EXPECT_EQ(cache.View(10, bytes.size()).size(), kBlock - 10);
  EXPECT_EQ(cache.View(kBlock + 1, bytes.size()).front(), 'b');
  EXPECT_EQ(cache.View(bytes.size() - 1, bytes.size()).size(), 1u);
  EXPECT_TRUE(cache.View(bytes.size(), bytes.size()).empty());
  EXPECT_EQ(cache.View(5, 100).size(), 95u) << "no further than the source's size";
}

TEST_F(BlockCacheTest, KeepsTheRecentlyUsedBlocksWithinItsBound) {
  BlockCache cache = Cache(2);
  cache.View(0, bytes.size());
  cache.View(kBlock, bytes.size());
  cache.View(100, bytes.size());
  EXPECT_EQ(reads, (std::vector<uint64_t>{0, kBlock})) << "a kept block is not read again";
  cache.View(2 * kBlock, bytes.size());  // gives up block 1, the least recently used
  cache.View(200, bytes.size());
  EXPECT_EQ(reads.size(), 3u);
  cache.View(kBlock + 5, bytes.size());
  EXPECT_EQ(reads.back(), kBlock);
  EXPECT_EQ(cache.HeldBytes(), 2 * kBlock);
  cache.Forget();
  EXPECT_EQ(cache.HeldBytes(), 0u);
}

TEST_F(BlockCacheTest, ABlockReadShortIsReadAgainWhenTheSourceGrew) {
  BlockCache cache = Cache(4);
  EXPECT_EQ(cache.View(0, 10).size(), 10u);
  EXPECT_EQ(cache.View(0, 20).size(), 20u);
  EXPECT_EQ(reads.size(), 2u);
  EXPECT_EQ(cache.View(5, 20).size(), 15u);
  EXPECT_EQ(reads.size(), 2u);
}

}  // namespace
}  // namespace quire::text
