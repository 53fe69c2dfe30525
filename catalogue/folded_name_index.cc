#include "catalogue/folded_name_index.h"

#include <cstring>

namespace carousix::catalogue {
namespace {

std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ text::asciiLowerWord(word)) * 0x9E3779B97F4A7C15u;
  return hash ^ hash >> 29;
}

}  // namespace

std::uint64_t foldedNameHash(std::string_view name) {
  std::uint64_t hash = name.size() * 0xC2B2AE3D27D4EB4Fu;
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, 8);
    hash = mixWord(hash, word);
  }
  if (i < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + i, name.size() - i);
    hash = mixWord(hash, word);
  }
  // The table picks a slot by the low bits: mix the high bits into them.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace carousix::catalogue
