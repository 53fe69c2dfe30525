/*
 * Checks indexLetter against a table of names, and the pages made by layOut against exact expected
 * pages. Rows and footers are first turned into short texts, which viewOf gathers into one
 * PageView per page, and alphabetOf does the same for the Alphabet keys. The layout tests build a
 * small catalogue, run it through layOutQuietly, which also fails on console output, and compare
 * the texts. The rows point at artists and discs inside the catalogue, so the catalogue must stay
 * alive until the texts have been made. The last test also renders its artist pages, to check the
 * bytes written.
 */
#include "layout/cd_list_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "layout/layout_testing.h"
#include "tests/support/test_support.h"

namespace carousix::layout {
namespace {

using testing::CatalogueBuilder;
using testing::CdListDocument;
using testing::ConsoleCapture;

// Bytes outside the printable ASCII range are shown as \xNN, so a NUL in a text shows.
std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Plain char may be signed; without the cast a byte above 127 could be negative, and byte >> 4
    // would then index before the start of kHex.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      // High half first: 0xC4 gives C and then 4, so the byte reads \xC4.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// The view has an explicit length of 1, so the letter 0 is kept and shows as \x00; read as a C
// string it would be empty.
std::string letterText(char letter) { return printable(std::string_view(&letter, 1)); }

// The name and the page its button opens, as in "Alpha Band >D0". The empty half of a pair is "-"
// as long as its page is 0; any other page is printed as well, so a leftover target makes the
// comparison fail.
std::string artistText(const catalogue::Artist* artist, char pageLetter, std::uint32_t page) {
  if (artist == nullptr)
    return page == 0 ? "-" : "- >" + std::string(1, pageLetter) + std::to_string(page);
  return printable(artist->name()) + " >" + pageLetter + std::to_string(page);
}

// Discs appear by number, not title, which makes their order across rows and pages easy to follow
// in the expected texts.
std::string discText(const catalogue::ArtistDisc* disc) {
  return disc == nullptr ? "-" : std::to_string(disc->discNumber());
}

// One row in short: its kind, what it shows and where its buttons lead ("<" back, ">" on).
std::string describeRow(const PageRow& row) {
  // A row holds one alternative of the variant at a time, so at most one of these tests succeeds
  // and their order does not matter.
  if (const auto* r = std::get_if<ArtistPairRow>(&row)) {
    return "pair " + artistText(r->leftArtist(), 'D', r->leftDiscPage()) + " | " +
           artistText(r->rightArtist(), 'D', r->rightDiscPage());
  }
  // A continuation row carries one artist and also the way to the next artist page, so both
  // targets are shown.
  if (const auto* r = std::get_if<ArtistContinuationRow>(&row)) {
    return "continue " + artistText(r->artist(), 'D', r->discPage()) + ", on >A" +
           std::to_string(r->nextArtistPage());
  }
  if (const auto* r = std::get_if<LetterHeaderRow>(&row)) {
    return "letter " + letterText(r->letter());
  }
  if (const auto* r = std::get_if<LetterContinuedHeaderRow>(&row)) {
    return "letter " + letterText(r->letter()) + " continued <A" +
           std::to_string(r->previousArtistPage());
  }
  if (const auto* r = std::get_if<ArtistHeaderRow>(&row)) {
    // The target is the artist page holding this artist's row, so the text checks the link from
    // the disc pages back to the artist pages.
    return "artist " + (r->artist() ? printable(r->artist()->name()) : "-") + " <A" +
           std::to_string(r->artistPage());
  }
  if (const auto* r = std::get_if<ArtistContinuedHeaderRow>(&row)) {
    return "artist " + (r->artist() ? printable(r->artist()->name()) : "-") + " continued <D" +
           std::to_string(r->previousDiscPage());
  }
  if (const auto* r = std::get_if<DiscContinuationRow>(&row)) {
    return "disc " + discText(r->disc()) + ", on >D" + std::to_string(r->nextDiscPage());
  }
  if (const auto* r = std::get_if<DiscPairRow>(&row)) {
    return "discs " + discText(r->leftDisc()) + " | " + discText(r->rightDisc());
  }
  // Any other kind of row ends here. No expected page contains this text, so such a row fails the
  // comparison instead of being passed over.
  return "unknown row";
}

// A footer half: its text in quotes, then "frame" or the page it jumps to.
std::string describeFooter(const FooterPart& footer) {
  // A label without text gives (none) without quotes, which keeps it apart from a label whose text
  // is empty, shown as "". The letter 0 produces the latter.
  std::string out = footer.label.text() ? "\"" + printable(*footer.label.text()) + "\"" : "(none)";
  switch (footer.kind) {
    case ActionKind::kNoAction:
      return out + " frame";
    case ActionKind::kJumpArtistPage:
      return out + " >A" + std::to_string(footer.target);
    case ActionKind::kJumpDiscPage:
      return out + " >D" + std::to_string(footer.target);
    // These kinds are not expected in a footer. They leave the switch and are printed by number
    // below, so one that turns up is visible in the failure message.
    case ActionKind::kPlayDisc:
    case ActionKind::kJumpAlphabet:
    case ActionKind::kJumpCredits:
      break;
  }
  return out + " kind " + std::to_string(static_cast<unsigned>(footer.kind));
}

// One page as plain text. The page's own letter and number are not included, so a page is
// identified here only by its position in the list.
struct PageView {
  std::vector<std::string> rows;
  std::string left;
  std::string right;

  // Compares rows, left and right in turn, and lets whole vectors of pages be compared by
  // EXPECT_EQ.
  bool operator==(const PageView&) const = default;
};

// GoogleTest finds this operator through the namespace of PageView and uses it in failure
// messages; without it a mismatch would be printed as raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PageView& page) {
  out << "\n  rows:";
  for (const std::string& row : page.rows) out << "\n    " << row;
  return out << "\n  left: " << page.left << "\n  right: " << page.right << "\n";
}

// Keeps the order of the pages, so element i of the result stands for page A<i> or D<i> in the
// expected lists.
std::vector<PageView> viewOf(const std::vector<std::unique_ptr<ListPage>>& pages) {
  std::vector<PageView> views;
  for (const auto& page : pages) {
    PageView view;
    for (const auto& row : page->rows()) view.rows.push_back(describeRow(row));
    view.left = describeFooter(page->leftFooter());
    view.right = describeFooter(page->rightFooter());
    views.push_back(std::move(view));
  }
  return views;
}

// The filled keys of the Alphabet panel, "<letter> >A<page>" in slot order.
std::string alphabetOf(const CdListLayout& layout) {
  std::string out;
  for (unsigned slot = 0; slot < AlphabetIndex::kSlotCount; ++slot) {
    const AlphabetEntry* entry = layout.alphabet().entry(slot);
    // Slots without an entry are skipped, so the result lists just the letters that have a key; a
    // catalogue that fills no key gives an empty string.
    if (entry == nullptr) continue;
    if (!out.empty()) out += ' ';
    out += letterText(entry->letter()) + " >A" + std::to_string(entry->artistPage());
  }
  return out;
}

// Lays the catalogue out and checks that the pagination said nothing.
void layOutQuietly(CdListLayout& layout, const catalogue::ArtistCatalogue& catalogue) {
  // The capture has to exist before layOut runs, or output written during the layout would be
  // missed.
  text::ConsoleCapture console;
  layout.layOut(catalogue);
  EXPECT_EQ(console.text(), "");
}

TEST(IndexLetterTest, FirstLetterOrDigitOfTheName) {
  struct Case {
    const char* name;
    char letter;
  };
  // The last name is split into two literals because a hex escape takes every hex digit after it:
  // in one piece, the 5 would become part of the escape instead of being the digit that is looked
  // for. The punctuation cases hold the characters just outside 0-9, A-Z and a-z, where a range
  // check that is off by one would show.
  const std::vector<Case> cases = {
      {"the Grey Owls", 'T'},
      {"Abba", 'A'},
      {"zappa", 'Z'},
      {"a", 'A'},
      {"Z", 'Z'},
      {"10 Pines", '#'},
      {"'74 Jazz", '#'},
      {"0", '#'},
      {"9", '#'},
      {"...And Then", 'A'},
      {" \t(x)", 'X'},
      {"!!!!", '\0'},
      {"", '\0'},
      // The neighbours of the digits and letters are punctuation.
      {"/:@[`{", '\0'},
      {"/:@[`{b", 'B'},
      // Bytes above 127 are no letters, whatever the code page makes of them.
      {"\xC4lbum", 'L'},
      {"\xE9\xE8\xFF\x80", '\0'},
      {"\xB2"
       "5",
       '#'},
  };
  for (const Case& c : cases) {
    // Some names contain control or high bytes, so they are made printable before they go into the
    // trace.
    SCOPED_TRACE(printable(c.name));
    EXPECT_EQ(indexLetter(c.name), c.letter);
  }
}

TEST(CdListLayoutTest, EmptyCatalogueGivesOnePageOfEachWithStartAndEndFooters) {
  catalogue::ArtistCatalogue catalogue;
  CdListLayout layout;
  layOutQuietly(layout, catalogue);
  // The innermost empty braces are the row list: the page exists but has no rows. The parentheses
  // around the vector are needed because the preprocessor would otherwise split the macro
  // arguments at the commas inside the braces.
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{{{}, "\"[Artists Start]\" frame", "\"[Artists End]\" frame"}}));
  EXPECT_EQ(viewOf(layout.discPages()),
            (std::vector<PageView>{{{}, "\"[Discs Start]\" frame", "\"[Discs End]\" frame"}}));
  EXPECT_EQ(alphabetOf(layout), "");
}

TEST(CdListLayoutTest, ThreeArtistsWithAShortName) {
  CatalogueBuilder catalogue;
  // Disc numbers run on from artist to artist in the order of adding: Alpha Band gets 1, Arrow 2
  // to 5 and Blue Sky 6 to 18.
  catalogue.add("Alpha Band", 1);
  catalogue.add("Arrow", 4);
  catalogue.add("Blue Sky", 13, "BSky");
  CdListLayout layout;
  layOutQuietly(layout, catalogue.sorted());

  // A0 still has room for more rows after its one pair, but Blue Sky begins a new letter and so
  // opens A1. The row and the heading use its full name; the short name appears in the disc
  // footers.
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{
                {{"letter A", "pair Alpha Band >D0 | Arrow >D1"},
                 "\"[Artists Start]\" frame",
                 "\"B\" >A1"},
                {{"letter B", "pair Blue Sky >D2 | -"}, "\"A\" >A0", "\"[Artists End]\" frame"},
            }));
  // Blue Sky's 13 discs do not fit below one heading. D2 takes four pairs, 6 to 13, and its sixth
  // row holds disc 14 with the way on. The right footer counts the discs still to come, 13 - 9 =
  // 4, and the left footer of D3 the 9 already shown.
  EXPECT_EQ(
      viewOf(layout.discPages()),
      (std::vector<PageView>{
          {{"artist Alpha Band <A0", "discs 1 | -"}, "\"[Discs Start]\" frame", "\"Arrow\" >D1"},
          {{"artist Arrow <A0", "discs 2 | 3", "discs 4 | 5"},
           "\"Alpha Band\" >D0",
           "\"BSky\" >D2"},
          {{"artist Blue Sky <A1", "discs 6 | 7", "discs 8 | 9", "discs 10 | 11", "discs 12 | 13",
            "disc 14, on >D3"},
           "\"Arrow\" >D1",
           "\"BSky [4]\" >D3"},
          {{"artist Blue Sky continued <D2", "discs 15 | 16", "discs 17 | 18"},
           "\"BSky [9]\" >D2",
           "\"[Discs End]\" frame"},
      }));
  EXPECT_EQ(alphabetOf(layout), "A >A0 B >A1");
}

TEST(CdListLayoutTest, TenArtistsOfALetterAndOneOfTheNext) {
  CatalogueBuilder catalogue;
  // The zero in Art01 to Art09 makes name order equal to number order; without it Art10 would sort
  // before Art2.
  for (int i = 1; i <= 10; ++i) catalogue.add(i < 10 ? "Art0" + std::to_string(i) : "Art10", 1);
  catalogue.add("Cello", 1);
  CdListLayout layout;
  layOutQuietly(layout, catalogue.sorted());

  // Dots in a footer mean that the letter itself goes on: "...A" leads forward to more of A and
  // "A..." back to it. Between different letters the plain letter is used, as on A2, whose left
  // footer is "A".
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{
                {{"letter A", "pair Art01 >D0 | Art02 >D1", "pair Art03 >D2 | Art04 >D3",
                  "pair Art05 >D4 | Art06 >D5", "pair Art07 >D6 | Art08 >D7",
                  "continue Art09 >D8, on >A1"},
                 "\"[Artists Start]\" frame",
                 "\"...A\" >A1"},
                {{"letter A continued <A0", "pair Art10 >D9 | -"}, "\"A...\" >A0", "\"C\" >A2"},
                {{"letter C", "pair Cello >D10 | -"}, "\"A\" >A1", "\"[Artists End]\" frame"},
            }));
  // Each artist opens a disc page, so eleven artists with one disc each fill D0 to D10. The
  // headings lead back to the page of the artist's row: Art09 is still on A0, Art10 on A1 and
  // Cello on A2.
  EXPECT_EQ(viewOf(layout.discPages()),
            (std::vector<PageView>{
                {{"artist Art01 <A0", "discs 1 | -"}, "\"[Discs Start]\" frame", "\"Art02\" >D1"},
                {{"artist Art02 <A0", "discs 2 | -"}, "\"Art01\" >D0", "\"Art03\" >D2"},
                {{"artist Art03 <A0", "discs 3 | -"}, "\"Art02\" >D1", "\"Art04\" >D3"},
                {{"artist Art04 <A0", "discs 4 | -"}, "\"Art03\" >D2", "\"Art05\" >D4"},
                {{"artist Art05 <A0", "discs 5 | -"}, "\"Art04\" >D3", "\"Art06\" >D5"},
                {{"artist Art06 <A0", "discs 6 | -"}, "\"Art05\" >D4", "\"Art07\" >D6"},
                {{"artist Art07 <A0", "discs 7 | -"}, "\"Art06\" >D5", "\"Art08\" >D7"},
                {{"artist Art08 <A0", "discs 8 | -"}, "\"Art07\" >D6", "\"Art09\" >D8"},
                {{"artist Art09 <A0", "discs 9 | -"}, "\"Art08\" >D7", "\"Art10\" >D9"},
                {{"artist Art10 <A1", "discs 10 | -"}, "\"Art09\" >D8", "\"Cello\" >D10"},
                {{"artist Cello <A2", "discs 11 | -"}, "\"Art10\" >D9", "\"[Discs End]\" frame"},
            }));
  // A1 only continues A, so it does not change the key of A, which stays on A0.
  EXPECT_EQ(alphabetOf(layout), "A >A0 C >A2");
}

// One artist, whose short name LP names it in the disc-page footers.
TEST(CdListLayoutTest, DiscPagesOfOneArtistByDiscCount) {
  const std::string start = "\"[Discs Start]\" frame";
  const std::string end = "\"[Discs End]\" frame";
  struct Case {
    int discs;
    std::vector<PageView> pages;
  };
  // The counts sit on the edges of a page. Below the heading are five rows, so 10 discs fit as
  // five pairs. With 11, the sixth row must also lead on and holds one disc, which leaves 9 on D0
  // and 2 on D1. A continued page follows the same rule: 19 is 9 + 10, while 20 is 9 + 9 + 2. The
  // left footer counts all of the artist's discs before the page, so D2 shows [18], not [9].
  const std::vector<Case> cases = {
      {0, {{{"artist Long Player <A0"}, start, end}}},
      {1, {{{"artist Long Player <A0", "discs 1 | -"}, start, end}}},
      {10,
       {{{"artist Long Player <A0", "discs 1 | 2", "discs 3 | 4", "discs 5 | 6", "discs 7 | 8",
          "discs 9 | 10"},
         start,
         end}}},
      {11,
       {{{"artist Long Player <A0", "discs 1 | 2", "discs 3 | 4", "discs 5 | 6", "discs 7 | 8",
          "disc 9, on >D1"},
         start,
         "\"LP [2]\" >D1"},
        {{"artist Long Player continued <D0", "discs 10 | 11"}, "\"LP [9]\" >D0", end}}},
      {12,
       {{{"artist Long Player <A0", "discs 1 | 2", "discs 3 | 4", "discs 5 | 6", "discs 7 | 8",
          "disc 9, on >D1"},
         start,
         "\"LP [3]\" >D1"},
        {{"artist Long Player continued <D0", "discs 10 | 11", "discs 12 | -"},
         "\"LP [9]\" >D0",
         end}}},
      {19,
       {{{"artist Long Player <A0", "discs 1 | 2", "discs 3 | 4", "discs 5 | 6", "discs 7 | 8",
          "disc 9, on >D1"},
         start,
         "\"LP [10]\" >D1"},
        {{"artist Long Player continued <D0", "discs 10 | 11", "discs 12 | 13", "discs 14 | 15",
          "discs 16 | 17", "discs 18 | 19"},
         "\"LP [9]\" >D0",
         end}}},
      {20,
       {{{"artist Long Player <A0", "discs 1 | 2", "discs 3 | 4", "discs 5 | 6", "discs 7 | 8",
          "disc 9, on >D1"},
         start,
         "\"LP [11]\" >D1"},
        {{"artist Long Player continued <D0", "discs 10 | 11", "discs 12 | 13", "discs 14 | 15",
          "discs 16 | 17", "disc 18, on >D2"},
         "\"LP [9]\" >D0",
         "\"LP [2]\" >D2"},
        {{"artist Long Player continued <D1", "discs 19 | 20"}, "\"LP [18]\" >D1", end}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.discs) + " discs");
    CatalogueBuilder catalogue;
    catalogue.add("Long Player", c.discs, "LP");
    CdListLayout layout;
    layOutQuietly(layout, catalogue.sorted());
    EXPECT_EQ(viewOf(layout.discPages()), c.pages);
    // The artist pages are the same for every count: one row, leading to the artist's first disc
    // page, however many disc pages follow.
    EXPECT_EQ(viewOf(layout.artistPages()),
              (std::vector<PageView>{{{"letter L", "pair Long Player >D0 | -"},
                                      "\"[Artists Start]\" frame",
                                      "\"[Artists End]\" frame"}}));
  }
}

// An artist without discs still gets its heading, and the next artist a page of its own.
TEST(CdListLayoutTest, ArtistsWithoutDiscsGetAHeadingOnly) {
  CatalogueBuilder catalogue;
  catalogue.add("Alpha", 0);
  catalogue.add("Amber", 0);
  catalogue.add("Arc", 2);
  CdListLayout layout;
  layOutQuietly(layout, catalogue.sorted());
  // The heading is needed even without discs, because the artist's row has to lead to a page:
  // Alpha leads to D0 and Amber to D1, each with a heading and nothing below it.
  EXPECT_EQ(viewOf(layout.discPages()),
            (std::vector<PageView>{
                {{"artist Alpha <A0"}, "\"[Discs Start]\" frame", "\"Amber\" >D1"},
                {{"artist Amber <A0"}, "\"Alpha\" >D0", "\"Arc\" >D2"},
                {{"artist Arc <A0", "discs 1 | 2"}, "\"Amber\" >D1", "\"[Discs End]\" frame"},
            }));
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{{{"letter A", "pair Alpha >D0 | Amber >D1", "pair Arc >D2 | -"},
                                    "\"[Artists Start]\" frame",
                                    "\"[Artists End]\" frame"}}));
}

// "pair Art<first> >D<first - 1> | Art<first + 1> >D<first>" for artists with one disc each.
std::string pairFrom(int first) {
  // Pads numbers below 10 with a zero, like the names added by the test below, so pairFrom(9)
  // would join Art09 and Art10.
  auto name = [](int i) { return std::string(i < 10 ? "Art0" : "Art") + std::to_string(i); };
  // With one disc each, every artist takes exactly one disc page, so artist n is on D<n - 1>:
  // pairFrom(3) gives "pair Art03 >D2 | Art04 >D3".
  return "pair " + name(first) + " >D" + std::to_string(first - 1) + " | " + name(first + 1) +
         " >D" + std::to_string(first);
}

TEST(CdListLayoutTest, ArtistPagesOfOneLetterByArtistCount) {
  const std::string start = "\"[Artists Start]\" frame";
  const std::string end = "\"[Artists End]\" frame";
  struct Case {
    int artists;
    std::vector<PageView> pages;
    std::vector<std::uint32_t> headingPages;  // the artist page each disc heading leads to
  };
  // An artist page holds nine artists of a letter, not ten: four pairs and one artist in the sixth
  // row. Unlike the discs, a tenth artist does not complete a fifth pair; the ninth gets a
  // continuation row and the tenth moves to the next page. So 18 artists fill two pages as 9 + 9,
  // and 19 need a third page for the last one.
  const std::vector<Case> cases = {
      {9,
       {{{"letter A", pairFrom(1), pairFrom(3), pairFrom(5), pairFrom(7), "pair Art09 >D8 | -"},
         start,
         end}},
       {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {10,
       {{{"letter A", pairFrom(1), pairFrom(3), pairFrom(5), pairFrom(7),
          "continue Art09 >D8, on >A1"},
         start,
         "\"...A\" >A1"},
        {{"letter A continued <A0", "pair Art10 >D9 | -"}, "\"A...\" >A0", end}},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {18,
       {{{"letter A", pairFrom(1), pairFrom(3), pairFrom(5), pairFrom(7),
          "continue Art09 >D8, on >A1"},
         start,
         "\"...A\" >A1"},
        {{"letter A continued <A0", pairFrom(10), pairFrom(12), pairFrom(14), pairFrom(16),
          "pair Art18 >D17 | -"},
         "\"A...\" >A0",
         end}},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {19,
       {{{"letter A", pairFrom(1), pairFrom(3), pairFrom(5), pairFrom(7),
          "continue Art09 >D8, on >A1"},
         start,
         "\"...A\" >A1"},
        {{"letter A continued <A0", pairFrom(10), pairFrom(12), pairFrom(14), pairFrom(16),
          "continue Art18 >D17, on >A2"},
         "\"A...\" >A0",
         "\"...A\" >A2"},
        {{"letter A continued <A1", "pair Art19 >D18 | -"}, "\"A...\" >A1", end}},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.artists) + " artists");
    CatalogueBuilder catalogue;
    for (int i = 1; i <= c.artists; ++i) {
      catalogue.add(std::string(i < 10 ? "Art0" : "Art") + std::to_string(i), 1);
    }
    CdListLayout layout;
    layOutQuietly(layout, catalogue.sorted());
    EXPECT_EQ(viewOf(layout.artistPages()), c.pages);
    // Collected in disc page order, which is artist order here, so entry i belongs to artist i +
    // 1. An artist on the continuation row counts for the page it is on: entry 8, Art09, is 0 and
    // entry 9, Art10, is 1.
    std::vector<std::uint32_t> headingPages;
    for (const auto& page : layout.discPages()) {
      const auto* heading = std::get_if<ArtistHeaderRow>(&page->rows().front());
      // ASSERT leaves the test at once, so the null pointer is not read below. As each artist has
      // one disc, no disc page begins with a continued heading.
      ASSERT_NE(heading, nullptr);
      headingPages.push_back(heading->artistPage());
    }
    EXPECT_EQ(headingPages, c.headingPages);
    EXPECT_EQ(alphabetOf(layout), "A >A0");
  }
}

// A letter with room left on its page still ends there: every letter opens a page.
TEST(CdListLayoutTest, NamesBeginningWithPunctuationAreFiledUnderTheirFirstLetterOrDigit) {
  CatalogueBuilder catalogue;
  catalogue.add("...And Then", 1);
  catalogue.add("'74 Jazz", 1);
  catalogue.add("Blue", 1);
  CdListLayout layout;
  layOutQuietly(layout, catalogue.sorted());
  // Sorting goes by the full name, punctuation included, and filing by the index letter. The
  // apostrophe comes before the full stop in ASCII, so '74 Jazz is first although it was added
  // second.
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{
                {{"letter #", "pair '74 Jazz >D0 | -"}, "\"[Artists Start]\" frame", "\"A\" >A1"},
                {{"letter A", "pair ...And Then >D1 | -"}, "\"#\" >A0", "\"B\" >A2"},
                {{"letter B", "pair Blue >D2 | -"}, "\"A\" >A1", "\"[Artists End]\" frame"},
            }));
  EXPECT_EQ(alphabetOf(layout), "# >A0 A >A1 B >A2");
}

// 'Zed sorts among the names beginning with punctuation, before Abba; Zorro brings Z back.
TEST(CdListLayoutTest, LetterBeginningAgainKeepsItsFirstPageInTheAlphabet) {
  CatalogueBuilder catalogue;
  catalogue.add("Zorro", 1);
  catalogue.add("Abba", 1);
  catalogue.add("'Zed", 1);
  CdListLayout layout;
  layOutQuietly(layout, catalogue.sorted());
  // The sorted order is 'Zed, Abba, Zorro, so the letters run Z, A, Z. A letter is compared with
  // the one just before it, not with all earlier ones, so Z opens a second page with a full
  // heading rather than a continued one, and both footers of A1 read "Z".
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{
                {{"letter Z", "pair 'Zed >D0 | -"}, "\"[Artists Start]\" frame", "\"A\" >A1"},
                {{"letter A", "pair Abba >D1 | -"}, "\"Z\" >A0", "\"Z\" >A2"},
                {{"letter Z", "pair Zorro >D2 | -"}, "\"A\" >A1", "\"[Artists End]\" frame"},
            }));
  // Keys are listed by slot, not by page, which puts A before Z although Z has the earlier page.
  // Zorro's page A2 does not replace A0.
  EXPECT_EQ(alphabetOf(layout), "A >A1 Z >A0");
}

// Names without letters or digits have the letter 0: an empty heading, footer texts without
// the letter (and no NUL byte), and no key on the Alphabet panel. They share their pages like
// the artists of any other letter.
TEST(CdListLayoutTest, NamesWithoutLettersOrDigitsShareTheLetterZero) {
  CatalogueBuilder catalogue;
  catalogue.add("!!!", 1);
  catalogue.add("Abba", 1);
  // Listed in the order expected after sorting, by byte value without sign: the bytes above 127
  // follow the ASCII characters, and "{" comes before the longer "{{".
  const std::vector<std::string> high = {"{",     "{{",       "|",    "}",    "\x80",
                                         "\xA0!", "\xC4\xC4", "\xE9", "\xFE", "\xFF"};
  for (const std::string& name : high) catalogue.add(name, 1);
  CdListLayout layout;
  layOutQuietly(layout, catalogue.sorted());
  // The ten names after Abba follow the nine-artist limit: nine on A2 and \xFF on A3. "!!!" sorts
  // before Abba and so has a page of its own. Without a letter, the footer leading on from A2
  // keeps its dots, while the one leading back from A3 is empty.
  EXPECT_EQ(viewOf(layout.artistPages()),
            (std::vector<PageView>{
                {{"letter \\x00", "pair !!! >D0 | -"}, "\"[Artists Start]\" frame", "\"A\" >A1"},
                {{"letter A", "pair Abba >D1 | -"}, "\"\" >A0", "\"\" >A2"},
                {{"letter \\x00", "pair { >D2 | {{ >D3", "pair | >D4 | } >D5",
                  "pair \\x80 >D6 | \\xA0! >D7", "pair \\xC4\\xC4 >D8 | \\xE9 >D9",
                  "continue \\xFE >D10, on >A3"},
                 "\"A\" >A1",
                 "\"...\" >A3"},
                {{"letter \\x00 continued <A2", "pair \\xFF >D11 | -"},
                 "\"\" >A2",
                 "\"[Artists End]\" frame"},
            }));
  EXPECT_EQ(alphabetOf(layout), "A >A1");

  // The comparisons above look at the layout objects; rendering shows what the letter 0 becomes in
  // the written document.
  CdListDocument document;
  for (const auto& page : layout.artistPages()) page->render(document.sink(), document.buttons());
  const std::string text = document.text();
  // Searches for the single character. With the literal "\0" the search would be for an empty
  // string, which is found at position 0 in any text.
  EXPECT_EQ(text.find('\0'), std::string::npos);
  // The empty footer label is still written, as a button with an empty string, rather than leaving
  // the button out.
  EXPECT_NE(text.find("Button(\"\",0,0,240,34,1) /* Button 1 */"), std::string::npos);
}

}  // namespace
}  // namespace carousix::layout
