#include "catalogue/folded_name_index.h"

#include <cstring>

namespace carousix {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

// Eight bytes at once with A to Z folded onto a to z: the high bit of each byte's low seven
// bits plus an offset tells whether the byte is from 'A' on and whether it is past 'Z' (no
// byte carries into the next), and bytes of 128 and above are left alone.
std::uint64_t foldWord(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
  return word | upper >> 2;  // 0x80 >> 2 is the 0x20 between the cases
}

std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ foldWord(word)) * 0x9E3779B97F4A7C15u;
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

}  // namespace carousix
