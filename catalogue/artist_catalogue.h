// The artists of the CD list, each once (names equal ignoring the case of A to Z are one
// artist), sorted by name, each with its discs in CD-list order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/folded_name_index.h"
#include "text/arena.h"

namespace carousix {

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

// An artist with its discs. The name and the titles are kept by the catalogue that made the
// artist; the short name is the artist's own.
class Artist {
 public:
  // Requires: `name` stays valid as long as the artist.
  explicit Artist(std::string_view name) : name_(name) {}
  Artist(const Artist&) = delete;
  Artist& operator=(const Artist&) = delete;

  // The name as the first CD-list line of this artist wrote it.
  std::string_view name() const { return name_; }
  const std::optional<std::string>& shortName() const { return shortName_; }
  // The short name when one is set, else the name: what the disc-page footers show.
  std::string_view caption() const { return shortName_ ? *shortName_ : name_; }
  void setShortName(std::string_view shortName) {
    if (shortName_) {
      shortName_->assign(shortName);
    } else {
      shortName_.emplace(shortName);
    }
  }

  // Stable once the catalogue is complete: pages refer to these discs.
  const std::vector<ArtistDisc>& discs() const { return discs_; }

 private:
  friend class ArtistCatalogue;

  // Requires: `title` stays valid as long as the artist.
  void addDisc(std::int32_t discNumber, std::string_view title) {
    // Room for a few discs at once: most artists have a handful, which then cost one
    // allocation instead of one per doubling from a single disc.
    if (discs_.empty()) discs_.reserve(kFirstDiscRoom);
    discs_.emplace_back(discNumber, title);
  }

  static constexpr std::size_t kFirstDiscRoom = 4;

  std::string_view name_;
  std::optional<std::string> shortName_;
  std::vector<ArtistDisc> discs_;
};

class ArtistCatalogue {
 public:
  ArtistCatalogue() = default;
  ArtistCatalogue(const ArtistCatalogue&) = delete;
  ArtistCatalogue& operator=(const ArtistCatalogue&) = delete;

  // The artist whose name equals `name` ignoring the case of A to Z, made when there is none.
  Artist& findOrAdd(std::string_view name);
  // Appends a disc to one of this catalogue's artists, keeping a copy of the title.
  void addDisc(Artist& artist, std::int32_t discNumber, std::string_view title) {
    artist.addDisc(discNumber, texts_.store(title));
  }
  // Ascending by name under compareNamesFolded; the discs keep their order.
  void sortByName();

  const std::vector<std::unique_ptr<Artist>>& artists() const { return artists_; }
  std::size_t size() const { return artists_.size(); }

 private:
  // The names and titles, which the artists and their discs view.
  Arena texts_;
  std::vector<std::unique_ptr<Artist>> artists_;
  // Each artist under its own name, which it keeps unchanged as long as it lives.
  FoldedNameIndex<Artist> index_;
};

}  // namespace carousix
