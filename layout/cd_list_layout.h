// Lays the sorted catalogue out on the pages of the CD List device: artist pages A0, A1, ...
// (artists under their index letter, two to a row) and disc pages D0, D1, ... (each artist's
// heading and discs, two to a row), and fills the Alphabet index with the first artist page of
// each letter.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/artist_catalogue.h"
#include "layout/alphabet_credits.h"
#include "layout/list_page.h"

namespace carousix::layout {

// The key an artist is filed under: the first ASCII letter or digit of the name, upper case,
// '#' for a digit, 0 when the name has neither. Bytes above 127 are skipped like punctuation.
char indexLetter(std::string_view name);

class CdListLayout {
 public:
  CdListLayout() = default;
  CdListLayout(const CdListLayout&) = delete;
  CdListLayout& operator=(const CdListLayout&) = delete;

  // Lays the whole catalogue out; called once.
  void layOut(const catalogue::ArtistCatalogue& catalogue);

  const AlphabetIndex& alphabet() const { return alphabet_; }
  const CreditsPanel& credits() const { return credits_; }
  const std::vector<std::unique_ptr<ListPage>>& artistPages() const { return artistPages_; }
  const std::vector<std::unique_ptr<ListPage>>& discPages() const { return discPages_; }

 private:
  void paginateArtists(const catalogue::ArtistCatalogue& catalogue);
  // Lays out the discs of `artist`, whose row goes on artist page `artistPage`; returns the
  // number of the artist's first disc page.
  std::uint32_t paginateDiscs(const catalogue::Artist& artist, const catalogue::Artist* previous,
                              std::uint32_t artistPage);

  ListPage& newArtistPage();
  ListPage& newDiscPage();

  AlphabetIndex alphabet_;
  CreditsPanel credits_;
  std::vector<std::unique_ptr<ListPage>> artistPages_;
  std::vector<std::unique_ptr<ListPage>> discPages_;
};

}  // namespace carousix::layout
