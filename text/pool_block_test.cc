#include "text/pool_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace carousix {
namespace {

// Enough large blocks that the later ones come ready from the helper thread; each is aligned
// for huge pages, whole and its own.
TEST(PoolBlockTest, BlocksAreAlignedWritableAndApart) {
  std::vector<PoolBlock> blocks;
  for (unsigned i = 0; i < 48; ++i) {
    blocks.push_back(allocatePoolBlock(kLargestPoolBlockSize));
    std::byte* block = blocks.back().get();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargestPoolBlockSize, 0u);
    std::memset(block, static_cast<int>(i), kLargestPoolBlockSize);
  }
  for (unsigned i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i][0], std::byte(i));
    EXPECT_EQ(blocks[i][kLargestPoolBlockSize - 1], std::byte(i));
  }
  const PoolBlock twice = allocatePoolBlock(2 * kLargestPoolBlockSize);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(twice.get()) % kLargestPoolBlockSize, 0u);
  std::memset(twice.get(), 1, 2 * kLargestPoolBlockSize);
  const PoolBlock small = allocatePoolBlock(kFirstPoolBlockSize);
  std::memset(small.get(), 2, kFirstPoolBlockSize);
  blocks.clear();
  EXPECT_EQ(twice[2 * kLargestPoolBlockSize - 1], std::byte{1});
}

}  // namespace
}  // namespace carousix
