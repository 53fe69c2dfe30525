#include "catalogue/folded_name_index.h"

namespace carousix {

std::uint64_t foldedNameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash ^= asciiLower(static_cast<unsigned char>(c));
    hash *= 1099511628211u;
  }
  // The table picks a slot by the low bits: mix the high bits into them.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace carousix
