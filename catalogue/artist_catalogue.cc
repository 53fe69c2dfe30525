#include "catalogue/artist_catalogue.h"

#include <algorithm>

#include "text/ascii.h"

namespace carousix {
namespace {

std::string foldedKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

Artist& ArtistCatalogue::findOrAdd(std::string_view name) {
  auto [slot, added] = index_.try_emplace(foldedKey(name), nullptr);
  if (added) {
    artists_.push_back(std::make_unique<Artist>(std::string(name)));
    slot->second = artists_.back().get();
  }
  return *slot->second;
}

void ArtistCatalogue::sortByName() {
  std::sort(artists_.begin(), artists_.end(), [](const auto& a, const auto& b) {
    return compareNamesFolded(a->name(), b->name()) < 0;
  });
}

}  // namespace carousix
