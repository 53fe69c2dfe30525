#include "text/stream_text.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace carousix {
namespace {

// The first piece; the block doubles from there. Pages of the block that no byte reaches are
// never touched, so a small input costs little memory.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 20;

}  // namespace

bool readWholeStream(std::FILE* stream, Arena& arena, std::string_view& text) {
  std::size_t capacity = kFirstCapacity;
  auto block = std::make_unique_for_overwrite<std::byte[]>(capacity);
  std::size_t size = 0;
  while (true) {
    if (size == capacity) {
      auto grown = std::make_unique_for_overwrite<std::byte[]>(2 * capacity);
      std::memcpy(grown.get(), block.get(), size);
      block = std::move(grown);
      capacity *= 2;
    }
    const std::size_t wanted = capacity - size;
    const std::size_t got = std::fread(block.get() + size, 1, wanted, stream);
    size += got;
    if (got < wanted) break;  // the end of the stream or a read error
  }
  text = std::string_view(reinterpret_cast<const char*>(block.get()), size);
  arena.keep(std::move(block));
  return std::ferror(stream) == 0;
}

}  // namespace carousix
