/*
 * Draws the rows of the list pages as Button and Frame elements put into a panel. A row's render()
 * looks at what the row holds and passes it to a few helpers shared by the kinds: left item, right
 * item, continuation and full-width heading, which add the geometry and the looks. Elements go out
 * left before right, and a button before the strip that belongs to it; since addButton takes the
 * next number from the shared PageButtons, this order settles the numbers. prefetchRowTexts draws
 * nothing and only pays when called some time before render().
 */
#include "layout/page_row.h"

#include <string_view>

#include "csf/csf_elements.h"
#include "layout/page_buttons.h"
#include "text/ascii.h"

namespace carousix::layout {

using csf::addFrame;
using csf::ButtonLook;
using csf::CsfSink;
using csf::CsfText;
using csf::FrameLook;

using picture::Gray;

namespace {

constexpr std::uint32_t kSquare = 36;
// On a panel 240 wide the right square starts at 240 - 36 = 204, which leaves 204 - 36 = 168 for
// the strips.
constexpr std::uint32_t kRightSquareX = kPanelWidth - kSquare;
constexpr std::uint32_t kStripX = kSquare;
constexpr std::uint32_t kStripWidth = kRightSquareX - kStripX;
// Whole-number division: a row 34 high gives two strips of 17, while an odd height would leave the
// lowest line of the row uncovered.
constexpr std::uint32_t kStripHeight = kRowHeight / 2;
// The continuation picture runs from here up to the right square.
constexpr std::uint32_t kContinuationX = 67;
constexpr std::uint32_t kContinuationWidth = kRightSquareX - kContinuationX;
constexpr std::uint32_t kListFont = 8;
constexpr std::uint32_t kHeaderFont = 10;

constexpr char kLeftButton[] = "BMP\\TwoDiscLeftButton.bmp";
constexpr char kLeftStrip[] = "BMP\\TwoDiscLeftStrip.bmp";
constexpr char kRightButton[] = "BMP\\TwoDiscRightButton.bmp";
constexpr char kRightStrip[] = "BMP\\TwoDiscRightStrip.bmp";
constexpr char kContinuationStrip[] = "BMP\\ContinuationStrip.bmp";
constexpr char kArtistHeader[] = "BMP\\ArtistHeader.bmp";
constexpr char kArtistContinuedHeader[] = "BMP\\ArtistContinuedHeader.bmp";
constexpr char kNinPicture[] = "BMP\\NINClassicPronto.bmp";

// The looks of the rows' buttons and strips, made once for the program's life: a tree may keep
// their texts as they are.
struct RowLooks {
  // The looks with font 0 are those drawn with an empty text; the ones that carry a name, title or
  // letter have a real font size.
  ButtonLook leftButton{0, Gray::kBlack, kLeftButton, CsfText::kKept};
  ButtonLook rightButton{0, Gray::kBlack, kRightButton, CsfText::kKept};
  FrameLook leftStrip{kListFont, Gray::kWhite, kLeftStrip, CsfText::kKept};
  FrameLook rightStrip{kListFont, Gray::kBlack, kRightStrip, CsfText::kKept};
  FrameLook continuationStrip{0, Gray::kBlack, kContinuationStrip, CsfText::kKept};
  ButtonLook header{kHeaderFont, Gray::kBlack, kArtistHeader, CsfText::kKept};
  ButtonLook continuedHeader{kHeaderFont, Gray::kBlack, kArtistContinuedHeader, CsfText::kKept};
  ButtonLook pictureHeader{0, Gray::kBlack, kArtistHeader, CsfText::kKept};
  ButtonLook pictureContinuedHeader{0, Gray::kBlack, kArtistContinuedHeader, CsfText::kKept};
  ButtonLook ninPicture{0, Gray::kBlack, kNinPicture, CsfText::kKept};
};

const RowLooks& rowLooks() {
  static const RowLooks looks;
  return looks;
}

// The left item: a button at the left edge and its text on the upper strip, in white.
void addLeftItem(PageButtons& buttons, CsfSink& panel, std::uint32_t y, std::string_view text,
                 ActionKind kind, std::uint32_t target) {
  const RowLooks& looks = rowLooks();
  addButton(buttons, panel, "", 0, y, kSquare, kRowHeight, looks.leftButton, kind, target);
  addFrame(panel, text, kStripX, y, kStripWidth, kStripHeight, looks.leftStrip);
}

// The right item: a button at the right edge and its text on the lower strip, in black.
void addRightItem(PageButtons& buttons, CsfSink& panel, std::uint32_t y, std::string_view text,
                  ActionKind kind, std::uint32_t target) {
  const RowLooks& looks = rowLooks();
  addButton(buttons, panel, "", kRightSquareX, y, kSquare, kRowHeight, looks.rightButton, kind,
            target);
  addFrame(panel, text, kStripX, y + kStripHeight, kStripWidth, kStripHeight, looks.rightStrip);
}

// The right button leading on to the next page, over the continuation picture.
void addContinuation(PageButtons& buttons, CsfSink& panel, std::uint32_t y, ActionKind kind,
                     std::uint32_t nextPage) {
  const RowLooks& looks = rowLooks();
  addButton(buttons, panel, "", kRightSquareX, y, kSquare, kRowHeight, looks.rightButton, kind,
            nextPage);
  addFrame(panel, "", kContinuationX, y + kStripHeight, kContinuationWidth, kStripHeight,
           looks.continuationStrip);
}

void addLetterHeader(PageButtons& buttons, CsfSink& panel, std::uint32_t y, char letter,
                     const ButtonLook& look, ActionKind kind, std::uint32_t target) {
  // The view points at the parameter itself, so it holds only until this function returns. The
  // letter '\0', for names without a letter or digit, gives an empty label instead of a label with
  // a zero byte in it.
  const std::string_view label(&letter, letter == '\0' ? 0 : 1);
  addButton(buttons, panel, label, 0, y, kPanelWidth, kRowHeight, look, kind, target);
}

// Nine Inch Nails have their name drawn as a picture, not written.
bool isShownAsPicture(const catalogue::Artist& artist) {
  // Whole names are compared, so "NIN " with a space after it or "Nine Inch Nails Live" is written
  // as text.
  return text::equalsFolded(artist.name(), "Nine Inch Nails") ||
         text::equalsFolded(artist.name(), "NIN");
}

// The heading of an artist: the name on `named`, or for an artist shown as a picture, a button
// of `pictured` with the picture over it.
void addArtistHeader(PageButtons& buttons, CsfSink& panel, std::uint32_t y,
                     const catalogue::Artist* artist, const ButtonLook& named,
                     const ButtonLook& pictured, ActionKind kind, std::uint32_t target) {
  // Without an artist the row stays blank and takes no button number.
  if (artist == nullptr) return;
  if (!isShownAsPicture(*artist)) {
    addButton(buttons, panel, artist->name(), 0, y, kPanelWidth, kRowHeight, named, kind, target);
    return;
  }
  addButton(buttons, panel, "", 0, y, kPanelWidth, kRowHeight, pictured, kind, target);
  // The picture is put second to lie over the heading, and has the same action so that a press on
  // either does the same. It is centred by hand: (240 - 57) / 2 = 91.5, taken as 92, and (34 - 24)
  // / 2 = 5. Such a heading uses two button numbers.
  addButton(buttons, panel, "", 92, y + 5, 57, 24, rowLooks().ninPicture, kind, target);
}

// Disc -3 is sent as 4294967296 - 3 = 4294967293.
std::uint32_t playTarget(const catalogue::ArtistDisc& disc) {
  // The changer knows no negative numbers: the same 32 bits are played unsigned.
  return static_cast<std::uint32_t>(disc.discNumber());
}

void prefetchText(std::string_view text) {
  // An empty text has no last byte: size() - 1 would wrap round to the largest size.
  if (text.empty()) return;
  __builtin_prefetch(text.data());
  // A text may run over into a second cache line, so its last byte is asked for too; the middle of
  // a very long one is not.
  __builtin_prefetch(text.data() + text.size() - 1);
}

void prefetchName(const catalogue::Artist* artist) {
  if (artist != nullptr) prefetchText(artist->name());
}

void prefetchTitle(const catalogue::ArtistDisc* disc) {
  if (disc != nullptr) prefetchText(disc->title());
}

}  // namespace

// The two letter headings have no branch, as they hold their letter themselves. A new kind of row
// without a branch here would still be drawn, only without its text fetched ahead.
void prefetchRowTexts(const PageRow& row) {
  if (const auto* discs = std::get_if<DiscPairRow>(&row)) {
    prefetchTitle(discs->leftDisc());
    prefetchTitle(discs->rightDisc());
  } else if (const auto* artists = std::get_if<ArtistPairRow>(&row)) {
    prefetchName(artists->leftArtist());
    prefetchName(artists->rightArtist());
  } else if (const auto* header = std::get_if<ArtistHeaderRow>(&row)) {
    prefetchName(header->artist());
  } else if (const auto* continued = std::get_if<ArtistContinuedHeaderRow>(&row)) {
    prefetchName(continued->artist());
  } else if (const auto* lastDisc = std::get_if<DiscContinuationRow>(&row)) {
    prefetchTitle(lastDisc->disc());
  } else if (const auto* lastArtist = std::get_if<ArtistContinuationRow>(&row)) {
    prefetchName(lastArtist->artist());
  }
}

// Only the artist pointers decide what is drawn: the page number of a missing artist is passed
// over, whatever it is.
void ArtistPairRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  if (leftArtist_ != nullptr) {
    addLeftItem(buttons, panel, y, leftArtist_->name(), ActionKind::kJumpDiscPage, leftDiscPage_);
  }
  if (rightArtist_ != nullptr) {
    addRightItem(buttons, panel, y, rightArtist_->name(), ActionKind::kJumpDiscPage,
                 rightDiscPage_);
  }
}

void ArtistContinuationRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  if (artist_ != nullptr)
    addLeftItem(buttons, panel, y, artist_->name(), ActionKind::kJumpDiscPage, discPage_);
  // Here 0 means that there is no next page; in a heading such as LetterContinuedHeaderRow the
  // same 0 is a real target, panel "A0".
  if (nextArtistPage_ != 0)
    addContinuation(buttons, panel, y, ActionKind::kJumpArtistPage, nextArtistPage_);
}

void LetterHeaderRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  // The Alphabet panel has no number, so the target 0 is a mere filler.
  addLetterHeader(buttons, panel, y, letter_, rowLooks().header, ActionKind::kJumpAlphabet, 0);
}

void LetterContinuedHeaderRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  addLetterHeader(buttons, panel, y, letter_, rowLooks().continuedHeader,
                  ActionKind::kJumpArtistPage, previousArtistPage_);
}

void ArtistHeaderRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  const RowLooks& looks = rowLooks();
  addArtistHeader(buttons, panel, y, artist_, looks.header, looks.pictureHeader,
                  ActionKind::kJumpArtistPage, artistPage_);
}

void ArtistContinuedHeaderRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  const RowLooks& looks = rowLooks();
  addArtistHeader(buttons, panel, y, artist_, looks.continuedHeader, looks.pictureContinuedHeader,
                  ActionKind::kJumpDiscPage, previousDiscPage_);
}

void DiscContinuationRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  if (disc_ != nullptr) {
    addLeftItem(buttons, panel, y, disc_->title(), ActionKind::kPlayDisc, playTarget(*disc_));
  }
  if (nextDiscPage_ != 0)
    addContinuation(buttons, panel, y, ActionKind::kJumpDiscPage, nextDiscPage_);
}

// The halves are independent: a right disc without a left one keeps its place on the right.
void DiscPairRow::render(CsfSink& panel, std::uint32_t y, PageButtons& buttons) const {
  if (leftDisc_ != nullptr) {
    addLeftItem(buttons, panel, y, leftDisc_->title(), ActionKind::kPlayDisc,
                playTarget(*leftDisc_));
  }
  if (rightDisc_ != nullptr) {
    addRightItem(buttons, panel, y, rightDisc_->title(), ActionKind::kPlayDisc,
                 playTarget(*rightDisc_));
  }
}

}  // namespace carousix::layout
