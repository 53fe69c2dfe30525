#include "text/stream_text.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "text/uninitialized.h"

namespace carousix::text {
namespace {

// The first piece for a stream of unknown size; the block doubles from there.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 20;

// The bytes left in `stream` when it is a regular file, else none.
std::size_t bytesLeft(std::FILE* stream) {
  struct stat info {};
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const long here = std::ftell(stream);
  return here >= 0 && info.st_size > here ? static_cast<std::size_t>(info.st_size - here) : 0;
}

}  // namespace

bool readWholeStream(std::FILE* stream, Arena& arena, std::string_view& text) {
  // A file of known size is read into a block one byte larger, whose last byte finds its end.
  const std::size_t known = bytesLeft(stream);
  std::size_t capacity = known > 0 ? known + 1 : kFirstCapacity;
  auto block = makeUninitializedArray<std::byte>(capacity);
  std::size_t size = 0;
  while (true) {
    if (size == capacity) {
      auto grown = makeUninitializedArray<std::byte>(2 * capacity);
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

}  // namespace carousix::text
