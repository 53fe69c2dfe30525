#include "text/pool_block.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace carousix {

void PoolBlockDeleter::operator()(std::byte* block) const { std::free(block); }

PoolBlock allocatePoolBlock(std::size_t size) {
  const bool large = size >= kLargestPoolBlockSize && size % kLargestPoolBlockSize == 0;
  void* block = large ? std::aligned_alloc(kLargestPoolBlockSize, size) : std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off or used up, the block gets small pages.
  if (large) madvise(block, size, MADV_HUGEPAGE);
#endif
  return PoolBlock(static_cast<std::byte*>(block));
}

}  // namespace carousix
