#include "catalogue/artist_catalogue.h"

#include <algorithm>

#include "text/ascii.h"

namespace carousix {

std::size_t ArtistCatalogue::FoldedNameHash::operator()(std::string_view name) const {
  // FNV-1a over the folded bytes.
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash ^= asciiLower(static_cast<unsigned char>(c));
    hash *= 1099511628211u;
  }
  return static_cast<std::size_t>(hash);
}

bool ArtistCatalogue::FoldedNameEqual::operator()(std::string_view a,
                                                  std::string_view b) const noexcept {
  return equalsFolded(a, b);
}

Artist& ArtistCatalogue::findOrAdd(std::string_view name) {
  const auto found = index_.find(name);
  if (found != index_.end()) return *found->second;
  artists_.push_back(std::make_unique<Artist>(texts_.store(name)));
  Artist* artist = artists_.back().get();
  index_.emplace(artist->name(), artist);
  return *artist;
}

void ArtistCatalogue::sortByName() {
  std::sort(artists_.begin(), artists_.end(), [](const auto& a, const auto& b) {
    return compareNamesFolded(a->name(), b->name()) < 0;
  });
}

}  // namespace carousix
