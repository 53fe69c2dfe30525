// The rows of the generated list pages. A row is as wide as the panel and kRowHeight high: a
// square button at each edge and between them two strips of half the row's height, the upper one
// for the item of the left button, the lower one for the item of the right button. Heading rows are
// a single button across the whole row. Rows refer to the catalogue's artists and discs; the
// catalogue outlives every page. A row is a small value kept in its page, one of the kinds of
// PageRow.
#pragma once

#include <cstdint>
#include <variant>

#include "catalogue/artist_catalogue.h"
#include "csf/csf_sink.h"
#include "layout/cd_list_pages.h"
#include "layout/page_buttons.h"

namespace carousix::layout {

// Up to two artists, each with a button to its first disc page.
class ArtistPairRow {
 public:
  ArtistPairRow() = default;
  ArtistPairRow(const catalogue::Artist* leftArtist, std::uint32_t leftDiscPage,
                const catalogue::Artist* rightArtist, std::uint32_t rightDiscPage)
      : leftArtist_(leftArtist),
        rightArtist_(rightArtist),
        leftDiscPage_(leftDiscPage),
        rightDiscPage_(rightDiscPage) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  const catalogue::Artist* leftArtist() const { return leftArtist_; }
  const catalogue::Artist* rightArtist() const { return rightArtist_; }
  std::uint32_t leftDiscPage() const { return leftDiscPage_; }
  std::uint32_t rightDiscPage() const { return rightDiscPage_; }

 private:
  const catalogue::Artist* leftArtist_ = nullptr;
  const catalogue::Artist* rightArtist_ = nullptr;
  std::uint32_t leftDiscPage_ = 0;
  std::uint32_t rightDiscPage_ = 0;
};

// The last artist of a full artist page, and a button on to the next artist page.
class ArtistContinuationRow {
 public:
  ArtistContinuationRow(const catalogue::Artist* artist, std::uint32_t discPage,
                        std::uint32_t nextArtistPage)
      : artist_(artist), discPage_(discPage), nextArtistPage_(nextArtistPage) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  const catalogue::Artist* artist() const { return artist_; }
  std::uint32_t discPage() const { return discPage_; }
  std::uint32_t nextArtistPage() const { return nextArtistPage_; }

 private:
  const catalogue::Artist* artist_;
  std::uint32_t discPage_;
  std::uint32_t nextArtistPage_;
};

// The heading of a new index letter; leads to the Alphabet panel.
class LetterHeaderRow {
 public:
  explicit LetterHeaderRow(char letter) : letter_(letter) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  char letter() const { return letter_; }

 private:
  char letter_;
};

// The heading of an artist page that goes on with a letter; leads back a page.
class LetterContinuedHeaderRow {
 public:
  LetterContinuedHeaderRow(char letter, std::uint32_t previousArtistPage)
      : letter_(letter), previousArtistPage_(previousArtistPage) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  char letter() const { return letter_; }
  std::uint32_t previousArtistPage() const { return previousArtistPage_; }

 private:
  char letter_;
  std::uint32_t previousArtistPage_;
};

// The heading of an artist's first disc page; leads back to the artist's artist page.
class ArtistHeaderRow {
 public:
  ArtistHeaderRow(const catalogue::Artist* artist, std::uint32_t artistPage)
      : artist_(artist), artistPage_(artistPage) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  const catalogue::Artist* artist() const { return artist_; }
  std::uint32_t artistPage() const { return artistPage_; }

 private:
  const catalogue::Artist* artist_;
  std::uint32_t artistPage_;
};

// The heading of a disc page that goes on with an artist; leads back a page.
class ArtistContinuedHeaderRow {
 public:
  ArtistContinuedHeaderRow(const catalogue::Artist* artist, std::uint32_t previousDiscPage)
      : artist_(artist), previousDiscPage_(previousDiscPage) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  const catalogue::Artist* artist() const { return artist_; }
  std::uint32_t previousDiscPage() const { return previousDiscPage_; }

 private:
  const catalogue::Artist* artist_;
  std::uint32_t previousDiscPage_;
};

// The last disc of a full disc page, and a button on to the next disc page.
class DiscContinuationRow {
 public:
  DiscContinuationRow(const catalogue::ArtistDisc* disc, std::uint32_t nextDiscPage)
      : disc_(disc), nextDiscPage_(nextDiscPage) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  const catalogue::ArtistDisc* disc() const { return disc_; }
  std::uint32_t nextDiscPage() const { return nextDiscPage_; }

 private:
  const catalogue::ArtistDisc* disc_;
  std::uint32_t nextDiscPage_;
};

// Up to two discs, each with a button that plays it on the changer.
class DiscPairRow {
 public:
  DiscPairRow(const catalogue::ArtistDisc* leftDisc, const catalogue::ArtistDisc* rightDisc)
      : leftDisc_(leftDisc), rightDisc_(rightDisc) {}
  void render(csf::CsfSink& panel, std::uint32_t y, PageButtons& buttons) const;

  const catalogue::ArtistDisc* leftDisc() const { return leftDisc_; }
  const catalogue::ArtistDisc* rightDisc() const { return rightDisc_; }

 private:
  const catalogue::ArtistDisc* leftDisc_;
  const catalogue::ArtistDisc* rightDisc_;
};

// One row of a page, of any kind; an empty ArtistPairRow when made without one.
using PageRow =
    std::variant<ArtistPairRow, ArtistContinuationRow, LetterHeaderRow, LetterContinuedHeaderRow,
                 ArtistHeaderRow, ArtistContinuedHeaderRow, DiscContinuationRow, DiscPairRow>;

// Asks the processor to fetch the names and titles the row shows, which lie all over the CD
// list, so that they are at hand when the row is drawn a little later.
void prefetchRowTexts(const PageRow& row);

// Appends the row's frames and buttons to `panel` with the row's top edge at `y`.
inline void renderRow(const PageRow& row, csf::CsfSink& panel, std::uint32_t y,
                      PageButtons& buttons) {
  std::visit([&](const auto& kind) { kind.render(panel, y, buttons); }, row);
}

}  // namespace carousix::layout
