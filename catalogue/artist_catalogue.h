// The artists of the CD list, each once (names equal ignoring the case of A to Z are one
// artist), sorted by name, each with its discs in CD-list order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace carousix {

class ArtistDisc {
 public:
  ArtistDisc(std::int32_t discNumber, std::string title)
      : discNumber_(discNumber), title_(std::move(title)) {}
  virtual ~ArtistDisc() = default;
  // Movable, so that an artist's growing list of discs moves its titles instead of copying them.
  ArtistDisc(const ArtistDisc&) = default;
  ArtistDisc& operator=(const ArtistDisc&) = default;
  ArtistDisc(ArtistDisc&&) noexcept = default;
  ArtistDisc& operator=(ArtistDisc&&) noexcept = default;

  std::int32_t discNumber() const { return discNumber_; }
  const std::string& title() const { return title_; }

 private:
  std::int32_t discNumber_;
  std::string title_;
};

class Artist {
 public:
  explicit Artist(std::string name) : name_(std::move(name)) {}
  virtual ~Artist() = default;
  Artist(const Artist&) = delete;
  Artist& operator=(const Artist&) = delete;

  // The name as the first CD-list line of this artist wrote it.
  const std::string& name() const { return name_; }
  const std::optional<std::string>& shortName() const { return shortName_; }
  // The short name when one is set, else the name: what the disc-page footers show.
  const std::string& caption() const { return shortName_ ? *shortName_ : name_; }
  void setShortName(std::string_view shortName) {
    if (shortName_) {
      shortName_->assign(shortName);
    } else {
      shortName_.emplace(shortName);
    }
  }

  void addDisc(std::int32_t discNumber, std::string_view title) {
    discs_.emplace_back(discNumber, std::string(title));
  }
  // Stable once the catalogue is complete: pages refer to these discs.
  const std::vector<ArtistDisc>& discs() const { return discs_; }

 private:
  std::string name_;
  std::optional<std::string> shortName_;
  std::vector<ArtistDisc> discs_;
};

class ArtistCatalogue {
 public:
  ArtistCatalogue() = default;
  virtual ~ArtistCatalogue() = default;
  ArtistCatalogue(const ArtistCatalogue&) = delete;
  ArtistCatalogue& operator=(const ArtistCatalogue&) = delete;

  // The artist whose name equals `name` ignoring the case of A to Z, made when there is none.
  Artist& findOrAdd(std::string_view name);
  // Ascending by name under compareNamesFolded; the discs keep their order.
  void sortByName();

  const std::vector<std::unique_ptr<Artist>>& artists() const { return artists_; }
  std::size_t size() const { return artists_.size(); }

 private:
  // Hashes and compares names with A to Z folded onto a to z, so that a lookup needs no folded
  // copy of the name. The hash is not noexcept so that the map keeps each hash code instead of
  // hashing names again while it walks a bucket.
  struct FoldedNameHash {
    std::size_t operator()(std::string_view name) const;
  };
  struct FoldedNameEqual {
    bool operator()(std::string_view a, std::string_view b) const noexcept;
  };

  std::vector<std::unique_ptr<Artist>> artists_;
  // Each artist under its own name, which it keeps unchanged as long as it lives.
  std::unordered_map<std::string_view, Artist*, FoldedNameHash, FoldedNameEqual> index_;
};

}  // namespace carousix
