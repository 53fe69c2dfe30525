/*
 * Renders ListPage objects into an in-memory device and compares what comes out: the exact text
 * where colours and fonts matter, else elementSummary's line per button or frame. A rendering test
 * makes a new CdListDocument for each page it draws, so button numbers start again at 1 and the
 * page's panel is the device's first child. Footer labels are also read back through the page's
 * getters, since label text() and the drawing path build the same words by different routes.
 */
#include "layout/list_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_testing.h"
#include "layout/layout_testing.h"
#include "tests/support/test_support.h"

namespace carousix::layout {
namespace {

using testing::CdListDocument;
using testing::childList;
using testing::ConsoleCapture;
using testing::elementSummary;
using testing::tabbed;

// The device must already hold a rendered page, as front() needs a child. The node belongs to
// `document`, which has to outlive the reference.
const csf::CsfNode& onlyPanel(CdListDocument& document) {
  return *document.device().children().front();
}

// Neither footer half is set here, yet both are drawn: a default FooterPart has no action and no
// text, which gives a frame with an empty caption. Their y of 204 is six rows of 34, kept even
// when the rows are absent, and each half is 240 / 2 = 120 wide. The missing semicolons after
// Font(0) and the frames' TextColor(Black) belong to the expected text.
TEST(ListPageTest, PageWithoutRowsRendersItsStatementsAndFooterOnly) {
  const ListPage page('D', 12);
  CdListDocument document;
  page.render(document.sink(), document.buttons());
  EXPECT_EQ(document.text(), tabbed(R"csf(Device("CD List")
{
  Panel("D12")
  {
    Font(0)
    BackColor(DarkGray);
    TextColor(Black);
    InactiveUnselectedColor(LightGray,DarkGray);
    InactiveSelectedColor(DarkGray,Black);
    ActiveUnselectedColor(LightGray,Black);
    ActiveSelectedColor(LightGray,DarkGray);
    Frame("",0,204,120,15)
    {
      TextColor(Black)
      Font(8);
      Icon("BMP\FinalBarLeft.bmp");
    }
    Frame("",120,204,120,15)
    {
      TextColor(Black)
      Font(8);
      Icon("BMP\FinalBarRight.bmp");
    }
  }
}
)csf"));
}

TEST(ListPageTest, PanelIsNamedByLetterAndDecimalNumber) {
  struct Case {
    char letter;
    std::uint32_t number;
    const char* panel;
  };
  // 0 is written as a digit, not left out, and 4294967295 is the largest number the type holds.
  // Jumps find a page by this same name, so its spelling must match the one the buttons use.
  const std::vector<Case> cases = {
      {'A', 0, "Panel(\"A0\")"},
      {'D', 12, "Panel(\"D12\")"},
      {'A', 100, "Panel(\"A100\")"},
      {'D', 4294967295u, "Panel(\"D4294967295\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    const ListPage page(c.letter, c.number);
    EXPECT_EQ(page.letter(), c.letter);
    EXPECT_EQ(page.number(), c.number);
    CdListDocument document;
    page.render(document.sink(), document.buttons());
    EXPECT_EQ(onlyPanel(document).text(), c.panel);
  }
}

// Rows are stacked kRowHeight apart from the top; a seventh row is reported and dropped, and the
// page renders its six rows as before.
TEST(ListPageTest, FullPageRefusesASeventhRow) {
  ListPage page('A', 0);
  EXPECT_TRUE(page.isEmpty());
  EXPECT_EQ(page.rowsLeft(), static_cast<std::int32_t>(kRowsPerPage));
  // Captures from before the first row, so that the empty text checked after six rows proves that
  // none of them was reported.
  text::ConsoleCapture console;
  for (const char letter : {'A', 'B', 'C', 'D', 'E', 'F'}) {
    page.addRow(LetterHeaderRow(letter));
    EXPECT_FALSE(page.isEmpty());
    // Rows held and rows left add up to six after every row: after 'B' they are 2 and 4.
    EXPECT_EQ(page.rowsLeft() + static_cast<std::int32_t>(page.rows().size()),
              static_cast<std::int32_t>(kRowsPerPage));
  }
  EXPECT_EQ(page.rowsLeft(), 0);
  EXPECT_EQ(console.text(), "");

  page.addRow(LetterHeaderRow('G'));
  EXPECT_EQ(console.text(), "WARNING: Internal error. Line added to full panel ignored.\n");
  // addRow checks the count before it stores the row, so a row of another kind is refused in the
  // same way. The capture gathers text, hence the warning twice.
  page.addRow(DiscPairRow(nullptr, nullptr));
  EXPECT_EQ(console.text(),
            "WARNING: Internal error. Line added to full panel ignored.\n"
            "WARNING: Internal error. Line added to full panel ignored.\n");
  EXPECT_EQ(page.rowsLeft(), 0);
  EXPECT_EQ(page.rows().size(), kRowsPerPage);

  CdListDocument document;
  page.render(document.sink(), document.buttons());
  const std::string jump = " -> JumpDevicePanel(\"this\", \"Alphabet\");";
  // Row n starts at n * 34, so 'F', the sixth, is at 5 * 34 = 170 and ends where the footer
  // begins. Neither 'G' nor the disc pair left a trace, and the footer frames take no button
  // number.
  EXPECT_EQ(elementSummary(onlyPanel(document)),
            (std::vector<std::string>{
                "Button(\"A\",0,0,240,34,1) /* Button 1 */" + jump,
                "Button(\"B\",0,34,240,34,2) /* Button 2 */" + jump,
                "Button(\"C\",0,68,240,34,3) /* Button 3 */" + jump,
                "Button(\"D\",0,102,240,34,4) /* Button 4 */" + jump,
                "Button(\"E\",0,136,240,34,5) /* Button 5 */" + jump,
                "Button(\"F\",0,170,240,34,6) /* Button 6 */" + jump,
                "Frame(\"\",0,204,120,15)",
                "Frame(\"\",120,204,120,15)",
            }));
}

// A footer half with an action is a button, one without is a frame carrying its text.
TEST(ListPageTest, FooterWithAnActionIsAButtonToItsPage) {
  ListPage page('A', 6);
  page.setLeftFooter(ActionKind::kJumpArtistPage, 5, FooterLabel::letter('B'));
  page.setRightFooter(ActionKind::kNoAction, 0, FooterLabel::fixed("[Artists End]"));
  CdListDocument document;
  page.render(document.sink(), document.buttons());
  // Seven colour and font statements come first, at 0 to 6, and the page has no rows, so the left
  // footer half is child 7 and the right one child 8.
  EXPECT_EQ(childList(*document.device().children().front()).size(), 9u);
  const std::string footer = childList(*document.device().children().front())[7]->toText();
  EXPECT_EQ(footer, tabbed(R"csf(Button("B",0,204,120,15,1) /* Button 1 */
{
  ActiveUnselectedColor(LightGray,Black);
  ActiveSelectedColor(LightGray,Black);
  Font(8);
  ActiveIcons("BMP\FinalBarLeft.bmp");
  Action()
  {
    JumpDevicePanel("this", "A5");
  }
}
)csf"));
  EXPECT_EQ(childList(*document.device().children().front())[8]->toText(),
            tabbed(R"csf(Frame("[Artists End]",120,204,120,15)
{
  TextColor(Black)
  Font(8);
  Icon("BMP\FinalBarRight.bmp");
}
)csf"));
}

TEST(ListPageTest, FooterKindsAndTargets) {
  struct Case {
    const char* name;
    ActionKind kind;
    std::uint32_t target;
    std::string left;
    std::string right;
  };
  // The "no action" case carries target 7 to show that a frame ignores it. In the others the left
  // half is drawn first and so gets button 1, the right one button 2.
  const std::vector<Case> cases = {
      {"no action", ActionKind::kNoAction, 7, "Frame(\"L\",0,204,120,15)",
       "Frame(\"R\",120,204,120,15)"},
      {"to an artist page", ActionKind::kJumpArtistPage, 5,
       "Button(\"L\",0,204,120,15,1) /* Button 1 */ -> JumpDevicePanel(\"this\", \"A5\");",
       "Button(\"R\",120,204,120,15,2) /* Button 2 */ -> JumpDevicePanel(\"this\", \"A5\");"},
      {"to a disc page", ActionKind::kJumpDiscPage, 12,
       "Button(\"L\",0,204,120,15,1) /* Button 1 */ -> JumpDevicePanel(\"this\", \"D12\");",
       "Button(\"R\",120,204,120,15,2) /* Button 2 */ -> JumpDevicePanel(\"this\", \"D12\");"},
      {"to the last disc page there can be", ActionKind::kJumpDiscPage, 4294967295u,
       "Button(\"L\",0,204,120,15,1) /* Button 1 */ -> JumpDevicePanel(\"this\", \"D4294967295\");",
       "Button(\"R\",120,204,120,15,2) /* Button 2 */ -> JumpDevicePanel(\"this\", "
       "\"D4294967295\");"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListPage page('D', 1);
    page.setLeftFooter(c.kind, c.target, FooterLabel::fixed("L"));
    page.setRightFooter(c.kind, c.target, FooterLabel::fixed("R"));
    EXPECT_EQ(page.leftFooter().kind, c.kind);
    EXPECT_EQ(page.leftFooter().target, c.target);
    CdListDocument document;
    page.render(document.sink(), document.buttons());
    EXPECT_EQ(elementSummary(onlyPanel(document)), (std::vector<std::string>{c.left, c.right}));
  }
}

// Footer texts are kept as C texts: a letter 0 ends the text where it stands, and a caption is
// read up to its first NUL.
TEST(ListPageTest, FooterTextsAreFormattedAndEndAtAZeroLetter) {
  using namespace std::string_view_literals;
  struct Case {
    const char* name;
    // nullopt stands for a label without text, which text() tells apart from a label whose text is
    // empty.
    std::optional<std::string> text;
    FooterLabel label;
  };
  // The captions with a NUL need the sv suffix: it keeps all five characters of "BS\0ky", where a
  // plain literal would already end at "BS" and leave nothing for the label to cut.
  const std::vector<Case> cases = {
      {"fixed", "[Discs End]", FooterLabel::fixed("[Discs End]")},
      {"letter", "B", FooterLabel::letter('B')},
      {"letter continued", "B...", FooterLabel::letterGoesOn('B')},
      {"continued letter", "...B", FooterLabel::letterGoneOn('B')},
      {"zero letter", "", FooterLabel::letter('\0')},
      {"zero letter continued", "", FooterLabel::letterGoesOn('\0')},
      {"continued zero letter", "...", FooterLabel::letterGoneOn('\0')},
      {"caption", "BSky", FooterLabel::caption("BSky")},
      {"caption and count", "BSky [4]", FooterLabel::captionAndCount("BSky", 4)},
      {"caption with a NUL", "BS", FooterLabel::caption("BS\0ky"sv)},
      {"caption with a NUL and count", "BS [12]", FooterLabel::captionAndCount("BS\0ky"sv, 12)},
      {"empty caption and count", " [0]", FooterLabel::captionAndCount("", 0)},
      {"no text", std::nullopt, FooterLabel()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListPage page('A', 0);
    page.setLeftFooter(ActionKind::kNoAction, 0, c.label);
    EXPECT_EQ(page.leftFooter().label.text(), c.text);
    CdListDocument document;
    page.render(document.sink(), document.buttons());
    // The two kinds of emptiness look alike once drawn: no text and an empty text both give
    // Frame("",...).
    EXPECT_EQ(elementSummary(onlyPanel(document)).front(),
              "Frame(\"" + c.text.value_or("") + "\",0,204,120,15)");
  }
}

// The setter assigns the whole FooterPart, so nothing of the earlier jump to page 3 may show
// through in the getters or in the drawn frame.
TEST(ListPageTest, SettingAFooterAgainReplacesTextKindAndTarget) {
  ListPage page('A', 2);
  page.setRightFooter(ActionKind::kJumpArtistPage, 3, FooterLabel::letter('C'));
  page.setRightFooter(ActionKind::kNoAction, 0, FooterLabel());
  EXPECT_EQ(page.rightFooter().label.text(), std::nullopt);
  EXPECT_EQ(page.rightFooter().kind, ActionKind::kNoAction);
  EXPECT_EQ(page.rightFooter().target, 0u);
  CdListDocument document;
  page.render(document.sink(), document.buttons());
  EXPECT_EQ(elementSummary(onlyPanel(document)).back(), "Frame(\"\",120,204,120,15)");
}

// A footer text is formatted through a buffer of 5120 bytes.
TEST(ListPageTest, LongFooterTextIsKeptWhole) {
  // The lengths lie just below and at 5120, then far above it. The count adds the four characters
  // " [3]", so the right label passes 5120 even at 5118, with 5122 in all.
  for (const std::size_t length : {5118u, 5119u, 5120u, 9000u, 100000u}) {
    SCOPED_TRACE(length);
    // Declared before the page because the labels view this string and do not copy it.
    const std::string caption(length, 'x');
    ListPage page('D', 0);
    page.setLeftFooter(ActionKind::kNoAction, 0, FooterLabel::caption(caption));
    page.setRightFooter(ActionKind::kNoAction, 0, FooterLabel::captionAndCount(caption, 3));
    EXPECT_EQ(page.leftFooter().label.text(), caption);
    EXPECT_EQ(page.rightFooter().label.text(), caption + " [3]");
  }
}

}  // namespace
}  // namespace carousix::layout
