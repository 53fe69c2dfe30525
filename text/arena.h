// Keeps many small objects and texts in a few large blocks: each costs no allocation of its own,
// and all of them go at once when the arena does. Nothing is ever freed one by one, so an arena
// suits what lives as long as its owner (the lines of a file, the statements of a document).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace carousix::text {

class Arena {
 public:
  // Blocks double from the first size up to the largest, so a small input costs little and a
  // large one few allocations.
  static constexpr std::size_t kFirstBlockSize = std::size_t{64} << 10;
  static constexpr std::size_t kLargestBlockSize = std::size_t{2} << 20;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  // Takes over everything `other` holds, which is left empty; what it handed out stays valid.
  Arena(Arena&& other) noexcept;
  Arena& operator=(Arena&& other) = delete;

  // Uninitialised room for `size` bytes aligned to `alignment` (a power of two no larger than
  // alignof(std::max_align_t)), valid as long as the arena.
  void* allocate(std::size_t size, std::size_t alignment) {
    // The padding up to the next multiple of the alignment, a power of two.
    const std::size_t padding = (0 - reinterpret_cast<std::uintptr_t>(free_)) & (alignment - 1);
    if (size + padding > freeSize_) [[unlikely]]
      return allocateSlow(size);
    std::byte* room = free_ + padding;
    free_ = room + size;
    freeSize_ -= size + padding;
    return room;
  }
  // A copy of `text` that stays valid as long as the arena.
  std::string_view store(std::string_view text);
  // Keeps a block filled elsewhere, such as a whole file, as long as the arena.
  void keep(std::unique_ptr<std::byte[]> block) { blocks_.push_back(std::move(block)); }

 private:
  // Room for `size` bytes taken from a fresh block, or from one of its own when `size` would
  // take more than a quarter of the next block.
  std::byte* allocateSlow(std::size_t size);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t grownBlocks_ = 0;  // blocks of the doubling sizes, for the next size
  std::byte* free_ = nullptr;
  std::size_t freeSize_ = 0;
};

}  // namespace carousix::text
