// Blocks from the heap, for platforms without huge-page mappings.
#include <cstdlib>
#include <new>

#include "text/memory_block.h"

namespace carousix {

void MemoryBlockDeleter::operator()(std::byte* block) const { std::free(block); }

MemoryBlock allocateMemoryBlock(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return MemoryBlock(static_cast<std::byte*>(block));
}

}  // namespace carousix
