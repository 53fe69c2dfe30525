// The large blocks an arena is made of, from the platform. A big configuration touches
// gigabytes of them; where the platform offers it, a block whose size is a multiple of
// kHugeBlockSize is a mapping of its own, aligned to that size and marked for huge pages, so
// that the kernel backs it with one fault per 2 MiB instead of one per 4 KiB page. Everywhere
// else, and for other sizes, a block comes from the heap.
#pragma once

#include <cstddef>
#include <memory>

namespace carousix {

inline constexpr std::size_t kHugeBlockSize = std::size_t{2} << 20;

struct MemoryBlockDeleter {
  // The size of the block's own mapping; 0 for a block from the heap.
  std::size_t mappedSize = 0;
  void operator()(std::byte* block) const;
};
using MemoryBlock = std::unique_ptr<std::byte[], MemoryBlockDeleter>;

// An uninitialised block of `size` bytes (not 0), aligned for any object; throws
// std::bad_alloc when there is none.
MemoryBlock allocateMemoryBlock(std::size_t size);

}  // namespace carousix
