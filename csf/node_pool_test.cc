#include "csf/node_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace carousix {
namespace {

constexpr std::size_t kNodeSize = 40;

std::vector<void*> allocateNodes(NodePool& pool, std::size_t count) {
  std::vector<void*> nodes;
  for (std::size_t i = 0; i < count; ++i) nodes.push_back(pool.allocate(kNodeSize));
  return nodes;
}

// Blocks of 64 KiB, 128 KiB and 256 KiB hold 1638, 3276 and 6553 nodes.
TEST(NodePoolTest, ABlockGoesBackOnceEveryNodeInItIsDone) {
  NodePool pool;
  const std::vector<void*> nodes = allocateNodes(pool, 6000);
  ASSERT_EQ(pool.blockCount(), 3u);
  for (const void* node : nodes) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % alignof(void*), 0u);
  }
  pool.startLastPass();
  // Out of order, and one node of the first block left: only the second block goes back.
  for (std::size_t i = 1638 + 3276; i-- > 1;) pool.done(nodes[i]);
  EXPECT_EQ(pool.releasedBlockCount(), 1u);
  int outside = 0;
  pool.done(&outside);
  EXPECT_EQ(pool.releasedBlockCount(), 1u);
  pool.done(nodes[0]);
  EXPECT_EQ(pool.releasedBlockCount(), 2u);
}

TEST(NodePoolTest, AllocatingEndsTheLastPass) {
  NodePool pool;
  const std::vector<void*> nodes = allocateNodes(pool, 10);
  pool.startLastPass();
  pool.done(nodes[0]);
  void* late = pool.allocate(kNodeSize);
  EXPECT_NE(late, nullptr);
  for (const void* node : nodes) pool.done(node);
  pool.done(late);
  EXPECT_EQ(pool.releasedBlockCount(), 0u);
  EXPECT_EQ(pool.blockCount(), 2u);
}

}  // namespace
}  // namespace carousix
