#include "text/large_block.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace carousix {

void LargeBlockDeleter::operator()(std::byte* block) const { std::free(block); }

LargeBlock allocateLargeBlock() {
  void* block = std::aligned_alloc(kLargeBlockSize, kLargeBlockSize);
  if (block == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off or used up, the block gets small pages.
  madvise(block, kLargeBlockSize, MADV_HUGEPAGE);
#endif
  return LargeBlock(static_cast<std::byte*>(block));
}

}  // namespace carousix
