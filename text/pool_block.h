// Blocks of memory for the pools that hold a whole document (its statement texts, its nodes).
// A pool's blocks double from 64 KiB up to 2 MiB, so a small configuration costs little, and the
// 2 MiB blocks are aligned so that the kernel can back them with huge pages: a big configuration
// touches gigabytes of them, and one fault per huge page instead of one per small page saves a
// good part of a run's time.
//
// On Linux the 2 MiB blocks are mappings of their own rather than heap blocks. A freed mapping
// goes back to the kernel at once, and its pages, already backed, serve what the run needs next
// (more blocks, the output file's cache); a freed heap block may stay with the heap.
#pragma once

#include <cstddef>
#include <memory>

namespace carousix {

inline constexpr std::size_t kFirstPoolBlockSize = std::size_t{64} << 10;
inline constexpr std::size_t kLargestPoolBlockSize = std::size_t{2} << 20;

// The size of a pool's next block when it holds `blocks` blocks already.
constexpr std::size_t nextPoolBlockSize(std::size_t blocks) {
  std::size_t size = kFirstPoolBlockSize;
  for (; blocks > 0 && size < kLargestPoolBlockSize; --blocks) size *= 2;
  return size;
}

struct PoolBlockDeleter {
  // The size of the block's own mapping; 0 for a block from the heap.
  std::size_t mappedSize = 0;
  void operator()(std::byte* block) const;
};
using PoolBlock = std::unique_ptr<std::byte[], PoolBlockDeleter>;

// An uninitialised block of `size` bytes; throws std::bad_alloc when there is none.
PoolBlock allocatePoolBlock(std::size_t size);

}  // namespace carousix
