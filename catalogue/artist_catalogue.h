// The artists of the CD list, each once (names equal ignoring the case of A to Z are one
// artist), sorted by name, each with its discs in CD-list order.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/folded_name_index.h"
#include "text/arena.h"

namespace carousix::catalogue {

// One disc of an artist. Its title is kept by the catalogue.
class ArtistDisc {
 public:
  // Requires: `title` stays valid as long as the disc.
  ArtistDisc(std::int32_t discNumber, std::string_view title)
      : discNumber_(discNumber), title_(title) {}
  ArtistDisc(const ArtistDisc&) = default;
  ArtistDisc& operator=(const ArtistDisc&) = default;

  std::int32_t discNumber() const { return discNumber_; }
  std::string_view title() const { return title_; }

 private:
  std::int32_t discNumber_;
  std::string_view title_;
};

// An artist with its discs. The name, the short name and the titles are kept by the catalogue
// that made the artist.
class Artist {
 public:
  // Requires: `name` stays valid as long as the artist.
  explicit Artist(std::string_view name) : name_(name) {}

  // The name as the first CD-list line of this artist wrote it.
  std::string_view name() const { return name_; }
  std::optional<std::string_view> shortName() const {
    return hasShortName_ ? std::optional<std::string_view>(shortName_) : std::nullopt;
  }
  // The short name when one is set, else the name: what the disc-page footers show.
  std::string_view caption() const { return hasShortName_ ? shortName_ : name_; }
  // In CD-list order. Empty until the catalogue is sorted; stable from then on: pages refer to
  // these discs.
  std::span<const ArtistDisc> discs() const { return discs_; }

 private:
  friend class ArtistCatalogue;

  std::string_view name_;
  std::string_view shortName_;
  bool hasShortName_ = false;
  // The artist's place in the order the CD list named them, while the catalogue is made.
  std::uint32_t firstSeen_ = 0;
  std::span<const ArtistDisc> discs_;
};

// Whether a text given to a catalogue needs a copy in the catalogue's arena, or lies there
// already (a CD list read into it).
enum class CatalogueText { kCopy, kKept };

// Made in two steps: artists and discs are added in CD-list order, then sortByName completes
// the catalogue, laying the artists out in name order and every artist's discs after those of
// the artist before, so that the layout, which reads them in that order, reads both straight
// through memory.
class ArtistCatalogue {
 public:
  ArtistCatalogue() = default;
  ArtistCatalogue(const ArtistCatalogue&) = delete;
  ArtistCatalogue& operator=(const ArtistCatalogue&) = delete;

  // The artist whose name equals `name` ignoring the case of A to Z, made when there is none.
  // The artist stays where it is until the catalogue is sorted. Requires: not sorted yet.
  Artist& findOrAdd(std::string_view name) { return findOrAdd(name, foldedNameHash(name)); }
  // The same with the name's foldedNameHash; a new artist keeps `name` as `use` says.
  Artist& findOrAdd(std::string_view name, std::uint64_t hash,
                    CatalogueText use = CatalogueText::kCopy);
  // What a lookup of a name of foldedNameHash `hash` touches, for the processor to fetch ahead
  // of it: the slot of the artists' index where it begins; then, once that is at hand, the
  // artist and the name it holds.
  const void* lookupSlot(std::uint64_t hash) const { return index_.firstSlot(hash); }
  std::pair<std::string_view, const Artist*> lookupArtist(std::uint64_t hash) const {
    return index_.firstEntry(hash);
  }
  // Gives one of this catalogue's artists `shortName` as its short name, in place of any it
  // had: a copy, unless `use` says it is kept already. Requires: not sorted yet.
  void setShortName(Artist& artist, std::string_view shortName,
                    CatalogueText use = CatalogueText::kCopy);
  // Appends a disc to one of this catalogue's artists, with a copy of the title unless `use`
  // says it is kept already. Requires: not sorted yet.
  void addDisc(Artist& artist, std::int32_t discNumber, std::string_view title,
               CatalogueText use = CatalogueText::kCopy);
  // The arena that keeps the names and titles given. A text read into it lives until the
  // catalogue is sorted: its names and titles are given as CatalogueText::kKept, without copies.
  // Requires: not sorted yet.
  text::Arena& texts() { return *givenTexts_; }
  // Completes the catalogue: the artists ascending by name under compareNamesFolded, the discs
  // of each in the order they were added, and the names and titles laid out in that order too.
  // Artists found before are no longer valid.
  void sortByName();

  // In name order once sorted; empty before.
  std::span<const Artist> artists() const { return artists_; }
  // The number of artists, sorted or not.
  std::size_t size() const { return artists_.empty() ? added_.size() : artists_.size(); }

 private:
  // A disc as it is added, until sortByName gives it its place beside the artist's others.
  struct AddedDisc {
    std::string_view title;
    std::int32_t discNumber;
    std::uint32_t artist;  // the artist's firstSeen_
  };

  // Every artist's discs after those of the artist before: the discs_ of sorted `order` (the
  // artists' firstSeen_ places, in name order).
  void placeDiscs(const std::vector<std::uint32_t>& order);
  // Copies the names and titles into texts_ in name order, then lets the given ones go.
  void layTextsOut();

  // The names, short names and titles as given, until sortByName.
  std::optional<text::Arena> givenTexts_{std::in_place};
  // The same in name order, once sorted: the layout, which reads them in that order, then
  // reads them straight through memory instead of all over the CD list.
  text::Arena texts_;
  // The artists in the order first named, each where the index and the callers of findOrAdd
  // find it, until sortByName.
  std::deque<Artist> added_;
  std::vector<AddedDisc> addedDiscs_;
  // Each artist under its own name, which it keeps unchanged as long as it lives.
  FoldedNameIndex<Artist> index_;
  // The artists and their discs in name order, once sorted.
  std::vector<Artist> artists_;
  std::vector<ArtistDisc> discs_;
};

}  // namespace carousix::catalogue
