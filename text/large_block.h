// Large blocks of memory for the pools that hold a whole document: each block is a few
// megabytes, aligned so that the kernel can back it with huge pages. A big configuration touches
// gigabytes of such blocks, and one fault per huge page instead of one per small page saves a
// good part of a run's time.
#pragma once

#include <cstddef>
#include <memory>

namespace carousix {

// The size of every large block.
inline constexpr std::size_t kLargeBlockSize = std::size_t{2} << 20;

struct LargeBlockDeleter {
  void operator()(std::byte* block) const;
};
using LargeBlock = std::unique_ptr<std::byte[], LargeBlockDeleter>;

// An uninitialised block of kLargeBlockSize bytes; throws std::bad_alloc when there is none.
LargeBlock allocateLargeBlock();

}  // namespace carousix
