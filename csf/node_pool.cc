#include "csf/node_pool.h"

#include <algorithm>

namespace carousix {

void* NodePool::allocate(std::size_t size) {
  if (lastPass_) {
    // A block's count would miss the node made now: no block goes back early any more.
    lastPass_ = false;
    byAddress_.clear();
    recent_ = nullptr;
  }
  if (freeSize_ < size) {
    const std::size_t blockSize = std::max(nextPoolBlockSize(blocks_.size()), size);
    PoolBlock memory = allocatePoolBlock(blockSize);
    const auto begin = reinterpret_cast<std::uintptr_t>(memory.get());
    free_ = memory.get();
    freeSize_ = blockSize;
    blocks_.push_back({std::move(memory), begin, begin + blockSize, 0});
  }
  void* node = free_;
  free_ += size;
  freeSize_ -= size;
  ++blocks_.back().live;
  return node;
}

void NodePool::startLastPass() {
  // The rest of the newest block is never handed out: a node made after the pass starts goes to
  // a block of its own.
  freeSize_ = 0;
  byAddress_.clear();
  for (Block& block : blocks_) {
    if (block.memory) byAddress_.push_back(&block);
  }
  std::sort(byAddress_.begin(), byAddress_.end(),
            [](const Block* a, const Block* b) { return a->begin < b->begin; });
  recent_ = nullptr;
  lastPass_ = true;
}

NodePool::Block* NodePool::blockOf(std::uintptr_t address) {
  if (recent_ != nullptr && recent_->holds(address)) return recent_;
  const auto after = std::upper_bound(
      byAddress_.begin(), byAddress_.end(), address,
      [](std::uintptr_t value, const Block* block) { return value < block->begin; });
  if (after == byAddress_.begin()) return nullptr;
  Block* block = *(after - 1);
  if (!block->holds(address)) return nullptr;
  recent_ = block;
  return block;
}

void NodePool::doneElsewhere(std::uintptr_t address) {
  if (!lastPass_) return;
  Block* block = blockOf(address);
  // A block whose memory is gone has no node left to be done.
  if (block == nullptr || !block->memory) return;
  if (--block->live == 0) {
    block->memory.reset();
    ++released_;
  }
}

}  // namespace carousix
