/*
 * Checks the rows in two ways. Whole pages, built of rows and footers in a ListPage, are rendered
 * into a CdListDocument and their text compared with golden files; single rows are rendered
 * straight into a panel node and compared with short lists of their elements, with position,
 * button number and action. A CdListDocument brings its own button numbers, which start from 1, so
 * a new document is made for each page or case.
 */
#include "layout/page_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_testing.h"
#include "layout/list_page.h"

namespace carousix::layout {

using csf::CsfNode;
using csf::CsfTreeSink;

using catalogue::Artist;
using catalogue::ArtistDisc;

namespace {

using testing::CdListDocument;
using testing::elementSummary;
using testing::expectGolden;

// An artist page with every kind of artist-page row: the letter headings, pairs with two artists
// and with one, and continuation rows with and without a page to go on to.
TEST(PageRowTest, ArtistPageRowsRenderAsGolden) {
  // The rows keep pointers to these artists, so they must live until the page has been rendered.
  const Artist blueHarbour("Blue Harbour");
  const Artist brassBand("Brass Band");
  const Artist blueSky("Blue Sky");
  const Artist bongo("Bongo");
  ListPage page('A', 1);
  page.addRow(LetterHeaderRow('B'));
  page.addRow(ArtistPairRow(&blueHarbour, 4, &brassBand, 5));
  // A null right artist leaves the lower half of the row blank; its page 0 is not looked at.
  page.addRow(ArtistPairRow(&blueSky, 6, nullptr, 0));
  page.addRow(LetterContinuedHeaderRow('B', 3));
  page.addRow(ArtistContinuationRow(&bongo, 7, 2));
  // Next page 0 means no way on, so this row has a left item only.
  page.addRow(ArtistContinuationRow(&blueSky, 8, 0));
  page.setLeftFooter(ActionKind::kJumpArtistPage, 0, FooterLabel::letterGoesOn('B'));
  page.setRightFooter(ActionKind::kJumpArtistPage, 2, FooterLabel::letterGoneOn('B'));

  CdListDocument document;
  page.render(document.sink(), document.buttons());
  expectGolden("artist_rows.csf", document.text());
}

// A disc page with every kind of disc-page row. The discs 112 and 1000 show the delays between
// equal neighbouring digits.
TEST(PageRowTest, DiscPageRowsRenderAsGolden) {
  const Artist blueHarbour("Blue Harbour");
  const ArtistDisc tides(7, "Tides");
  const ArtistDisc liveAtDawn(112, "Live at Dawn");
  const ArtistDisc nightRoads(1000, "Night Roads");
  const ArtistDisc stone(99, "Stone");
  ListPage page('D', 3);
  page.addRow(ArtistContinuedHeaderRow(&blueHarbour, 2));
  page.addRow(DiscPairRow(&tides, &liveAtDawn));
  page.addRow(DiscPairRow(&nightRoads, nullptr));
  page.addRow(ArtistHeaderRow(&blueHarbour, 5));
  page.addRow(DiscContinuationRow(&stone, 4));
  page.setLeftFooter(ActionKind::kJumpDiscPage, 2, FooterLabel::captionAndCount("BH", 8));
  page.setRightFooter(ActionKind::kJumpDiscPage, 4, FooterLabel::captionAndCount("BH", 3));

  CdListDocument document;
  page.render(document.sink(), document.buttons());
  expectGolden("disc_rows.csf", document.text());
}

// Nine Inch Nails have their name drawn as a picture on the disc-page headings; a name that only
// begins with theirs is written like any other.
TEST(PageRowTest, HeadingRowsOfNineInchNailsRenderAsGolden) {
  const Artist nin("Nine Inch Nails");
  // A second spelling that is shown as a picture, matched through the folded comparison with
  // "NIN".
  const Artist shortNin("nin");
  const Artist live("Nine Inch Nails Live");
  ListPage page('D', 6);
  page.addRow(ArtistHeaderRow(&nin, 1));
  page.addRow(ArtistContinuedHeaderRow(&shortNin, 5));
  page.addRow(ArtistHeaderRow(&live, 1));
  page.addRow(ArtistContinuedHeaderRow(&live, 5));

  CdListDocument document;
  page.render(document.sink(), document.buttons());
  expectGolden("heading_rows.csf", document.text());
}

// Every name is drawn as an artist heading at y 34 with artist page 9. A written name gives one
// button that bears it; a picture gives two buttons without a label.
TEST(PageRowTest, NineInchNailsAreRecognisedIgnoringTheCaseOfLettersOnly) {
  struct Case {
    const char* name;
    bool picture;
  };
  // The false cases are near misses: more or less than the name, spaces before, after or within
  // it, and bytes above 127, which must neither fold to a letter nor be skipped. "N\xCDN" has
  // three bytes like "NIN" yet differs in the middle one.
  const std::vector<Case> cases = {
      {"Nine Inch Nails", true},
      {"nine inch nails", true},
      {"NINE INCH NAILS", true},
      {"NIN", true},
      {"nin", true},
      {"nIn", true},
      {"Nine Inch Nails Live", false},
      {"NIN ", false},
      {" NIN", false},
      {"NINE", false},
      {"Nine Inch Nail", false},
      {"Nine  Inch Nails", false},
      {"N\xCDN", false},
      {"Nine Inch Nails\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Artist artist(c.name);
    const std::string label = c.picture ? "" : c.name;
    const std::vector<std::string> plain = {"Button(\"" + label +
                                            "\",0,34,240,34,1) /* Button 1 */ -> "
                                            "JumpDevicePanel(\"this\", \"A9\");"};
    std::vector<std::string> expected = plain;
    // The picture sits 5 below the top of the row, at 34 + 5 = 39, and takes number 2 because the
    // heading's own button took number 1; both open page "A9".
    if (c.picture) {
      expected.push_back(
          "Button(\"\",92,39,57,24,2) /* Button 2 */ -> JumpDevicePanel(\"this\", \"A9\");");
    }
    CdListDocument document;
    CsfNode& panel = document.device().addChildText("Panel(\"D0\")");
    CsfTreeSink panelSink(panel);
    // The row is rendered without a ListPage, so the panel holds its elements and nothing else.
    ArtistHeaderRow(&artist, 9).render(panelSink, 34, document.buttons());
    EXPECT_EQ(elementSummary(panel), expected);
  }
}

// Each row emits only the elements whose artist, disc or page is there, at the row's y and, for
// the right item and the continuation strip, 17 below it.
TEST(PageRowTest, RowsEmitOnlyTheElementsTheyHave) {
  const Artist artist("Grey Owls");
  const ArtistDisc disc(5, "Stone");
  struct Case {
    const char* name;
    PageRow row;
    std::vector<std::string> elements;
  };
  std::vector<Case> cases;
  // Page numbers 3 and 4 are given without artists, to show that they alone draw nothing.
  cases.push_back({"artist pair without artists", ArtistPairRow(nullptr, 3, nullptr, 4), {}});
  // The right button starts at 240 - 36 = 204 and the artist's strip at 68 + 17 = 85, even with
  // the upper half empty.
  cases.push_back({"artist pair with a right artist only",
                   ArtistPairRow(nullptr, 0, &artist, 2),
                   {"Button(\"\",204,68,36,34,1) /* Button 1 */ -> "
                    "JumpDevicePanel(\"this\", \"D2\");",
                    "Frame(\"Grey Owls\",36,85,168,17)"}});
  cases.push_back({"artist continuation without artist or next page",
                   ArtistContinuationRow(nullptr, 1, 0),
                   {}});
  // The strip of the continuation picture is 204 - 67 = 137 wide and has no text.
  cases.push_back({"artist continuation without artist",
                   ArtistContinuationRow(nullptr, 1, 3),
                   {"Button(\"\",204,68,36,34,1) /* Button 1 */ -> "
                    "JumpDevicePanel(\"this\", \"A3\");",
                    "Frame(\"\",67,85,137,17)"}});
  cases.push_back({"letter heading of digits",
                   LetterHeaderRow('#'),
                   {"Button(\"#\",0,68,240,34,1) /* Button 1 */ -> "
                    "JumpDevicePanel(\"this\", \"Alphabet\");"}});
  cases.push_back({"letter heading of names without letters or digits",
                   LetterHeaderRow('\0'),
                   {"Button(\"\",0,68,240,34,1) /* Button 1 */ -> "
                    "JumpDevicePanel(\"this\", \"Alphabet\");"}});
  // Unlike the next page of a continuation row, the previous page 0 is a real target and gives
  // "A0".
  cases.push_back({"continued letter heading of names without letters or digits",
                   LetterContinuedHeaderRow('\0', 0),
                   {"Button(\"\",0,68,240,34,1) /* Button 1 */ -> "
                    "JumpDevicePanel(\"this\", \"A0\");"}});
  cases.push_back({"artist heading without artist", ArtistHeaderRow(nullptr, 1), {}});
  cases.push_back(
      {"continued artist heading without artist", ArtistContinuedHeaderRow(nullptr, 1), {}});
  cases.push_back(
      {"disc continuation without disc or next page", DiscContinuationRow(nullptr, 0), {}});
  // A disc button is summed up as "play" with the disc number, not as a jump to a panel.
  cases.push_back(
      {"disc continuation without next page",
       DiscContinuationRow(&disc, 0),
       {"Button(\"\",0,68,36,34,1) /* Button 1 */ -> play 5", "Frame(\"Stone\",36,68,168,17)"}});
  cases.push_back(
      {"disc pair with a right disc only",
       DiscPairRow(nullptr, &disc),
       {"Button(\"\",204,68,36,34,1) /* Button 1 */ -> play 5", "Frame(\"Stone\",36,85,168,17)"}});
  cases.push_back({"disc pair without discs", DiscPairRow(nullptr, nullptr), {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CdListDocument document;
    CsfNode& panel = document.device().addChildText("Panel(\"A0\")");
    CsfTreeSink panelSink(panel);
    // renderRow goes through the PageRow variant, so the choice of render() by kind is covered as
    // well.
    renderRow(c.row, panelSink, 68, document.buttons());
    EXPECT_EQ(elementSummary(panel), c.elements);
  }
}

// The CD list may give a negative disc number; the changer is sent the same 32 bits unsigned.
TEST(PageRowTest, NegativeDiscNumberIsPlayedAsItsUnsignedBits) {
  const ArtistDisc disc(-3, "Minus Three");
  CdListDocument document;
  CsfNode& panel = document.device().addChildText("Panel(\"D0\")");
  CsfTreeSink panelSink(panel);
  // The same disc may stand on both sides; each button still takes a number of its own, 1 and 2,
  // and the continuation row below takes 3.
  DiscPairRow(&disc, &disc).render(panelSink, 0, document.buttons());
  DiscContinuationRow(&disc, 0).render(panelSink, 34, document.buttons());
  EXPECT_EQ(elementSummary(panel),
            (std::vector<std::string>{
                "Button(\"\",0,0,36,34,1) /* Button 1 */ -> play 4294967293",
                "Frame(\"Minus Three\",36,0,168,17)",
                "Button(\"\",204,0,36,34,2) /* Button 2 */ -> play 4294967293",
                "Frame(\"Minus Three\",36,17,168,17)",
                "Button(\"\",0,34,36,34,3) /* Button 3 */ -> play 4294967293",
                "Frame(\"Minus Three\",36,34,168,17)",
            }));
}

}  // namespace
}  // namespace carousix::layout
