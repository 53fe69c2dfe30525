/*
 * Copies texts one after another into the newest block and hands out views of the copies. A full
 * block is followed by another and not regrown, so earlier views stay valid.
 */
#include "text/text_arena.h"

#include <cstring>
#include <utility>

namespace carousix {

TextArena::TextArena(TextArena&& other) noexcept
    : blocks_(std::move(other.blocks_)),
      longTexts_(std::move(other.longTexts_)),
      free_(std::exchange(other.free_, nullptr)),
      freeSize_(std::exchange(other.freeSize_, 0)) {
  other.blocks_.clear();
  other.longTexts_.clear();
}

std::string_view TextArena::store(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > freeSize_) {
    const std::size_t blockSize = nextPoolBlockSize(blocks_.size());
    // With a block size of 4096, 1025 bytes go alone while 1024 start a new shared block.
    if (text.size() > blockSize / 4) {
      // A long text gets a block of its own and leaves the current block in use.
      longTexts_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
      std::memcpy(longTexts_.back().get(), text.data(), text.size());
      return {longTexts_.back().get(), text.size()};
    }
    blocks_.push_back(allocatePoolBlock(blockSize));
    free_ = reinterpret_cast<char*>(blocks_.back().get());
    freeSize_ = blockSize;
  }
  char* copy = free_;
  std::memcpy(copy, text.data(), text.size());
  free_ += text.size();
  freeSize_ -= text.size();
  return {copy, text.size()};
}

}  // namespace carousix
