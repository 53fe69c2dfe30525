// The room for the nodes of one document: blocks of 64 KiB doubling up to 2 MiB, handed out in
// order. A node is never freed on its own: the blocks go with the pool, or one by one during a
// last pass over the nodes (the final write of a big configuration), so that the pages they
// free can hold the output file's cache instead of new ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/pool_block.h"

namespace carousix {

class NodePool {
 public:
  NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Uninitialised room for one node of `size` bytes, aligned as the pool's blocks are for any
  // size that is a multiple of its alignment. Ends a last pass.
  void* allocate(std::size_t size);

  // Starts the last pass: from here on done(node) tells the pool that `node` will not be read
  // again, and each block goes back to the system once every node in it is done.
  void startLastPass();
  // Each node is done once at most. Does nothing outside a last pass, or for memory the pool
  // did not hand out.
  void done(const void* node) {
    // Nodes are mostly written in the order they were made: the block of the one before.
    const auto address = reinterpret_cast<std::uintptr_t>(node);
    if (recent_ != nullptr && recent_->holds(address) && recent_->live > 1) {
      --recent_->live;
      return;
    }
    doneElsewhere(address);
  }

  std::size_t blockCount() const { return blocks_.size(); }
  std::size_t releasedBlockCount() const { return released_; }

 private:
  struct Block {
    PoolBlock memory;
    std::uintptr_t begin;
    std::uintptr_t end;
    std::size_t live;  // nodes handed out and not done

    bool holds(std::uintptr_t address) const { return address - begin < end - begin; }
  };

  Block* blockOf(std::uintptr_t address);
  void doneElsewhere(std::uintptr_t address);

  std::vector<Block> blocks_;
  std::byte* free_ = nullptr;
  std::size_t freeSize_ = 0;
  // In a last pass: the blocks in address order, and the one found last.
  std::vector<Block*> byAddress_;
  Block* recent_ = nullptr;
  bool lastPass_ = false;
  std::size_t released_ = 0;
};

}  // namespace carousix
