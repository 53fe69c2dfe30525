// Keeps many small texts in a few large blocks: a copy costs no allocation of its own, and all
// of them go at once when the arena does. Nothing is ever freed one by one, so an arena suits
// texts that live as long as their owner (the lines of a file, the statements of a document).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "text/pool_block.h"

namespace carousix {

class TextArena {
 public:
  TextArena() = default;
  ~TextArena() = default;
  TextArena(const TextArena&) = delete;
  // Takes over every text of `other`, which is left empty; the views stay valid.
  TextArena(TextArena&& other) noexcept;
  TextArena& operator=(const TextArena&) = delete;

  // A copy of `text` that stays valid as long as the arena.
  std::string_view store(std::string_view text);

 private:
  std::vector<PoolBlock> blocks_;
  // Texts longer than a quarter of the next block, each in a block of its own size.
  std::vector<std::unique_ptr<char[]>> longTexts_;
  char* free_ = nullptr;
  std::size_t freeSize_ = 0;
};

}  // namespace carousix
