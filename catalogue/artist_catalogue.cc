#include "catalogue/artist_catalogue.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>

#include "text/ascii.h"

namespace carousix {

Artist& ArtistCatalogue::findOrAdd(std::string_view name) {
  const std::uint64_t hash = foldedNameHash(name);
  if (Artist* found = index_.find(name, hash)) return *found;
  artists_.push_back(std::make_unique<Artist>(texts_.store(name)));
  Artist* artist = artists_.back().get();
  index_.insert(artist->name(), hash, artist);
  return *artist;
}

namespace {

// Eight folded bytes of a name from `first` on as one number, the first byte highest and missing
// bytes 0.
std::uint64_t sortWord(std::string_view name, std::size_t first) {
  std::uint64_t word = 0;
  if (first < name.size()) {
    std::memcpy(&word, name.data() + first, std::min<std::size_t>(8, name.size() - first));
  }
  word = asciiLowerWord(word);
  return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
}

// The first sixteen folded bytes of a name: names whose keys differ compare as their keys do.
// Many names share their first eight bytes ("The ", a first name), few the first sixteen.
struct SortKey {
  std::uint64_t head;
  std::uint64_t tail;

  explicit SortKey(std::string_view name) : head(sortWord(name, 0)), tail(sortWord(name, 8)) {}
  auto operator<=>(const SortKey&) const = default;
};

struct SortEntry {
  SortKey key;
  std::string_view name;
  std::size_t position;  // in the unsorted list
};

}  // namespace

void ArtistCatalogue::sortByName() {
  // Sorting keys and views beside each other, rather than the artists through their pointers,
  // spares the cache misses of a large catalogue; most comparisons end at the key.
  std::vector<SortEntry> entries;
  entries.reserve(artists_.size());
  for (std::size_t i = 0; i < artists_.size(); ++i) {
    const std::string_view name = artists_[i]->name();
    entries.push_back({SortKey(name), name, i});
  }
  std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    return compareNamesFolded(a.name, b.name) < 0;
  });
  std::vector<std::unique_ptr<Artist>> sorted;
  sorted.reserve(artists_.size());
  for (const SortEntry& entry : entries) sorted.push_back(std::move(artists_[entry.position]));
  artists_ = std::move(sorted);
}

}  // namespace carousix
