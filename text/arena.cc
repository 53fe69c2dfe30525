#include "text/arena.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "text/uninitialized.h"

namespace carousix::text {

Arena::Arena(Arena&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})),
      grownBlocks_(std::exchange(other.grownBlocks_, 0)),
      free_(std::exchange(other.free_, nullptr)),
      freeSize_(std::exchange(other.freeSize_, 0)) {}

std::string_view Arena::store(std::string_view text) {
  if (text.empty()) return {};
  auto* copy = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

std::byte* Arena::allocateSlow(std::size_t size) {
  std::size_t blockSize = kFirstBlockSize;
  for (std::size_t i = 0; i < grownBlocks_ && blockSize < kLargestBlockSize; ++i) blockSize *= 2;
  if (size > blockSize / 4) {
    // A large piece gets a block of its own and leaves the current block in use. Blocks from
    // the heap are aligned for any object.
    blocks_.push_back(makeUninitializedArray<std::byte>(size));
    return blocks_.back().get();
  }
  blocks_.push_back(makeUninitializedArray<std::byte>(blockSize));
  ++grownBlocks_;
  std::byte* room = blocks_.back().get();
  free_ = room + size;
  freeSize_ = blockSize - size;
  return room;
}

}  // namespace carousix::text
