/*
 * Splits a catalogue of artists into two chains of list pages, one of artists by letter and one of
 * discs by artist, and links them with footers and rows. One pass over the artists builds both:
 * each artist's discs are laid out first, and the disc page they start on then goes into the
 * artist's row. The current page is the last one of its chain, so a first page must exist before
 * pagination starts. The letters met on the way are registered with the alphabet index.
 */
#include "layout/cd_list_layout.h"

#include "layout/cd_list_pages.h"
#include "text/ascii.h"

namespace carousix::layout {

using catalogue::Artist;
using catalogue::ArtistCatalogue;
using catalogue::ArtistDisc;

namespace {

constexpr auto kJumpArtistPage = ActionKind::kJumpArtistPage;
constexpr auto kJumpDiscPage = ActionKind::kJumpDiscPage;

}  // namespace

// The first ASCII digit or letter decides, and everything before it is skipped: "(abc" gives 'A'
// and "'42" gives '#'. A name with neither gives '\0', which the alphabet index ignores.
char indexLetter(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (text::isAsciiDigit(byte)) return '#';
    if (text::isAsciiLetter(byte)) return static_cast<char>(text::asciiUpper(byte));
  }
  return '\0';
}

// The number is the count of pages before this one is added, so pages count from 0 and match their
// index. Each page is allocated on its own, so a reference to it stays good when more are added.
ListPage& CdListLayout::newArtistPage() {
  const auto number = static_cast<std::uint32_t>(artistPages_.size());
  return *artistPages_.emplace_back(std::make_unique<ListPage>(kArtistPageLetter, number));
}

ListPage& CdListLayout::newDiscPage() {
  const auto number = static_cast<std::uint32_t>(discPages_.size());
  return *discPages_.emplace_back(std::make_unique<ListPage>(kDiscPageLetter, number));
}

// The end footers have to wait until pagination is over, as only then is the last page of each
// chain known.
void CdListLayout::layOut(const ArtistCatalogue& catalogue) {
  newArtistPage().setLeftFooter(ActionKind::kNoAction, 0, FooterLabel::fixed("[Artists Start]"));
  newDiscPage().setLeftFooter(ActionKind::kNoAction, 0, FooterLabel::fixed("[Discs Start]"));
  paginateArtists(catalogue);
  artistPages_.back()->setRightFooter(ActionKind::kNoAction, 0,
                                      FooterLabel::fixed("[Artists End]"));
  discPages_.back()->setRightFooter(ActionKind::kNoAction, 0, FooterLabel::fixed("[Discs End]"));
}

void CdListLayout::paginateArtists(const ArtistCatalogue& catalogue) {
  const auto& artists = catalogue.artists();
  char previousLetter = '\0';
  bool pending = false;
  const Artist* previousArtist = nullptr;
  std::uint32_t previousDiscPage = 0;
  // An artist still waiting for a partner takes a row of its own.
  auto placePendingAlone = [&] {
    if (!pending) return;
    artistPages_.back()->addRow(ArtistPairRow(previousArtist, previousDiscPage, nullptr, 0));
    pending = false;
  };
  // The first letter is set up here, so that the loop sees no change of letter at the first artist
  // and doesn't leave the first page with no rows.
  if (!artists.empty()) {
    previousLetter = indexLetter(artists.front().name());
    artistPages_.back()->addRow(LetterHeaderRow(previousLetter));
    alphabet_.registerLetter(previousLetter, artistPages_.back()->number());
  }
  // Artists go two to a row. The first of a pair waits in previousArtist, with pending set, until
  // the next one of the same letter arrives.
  for (const Artist& artist : artists) {
    const char letter = indexLetter(artist.name());
    if (letter != previousLetter) {
      // A new letter always opens a new page.
      placePendingAlone();
      ListPage& last = *artistPages_.back();
      // The next page doesn't exist yet, but newArtistPage() will give it exactly this number.
      last.setRightFooter(kJumpArtistPage, last.number() + 1, FooterLabel::letter(letter));
      ListPage& next = newArtistPage();
      next.addRow(LetterHeaderRow(letter));
      alphabet_.registerLetter(letter, next.number());
      next.setLeftFooter(kJumpArtistPage, next.number() - 1, FooterLabel::letter(previousLetter));
    } else if (artistPages_.back()->rowsLeft() == 1 && pending) {
      // The last row of the page never holds a pair: the waiting artist leads on instead.
      ListPage& last = *artistPages_.back();
      last.addRow(ArtistContinuationRow(previousArtist, previousDiscPage, last.number() + 1));
      // The current artist now becomes the waiting one on the new page. Had nobody been waiting,
      // the artist would simply wait for the last row, and the next artist would decide how it is
      // used.
      pending = false;
      last.setRightFooter(kJumpArtistPage, last.number() + 1, FooterLabel::letterGoneOn(letter));
      ListPage& next = newArtistPage();
      next.addRow(LetterContinuedHeaderRow(letter, next.number() - 1));
      next.setLeftFooter(kJumpArtistPage, next.number() - 1,
                         FooterLabel::letterGoesOn(previousLetter));
    }
    // Must follow the page breaks above, so that the discs' header points to the page where the
    // artist's row will stand. A waiting artist is placed there too before another page opens.
    const std::uint32_t discPage =
        paginateDiscs(artist, previousArtist, artistPages_.back()->number());
    if (pending) {
      artistPages_.back()->addRow(
          ArtistPairRow(previousArtist, previousDiscPage, &artist, discPage));
      pending = false;
    } else {
      pending = true;
    }
    previousDiscPage = discPage;
    previousLetter = letter;
    previousArtist = &artist;
  }
  // Places the last artist when no partner followed: of three under one letter, the third stands
  // alone.
  placePendingAlone();
}

// Starts each artist on a fresh disc page and returns the number of that page, for the artist's
// row to jump to.
std::uint32_t CdListLayout::paginateDiscs(const Artist& artist, const Artist* previous,
                                          std::uint32_t artistPage) {
  const std::span<const ArtistDisc> discs = artist.discs();
  const std::size_t discCount = discs.size();
  const std::string_view caption = artist.caption();
  // The last page is empty only for the first artist, since every artist adds at least a header
  // row.
  if (!discPages_.back()->isEmpty()) {
    ListPage& last = *discPages_.back();
    last.setRightFooter(kJumpDiscPage, last.number() + 1, FooterLabel::caption(caption));
    ListPage& next = newDiscPage();
    if (previous != nullptr) {
      next.setLeftFooter(kJumpDiscPage, next.number() - 1,
                         FooterLabel::caption(previous->caption()));
    }
  }
  // Taken before the loop, which may add pages and so move the last one.
  const std::uint32_t firstPage = discPages_.back()->number();
  discPages_.back()->addRow(ArtistHeaderRow(&artist, artistPage));

  std::size_t taken = 0;
  while (taken < discCount) {
    const ArtistDisc& disc = discs[taken++];
    const std::size_t remaining = discCount - taken;
    // The current disc is already counted as taken. With three discs to place on one row,
    // remaining is 2 and the list goes on overleaf; with two, remaining is 1 and the pair still
    // fits.
    if (remaining >= 2 && discPages_.back()->rowsLeft() == 1) {
      // The page's last row takes one disc and leads on to the rest.
      ListPage& last = *discPages_.back();
      last.addRow(DiscContinuationRow(&disc, last.number() + 1));
      // The footers count in both directions: if the 25th of 30 discs takes this row, the link
      // forward says 5 and the link back says 25.
      last.setRightFooter(kJumpDiscPage, last.number() + 1,
                          FooterLabel::captionAndCount(caption, remaining));
      ListPage& next = newDiscPage();
      next.setLeftFooter(kJumpDiscPage, next.number() - 1,
                         FooterLabel::captionAndCount(caption, taken));
      next.addRow(ArtistContinuedHeaderRow(&artist, next.number() - 1));
    } else {
      // An odd last disc has no right neighbour, and the row gets null in its place.
      const ArtistDisc* right = taken < discCount ? &discs[taken++] : nullptr;
      discPages_.back()->addRow(DiscPairRow(&disc, right));
    }
  }
  return firstPage;
}

}  // namespace carousix::layout
