#include "text/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carousix::text {
namespace {

// Texts and objects mixed over many blocks, a few too long to share a block: each keeps its
// bytes, its alignment and its own room, also after the arena has moved.
TEST(ArenaTest, EverythingStaysWholeAlignedAndApart) {
  Arena arena;
  std::vector<std::string_view> texts;
  std::vector<std::uint64_t*> numbers;
  std::string text;
  for (std::uint64_t i = 0; i < 200000; ++i) {
    text.assign(1 + i % 97, static_cast<char>('a' + i % 26));
    if (i % 50000 == 7) text.assign(3 * Arena::kLargestBlockSize + i, 'L');
    texts.push_back(arena.store(text));
    auto* number = static_cast<std::uint64_t*>(arena.allocate(sizeof(std::uint64_t), 8));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(number) % 8, 0u);
    *number = i;
    numbers.push_back(number);
  }
  const Arena moved(std::move(arena));
  for (std::uint64_t i = 0; i < texts.size(); ++i) {
    std::size_t size = 1 + i % 97;
    if (i % 50000 == 7) size = 3 * Arena::kLargestBlockSize + i;
    ASSERT_EQ(texts[i].size(), size) << i;
    ASSERT_EQ(texts[i].front(), i % 50000 == 7 ? 'L' : static_cast<char>('a' + i % 26)) << i;
    ASSERT_EQ(texts[i].back(), texts[i].front()) << i;
    ASSERT_EQ(*numbers[i], i);
  }
}

TEST(ArenaTest, EmptyTextTakesNoRoom) {
  Arena arena;
  EXPECT_TRUE(arena.store("").empty());
  const std::string_view kept = arena.store("Font(8);");
  EXPECT_EQ(kept, "Font(8);");
}

}  // namespace
}  // namespace carousix::text
