// Linux: blocks of a multiple of kHugeBlockSize are mappings of their own, aligned for huge
// pages and marked for them (the kernel's usual setting gives huge pages only where asked).
// A freed mapping goes back to the kernel at once.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "text/memory_block.h"

namespace carousix {
namespace {

// A mapping of `size` bytes aligned to kHugeBlockSize: a larger one is made, and the parts before
// and after the aligned range are unmapped.
std::byte* mapAligned(std::size_t size) {
  const std::size_t mapped = size + kHugeBlockSize;
  void* region = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (region == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(region);
  const std::uintptr_t aligned = (start + kHugeBlockSize - 1) & ~std::uintptr_t{kHugeBlockSize - 1};
  const std::size_t head = aligned - start;
  if (head > 0) munmap(region, head);
  munmap(reinterpret_cast<void*>(aligned + size), kHugeBlockSize - head);
  auto* block = reinterpret_cast<std::byte*>(aligned);
#if defined(MADV_HUGEPAGE)
  // Only advice: where huge pages are off or used up, the block gets small pages.
  madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

}  // namespace

void MemoryBlockDeleter::operator()(std::byte* block) const {
  if (mappedSize > 0) {
    munmap(block, mappedSize);
  } else {
    std::free(block);
  }
}

MemoryBlock allocateMemoryBlock(std::size_t size) {
  if (size % kHugeBlockSize == 0) return MemoryBlock(mapAligned(size), MemoryBlockDeleter{size});
  void* block = std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return MemoryBlock(static_cast<std::byte*>(block));
}

}  // namespace carousix
