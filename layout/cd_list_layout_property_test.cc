// The pagination checked against its invariants over many generated catalogues.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layout/cd_list_layout.h"
#include "layout/cd_list_pages.h"
#include "layout/layout_testing.h"
#include "tests/support/test_support.h"
#include "text/ascii.h"

namespace carousix::layout {

using catalogue::Artist;
using catalogue::ArtistCatalogue;
using catalogue::ArtistDisc;

namespace {

using testing::CdListDocument;
using testing::ConsoleCapture;

using Pages = std::vector<std::unique_ptr<ListPage>>;

int randomInt(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// A name of one to eight bytes. Few first characters, so that letters fill several pages, and
// punctuation, blanks, digits and bytes above 127 anywhere.
std::string randomName(std::mt19937& random) {
  static constexpr std::string_view kFirst = "AaAaAaAaBbZz07 '.!#[{\x80\xC4\xFF";
  static constexpr std::string_view kOther = "AaBbCcMmZz0159 '.!-[{\x80\xC4\xE9\xFF";
  auto pick = [&random](std::string_view from) {
    return from[static_cast<std::size_t>(randomInt(random, 0, static_cast<int>(from.size()) - 1))];
  };
  std::string name(1, pick(kFirst));
  const int length = randomInt(random, 0, 7);
  for (int i = 0; i < length; ++i) name += pick(kOther);
  return name;
}

// The name with the case of its letters A to Z changed at random: the same artist again.
std::string caseVariant(std::mt19937& random, std::string name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (randomInt(random, 0, 1) == 0) continue;
    c = static_cast<char>(text::isAsciiUpper(byte) ? text::asciiLower(byte)
                                                   : text::asciiUpper(byte));
  }
  return name;
}

// Up to 60 CD-list artists (a case variant of an earlier name adds to that artist), each with 0
// to 30 discs and now and then a short name.
void makeCatalogue(std::mt19937& random, ArtistCatalogue& catalogue) {
  const int artists = randomInt(random, 0, 60);
  std::vector<std::string> names;
  std::int32_t disc = 1;
  for (int i = 0; i < artists; ++i) {
    const bool again = !names.empty() && randomInt(random, 0, 5) == 0;
    const std::string name =
        again ? caseVariant(random, names[static_cast<std::size_t>(
                                        randomInt(random, 0, static_cast<int>(names.size()) - 1))])
              : randomName(random);
    names.push_back(name);
    Artist& artist = catalogue.findOrAdd(name);
    if (randomInt(random, 0, 3) == 0) catalogue.setShortName(artist, randomName(random));
    const int discs = randomInt(random, 0, 30);
    for (int d = 0; d < discs; ++d, ++disc)
      catalogue.addDisc(artist, disc, "T" + std::to_string(disc));
  }
  catalogue.sortByName();
}

void checkPageList(const Pages& pages, char letter) {
  ASSERT_FALSE(pages.empty());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const ListPage& page = *pages[i];
    SCOPED_TRACE(std::string(1, letter) + std::to_string(i));
    EXPECT_EQ(page.letter(), letter);
    EXPECT_EQ(page.number(), i);
    EXPECT_EQ(page.rowsLeft() + static_cast<std::int32_t>(page.rows().size()),
              static_cast<std::int32_t>(kRowsPerPage));
    EXPECT_GE(page.rowsLeft(), 0);
  }
}

// The footers lead to the neighbouring pages of the list; only the ends are plain frames.
void checkFooters(const Pages& pages, ActionKind jump) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    const FooterPart& left = pages[i]->leftFooter();
    const FooterPart& right = pages[i]->rightFooter();
    EXPECT_EQ(left.kind, i == 0 ? ActionKind::kNoAction : jump);
    EXPECT_EQ(right.kind, i + 1 == pages.size() ? ActionKind::kNoAction : jump);
    if (i > 0) {
      EXPECT_EQ(left.target, i - 1);
    }
    if (i + 1 < pages.size()) {
      EXPECT_EQ(right.target, i + 1);
    }
    // Every footer is labelled, with a text that never holds a NUL.
    EXPECT_TRUE(left.label.text().has_value());
    EXPECT_TRUE(right.label.text().has_value());
    EXPECT_EQ(left.label.text().value_or("(none)").find('\0'), std::string::npos);
    EXPECT_EQ(right.label.text().value_or("(none)").find('\0'), std::string::npos);
  }
}

struct ArtistRowPlace {
  const Artist* artist;
  std::uint32_t artistPage;
  std::uint32_t discPage;
};

// The artists in the order their rows show them, with the pages they are on and lead to; checks
// that every jump of an artist page goes to a page that exists.
std::vector<ArtistRowPlace> artistRows(const CdListLayout& layout) {
  const auto artistPages = layout.artistPages().size();
  const auto discPages = layout.discPages().size();
  std::vector<ArtistRowPlace> places;
  for (const auto& page : layout.artistPages()) {
    const std::uint32_t number = page->number();
    for (std::size_t i = 0; i < page->rows().size(); ++i) {
      const PageRow* row = &page->rows()[i];
      if (const auto* pair = std::get_if<ArtistPairRow>(row)) {
        EXPECT_NE(pair->leftArtist(), nullptr);
        places.push_back({pair->leftArtist(), number, pair->leftDiscPage()});
        if (pair->rightArtist())
          places.push_back({pair->rightArtist(), number, pair->rightDiscPage()});
      } else if (const auto* last = std::get_if<ArtistContinuationRow>(row)) {
        EXPECT_EQ(i, 5u) << "a continuation is the last row of a full page";
        EXPECT_EQ(last->nextArtistPage(), number + 1);
        EXPECT_LT(last->nextArtistPage(), artistPages);
        places.push_back({last->artist(), number, last->discPage()});
      } else if (const auto* back = std::get_if<LetterContinuedHeaderRow>(row)) {
        EXPECT_EQ(i, 0u);
        EXPECT_EQ(back->previousArtistPage() + 1, number);
      } else {
        EXPECT_NE(std::get_if<LetterHeaderRow>(row), nullptr) << "not an artist row";
        EXPECT_EQ(i, 0u);
      }
    }
  }
  for (const ArtistRowPlace& place : places) EXPECT_LT(place.discPage, discPages);
  return places;
}

// The discs in the order the disc pages show them; checks the headings and every jump of a disc
// page, and that each artist's row leads to the page of its heading.
std::vector<const ArtistDisc*> discRows(const CdListLayout& layout,
                                        const std::vector<ArtistRowPlace>& places) {
  const Pages& pages = layout.discPages();
  std::map<const Artist*, std::uint32_t> artistPageOf;
  for (const ArtistRowPlace& place : places) artistPageOf[place.artist] = place.artistPage;
  std::map<const Artist*, std::uint32_t> headingPageOf;
  std::vector<const ArtistDisc*> discs;
  for (const auto& page : pages) {
    const std::uint32_t number = page->number();
    for (std::size_t i = 0; i < page->rows().size(); ++i) {
      const PageRow* row = &page->rows()[i];
      if (const auto* heading = std::get_if<ArtistHeaderRow>(row)) {
        EXPECT_EQ(i, 0u);
        EXPECT_EQ(heading->artistPage(), artistPageOf[heading->artist()]);
        headingPageOf[heading->artist()] = number;
      } else if (const auto* back = std::get_if<ArtistContinuedHeaderRow>(row)) {
        EXPECT_EQ(i, 0u);
        EXPECT_EQ(back->previousDiscPage() + 1, number);
      } else if (const auto* pair = std::get_if<DiscPairRow>(row)) {
        EXPECT_NE(pair->leftDisc(), nullptr);
        discs.push_back(pair->leftDisc());
        if (pair->rightDisc()) discs.push_back(pair->rightDisc());
      } else if (const auto* last = std::get_if<DiscContinuationRow>(row)) {
        EXPECT_EQ(i, 5u) << "a continuation is the last row of a full page";
        EXPECT_EQ(last->nextDiscPage(), number + 1);
        EXPECT_LT(last->nextDiscPage(), pages.size());
        discs.push_back(last->disc());
      } else {
        ADD_FAILURE() << "not a disc row on D" << number;
      }
    }
  }
  for (const ArtistRowPlace& place : places) {
    EXPECT_EQ(headingPageOf.count(place.artist), 1u);
    EXPECT_EQ(place.discPage, headingPageOf[place.artist]);
  }
  return discs;
}

// Each key opens the first artist page headed by its letter; every letter but 0 has its key.
void checkAlphabet(const CdListLayout& layout) {
  std::map<char, std::uint32_t> firstPageOf;
  for (const auto& page : layout.artistPages()) {
    if (page->rows().empty()) continue;
    if (const auto* heading = std::get_if<LetterHeaderRow>(&page->rows().front())) {
      firstPageOf.try_emplace(heading->letter(), page->number());
    }
  }
  std::set<char> registered;
  for (unsigned slot = 0; slot < AlphabetIndex::kSlotCount; ++slot) {
    const AlphabetEntry* entry = layout.alphabet().entry(slot);
    if (entry == nullptr) continue;
    registered.insert(entry->letter());
    ASSERT_EQ(firstPageOf.count(entry->letter()), 1u) << entry->letter();
    EXPECT_EQ(entry->artistPage(), firstPageOf[entry->letter()]);
  }
  for (const auto& [letter, page] : firstPageOf) {
    EXPECT_EQ(registered.count(letter), letter == '\0' ? 0u : 1u) << static_cast<int>(letter);
  }
}

// Every page rendered; every "this" jump names a panel of the device, and no text holds a NUL.
void checkRenderedJumps(const CdListLayout& layout) {
  CdListDocument document;
  for (const auto& page : layout.artistPages()) page->render(document.sink(), document.buttons());
  for (const auto& page : layout.discPages()) page->render(document.sink(), document.buttons());
  std::set<std::string> panels = {kAlphabetPanel, kCreditsPanel};
  for (const auto& panel : document.device().children()) {
    const std::string_view text = panel->text().value_or("");
    ASSERT_TRUE(text.starts_with("Panel(\"") && text.ends_with("\")")) << text;
    panels.insert(std::string(text.substr(7, text.size() - 9)));
  }
  const std::string written = document.text();
  EXPECT_EQ(written.find('\0'), std::string::npos);
  constexpr std::string_view kJump = "JumpDevicePanel(\"this\", \"";
  for (std::size_t at = written.find(kJump); at != std::string::npos;
       at = written.find(kJump, at + 1)) {
    const std::size_t begin = at + kJump.size();
    const std::string target = written.substr(begin, written.find('"', begin) - begin);
    EXPECT_EQ(panels.count(target), 1u) << target;
  }
}

TEST(CdListLayoutPropertyTest, GeneratedCataloguesKeepThePaginationInvariants) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ArtistCatalogue catalogue;
    makeCatalogue(random, catalogue);
    CdListLayout layout;
    {
      text::ConsoleCapture console;
      layout.layOut(catalogue);
      EXPECT_EQ(console.text(), "") << "no page is given a seventh row";
    }
    checkPageList(layout.artistPages(), 'A');
    checkPageList(layout.discPages(), 'D');
    checkFooters(layout.artistPages(), ActionKind::kJumpArtistPage);
    checkFooters(layout.discPages(), ActionKind::kJumpDiscPage);

    // Every artist once on the artist pages and each of its discs once on the disc pages, both
    // in catalogue order.
    const std::vector<ArtistRowPlace> places = artistRows(layout);
    std::vector<const Artist*> shown;
    for (const ArtistRowPlace& place : places) shown.push_back(place.artist);
    std::vector<const Artist*> expectedArtists;
    std::vector<const ArtistDisc*> expectedDiscs;
    for (const Artist& artist : catalogue.artists()) {
      expectedArtists.push_back(&artist);
      for (const ArtistDisc& disc : artist.discs()) expectedDiscs.push_back(&disc);
    }
    EXPECT_EQ(shown, expectedArtists);
    EXPECT_EQ(discRows(layout, places), expectedDiscs);

    checkAlphabet(layout);
    if (seed % 10 == 0) checkRenderedJumps(layout);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace carousix::layout
