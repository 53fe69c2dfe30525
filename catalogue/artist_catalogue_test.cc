#include "catalogue/artist_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/cd_list.h"
#include "tests/support/test_support.h"

namespace carousix::catalogue {
namespace {

using testing::ConsoleCapture;

// An artist as the layout sees it.
struct ArtistView {
  std::string name;
  std::string caption;
  std::vector<std::pair<std::int32_t, std::string>> discs;

  bool operator==(const ArtistView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ArtistView& artist) {
  out << "{" << artist.name << " / " << artist.caption << ":";
  for (const auto& [number, title] : artist.discs) out << " " << number << " " << title << ";";
  return out << "}";
}

std::vector<ArtistView> viewOf(const ArtistCatalogue& catalogue) {
  std::vector<ArtistView> artists;
  for (const Artist& artist : catalogue.artists()) {
    ArtistView view{std::string(artist.name()), std::string(artist.caption()), {}};
    for (const ArtistDisc& disc : artist.discs()) {
      view.discs.emplace_back(disc.discNumber(), disc.title());
    }
    artists.push_back(std::move(view));
  }
  return artists;
}

std::vector<std::string> namesOf(const ArtistCatalogue& catalogue) {
  std::vector<std::string> names;
  for (const Artist& artist : catalogue.artists()) names.emplace_back(artist.name());
  return names;
}

// Groups a CD list held in memory into `catalogue`; the list is gone when this returns, so the
// catalogue must hold its own copies.
void groupCdList(const std::string& text, ArtistCatalogue& catalogue) {
  CdList list;
  list.addText(text);
  text::ConsoleCapture console;
  ASSERT_TRUE(list.parseAll());
  ASSERT_TRUE(list.groupInto(catalogue));
  EXPECT_EQ(console.text(), "");
}

// Each pair in ascending order, whichever of the two comes first into the catalogue.
TEST(ArtistCatalogueTest, SortsNamesIgnoringCaseOfLettersOnly) {
  const std::vector<std::pair<std::string, std::string>> ascending = {
      {"abba", "Zappa"},      {"10 Pines", "Abba"},  {"_Hidden", "Abba"},
      {"[Brackets]", "Abba"}, {"_Hidden", "abba"},   {"[Brackets]", "abba"},
      {"AC/DC", "ACDC"},      {"Abba", "Abba Gold"}, {"Grey Owls", "The Grey Owls"},
      {"Zappa", "\xC4lbum"},  {"zappa", "\x80"},     {"Abba", "\xFF"},
      {"Zz", "\xE9t\xE9"},
  };
  for (const auto& [lower, higher] : ascending) {
    SCOPED_TRACE(lower + " < " + higher);
    for (bool lowerFirst : {true, false}) {
      ArtistCatalogue catalogue;
      catalogue.findOrAdd(lowerFirst ? lower : higher);
      catalogue.findOrAdd(lowerFirst ? higher : lower);
      catalogue.sortByName();
      EXPECT_EQ(namesOf(catalogue), (std::vector<std::string>{lower, higher}));
    }
  }
}

// Long names that agree, folded, up to a difference before, at and after their sixteenth
// byte, or that are the beginning of another.
TEST(ArtistCatalogueTest, SortsLongNamesThatShareTheirBeginnings) {
  const std::vector<std::string> ascending = {
      "The Blue",
      "The Blue Harbouq",
      "The Blue Harbour",
      "the blue harbour band",
      "THE BLUE HARBOUR Band 2",
      "The Blue Harboura",
      "The Blue Harbours",
      "the blue Harbour\xC4",
      "The Blue Hb",
      "the blue hC",
      "The Bluegrass",
  };
  // The same names in an order that sorts nothing by chance.
  ArtistCatalogue catalogue;
  for (std::size_t i : {4u, 0u, 10u, 8u, 2u, 6u, 1u, 9u, 3u, 7u, 5u})
    catalogue.findOrAdd(ascending[i]);
  catalogue.sortByName();
  EXPECT_EQ(namesOf(catalogue), ascending);
}

TEST(ArtistCatalogueTest, SortsAWholeCdListByName) {
  ArtistCatalogue catalogue;
  groupCdList(
      "1~\xC4lbum~~One\n"
      "2~Zappa~~Two\n"
      "3~The Grey Owls~~Three\n"
      "4~Grey Owls~~Four\n"
      "5~Abba Gold~~Five\n"
      "6~abba~~Six\n"
      "7~ACDC~~Seven\n"
      "8~AC/DC~~Eight\n"
      "9~[Brackets]~~Nine\n"
      "10~_Hidden~~Ten\n"
      "11~10 Pines~~Eleven\n",
      catalogue);
  const std::vector<std::string> expected = {
      "10 Pines", "[Brackets]", "_Hidden",       "abba",  "Abba Gold", "AC/DC",
      "ACDC",     "Grey Owls",  "The Grey Owls", "Zappa", "\xC4lbum",
  };
  EXPECT_EQ(namesOf(catalogue), expected);
}

TEST(ArtistCatalogueTest, FindsAnArtistIgnoringCaseOfAToZ) {
  ArtistCatalogue catalogue;
  Artist& first = catalogue.findOrAdd("Blue Harbour");
  EXPECT_EQ(&catalogue.findOrAdd("BLUE HARBOUR"), &first);
  EXPECT_EQ(&catalogue.findOrAdd("blue harbour"), &first);
  EXPECT_EQ(first.name(), "Blue Harbour");
  EXPECT_EQ(catalogue.size(), 1u);

  // Bytes outside A to Z stand for themselves: Latin-1 upper and lower A umlaut differ.
  Artist& upper = catalogue.findOrAdd("\xC4lbum");
  Artist& lower = catalogue.findOrAdd("\xE4lbum");
  EXPECT_NE(&upper, &lower);
  EXPECT_NE(&catalogue.findOrAdd("Blue  Harbour"), &first);
  EXPECT_EQ(catalogue.size(), 4u);
}

TEST(ArtistCatalogueTest, GroupsCdListLinesByArtist) {
  struct Case {
    const char* name;
    std::string cdList;
    std::vector<ArtistView> artists;
  };
  const std::vector<Case> cases = {
      {"case variants are one artist, spelt as first seen, discs in line order",
       "1~Blue Harbour~~Tides\n"
       "2~Grey Owls~~Stone\n"
       "3~BLUE HARBOUR~~Live at Dawn\n"
       "4~Grey Owls~~Ashes\n"
       "5~blue harbour~~Night Roads\n",
       {{"Blue Harbour", "Blue Harbour", {{1, "Tides"}, {3, "Live at Dawn"}, {5, "Night Roads"}}},
        {"Grey Owls", "Grey Owls", {{2, "Stone"}, {4, "Ashes"}}}}},
      {"a leading article makes another artist",
       "1~The Grey Owls~~Stone\n"
       "2~Grey Owls~~Ashes\n",
       {{"Grey Owls", "Grey Owls", {{2, "Ashes"}}},
        {"The Grey Owls", "The Grey Owls", {{1, "Stone"}}}}},
      {"the last short name wins; without one the caption is the name",
       "1~Blue Harbour~BH~Tides\n"
       "2~Blue Harbour~~Live at Dawn\n"
       "3~Grey Owls~~Stone\n"
       "4~blue harbour~Harbour~Night Roads\n"
       "5~~~Embers\n",
       {{"Blue Harbour",
         "Harbour",
         {{1, "Tides"}, {2, "Live at Dawn"}, {4, "Night Roads"}, {5, "Embers"}}},
        {"Grey Owls", "Grey Owls", {{3, "Stone"}}}}},
      {"lines before any artist is named belong to Unknown Artist, sorted under U",
       "~~~Tides\n"
       "~~UA~Stone\n"
       "5~Zappa~~Hot Rats\n"
       "6~Abba~~Arrival\n"
       "7~UNKNOWN ARTIST~~Ashes\n",
       {{"Abba", "Abba", {{6, "Arrival"}}},
        {"Unknown Artist", "UA", {{1, "Tides"}, {2, "Stone"}, {7, "Ashes"}}},
        {"Zappa", "Zappa", {{5, "Hot Rats"}}}}},
      {"disc numbers keep their line order, repeats included",
       "9~Grey Owls~~Stone\n"
       "3~Grey Owls~~Ashes\n"
       "9~Grey Owls~~Embers\n",
       {{"Grey Owls", "Grey Owls", {{9, "Stone"}, {3, "Ashes"}, {9, "Embers"}}}}},
      {"an empty CD list gives an empty catalogue", "// nothing yet\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArtistCatalogue catalogue;
    groupCdList(c.cdList, catalogue);
    EXPECT_EQ(viewOf(catalogue), c.artists);
    EXPECT_EQ(catalogue.size(), c.artists.size());
  }
}

// Many more lines than the grouper keeps waiting at once, the artist changing on most of them:
// every disc still reaches its artist in line order, whether the list ends on a full round of
// waiting lines or part way through one.
TEST(ArtistCatalogueTest, GroupsALongListWithTheArtistChangingOften) {
  const std::vector<std::string> names = {"Blue Harbour", "Grey Owls", "Zappa"};
  for (const int lines : {15, 16, 17, 40, 64, 101}) {
    SCOPED_TRACE(lines);
    std::string cdList;
    std::vector<ArtistView> expected = {
        {names[0], "BH", {}}, {names[1], names[1], {}}, {names[2], names[2], {}}};
    for (int i = 1; i <= lines; ++i) {
      // Two lines of one artist, the second carrying it, then the next artist.
      const std::size_t artist = static_cast<std::size_t>((i + 1) / 2) % names.size();
      const std::string title = "T" + std::to_string(i);
      cdList += std::to_string(i) + "~" + (i % 2 == 1 ? names[artist] : "") + "~" +
                (artist == 0 ? "BH" : "") + "~" + title + "\n";
      expected[artist].discs.emplace_back(i, title);
    }
    ArtistCatalogue catalogue;
    groupCdList(cdList, catalogue);
    EXPECT_EQ(viewOf(catalogue), expected);
  }
}

TEST(ArtistCatalogueTest, ShortNameIsReplacedAndCaptionFollowsIt) {
  ArtistCatalogue catalogue;
  Artist& artist = catalogue.findOrAdd("Blue Harbour");
  EXPECT_FALSE(artist.shortName().has_value());
  EXPECT_EQ(artist.caption(), "Blue Harbour");
  catalogue.setShortName(artist, "BH");
  {
    // The catalogue keeps a copy: the text given may go before the artist does.
    std::string given = "Harbour";
    catalogue.setShortName(artist, given);
    given.assign("overwritten");
  }
  EXPECT_EQ(artist.shortName(), "Harbour");
  EXPECT_EQ(artist.caption(), "Harbour");
}

}  // namespace
}  // namespace carousix::catalogue
