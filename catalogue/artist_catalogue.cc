#include "catalogue/artist_catalogue.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>

#include "text/ascii.h"

namespace carousix::catalogue {

namespace {

std::string_view keep(text::Arena& texts, std::string_view text, CatalogueText use) {
  switch (use) {
    case CatalogueText::kCopy:
      return texts.store(text);
    case CatalogueText::kKept:
      return text;
  }
  return text;
}

}  // namespace

Artist& ArtistCatalogue::findOrAdd(std::string_view name, std::uint64_t hash, CatalogueText use) {
  if (Artist* found = index_.find(name, hash)) return *found;
  Artist& artist = added_.emplace_back(keep(*givenTexts_, name, use));
  artist.firstSeen_ = static_cast<std::uint32_t>(added_.size() - 1);
  index_.insert(artist.name(), hash, &artist);
  return artist;
}

void ArtistCatalogue::setShortName(Artist& artist, std::string_view shortName, CatalogueText use) {
  // Most lines that give a short name repeat the one the artist has: a copy of each would
  // grow the arena by the line.
  if (use == CatalogueText::kKept || !artist.hasShortName_ || artist.shortName_ != shortName) {
    artist.shortName_ = keep(*givenTexts_, shortName, use);
  }
  artist.hasShortName_ = true;
}

void ArtistCatalogue::addDisc(Artist& artist, std::int32_t discNumber, std::string_view title,
                              CatalogueText use) {
  addedDiscs_.push_back({keep(*givenTexts_, title, use), discNumber, artist.firstSeen_});
}

namespace {

// Eight folded bytes of a name from `first` on as one number, the first byte highest and missing
// bytes 0.
std::uint64_t sortWord(std::string_view name, std::size_t first) {
  std::uint64_t word = 0;
  if (first < name.size()) {
    std::memcpy(&word, name.data() + first, std::min<std::size_t>(8, name.size() - first));
  }
  word = text::asciiLowerWord(word);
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
  std::size_t position;  // in the unsorted list, the artist's firstSeen_
};

}  // namespace

void ArtistCatalogue::sortByName() {
  if (added_.empty()) return;  // empty, or sorted already
  // Sorting keys and views beside each other, rather than the artists through their pointers,
  // spares the cache misses of a large catalogue; most comparisons end at the key.
  std::vector<SortEntry> entries;
  entries.reserve(added_.size());
  for (std::size_t i = 0; i < added_.size(); ++i) {
    const std::string_view name = added_[i].name();
    entries.push_back({SortKey(name), name, i});
  }
  std::sort(entries.begin(), entries.end(), [](const SortEntry& a, const SortEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    return text::compareNamesFolded(a.name, b.name) < 0;
  });
  std::vector<std::uint32_t> order;
  order.reserve(entries.size());
  for (const SortEntry& entry : entries)
    order.push_back(static_cast<std::uint32_t>(entry.position));
  entries = {};
  placeDiscs(order);
  artists_.reserve(order.size());
  for (const std::uint32_t artist : order) artists_.push_back(added_[artist]);
  added_ = {};
  index_ = {};
  layTextsOut();
}

void ArtistCatalogue::layTextsOut() {
  // The given texts lie in CD-list order, read here in name order: each is asked of the
  // processor some texts before its copy.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < artists_.size(); ++i) {
    if (i + kAhead < artists_.size()) __builtin_prefetch(artists_[i + kAhead].name_.data());
    Artist& artist = artists_[i];
    artist.name_ = texts_.store(artist.name_);
    if (artist.hasShortName_) artist.shortName_ = texts_.store(artist.shortName_);
  }
  for (std::size_t i = 0; i < discs_.size(); ++i) {
    if (i + kAhead < discs_.size()) __builtin_prefetch(discs_[i + kAhead].title().data());
    discs_[i] = ArtistDisc(discs_[i].discNumber(), texts_.store(discs_[i].title()));
  }
  givenTexts_.reset();
}

void ArtistCatalogue::placeDiscs(const std::vector<std::uint32_t>& order) {
  // Where each artist's discs begin, counted in name order, then every disc put at its
  // artist's next place: a counting sort, which keeps the discs of an artist in their order.
  std::vector<std::uint32_t> next(added_.size(), 0);
  for (const AddedDisc& disc : addedDiscs_) ++next[disc.artist];
  discs_.assign(addedDiscs_.size(), ArtistDisc(0, {}));
  std::uint32_t first = 0;
  for (const std::uint32_t artist : order) {
    const std::uint32_t count = next[artist];
    next[artist] = first;
    added_[artist].discs_ = {discs_.data() + first, count};
    first += count;
  }
  for (const AddedDisc& disc : addedDiscs_) {
    discs_[next[disc.artist]++] = ArtistDisc(disc.discNumber, disc.title);
  }
  addedDiscs_ = {};
}

}  // namespace carousix::catalogue
