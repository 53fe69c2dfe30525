#include "catalogue/artist_catalogue.h"

#include <algorithm>
#include <cstdint>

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

// The first eight folded bytes of a name as one number, the first byte highest and missing
// bytes 0: names whose keys differ compare as their keys do.
std::uint64_t sortKey(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const unsigned char c = i < name.size() ? asciiLower(static_cast<unsigned char>(name[i])) : 0;
    key = key << 8 | c;
  }
  return key;
}

struct SortEntry {
  std::uint64_t key;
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
    entries.push_back({sortKey(name), name, i});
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
