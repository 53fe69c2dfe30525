/*
 * Checks the exact text of the emitted frames, buttons, jumps and aliases. The fixture gives each
 * test a fresh root with one panel, and a tree sink adds elements under that panel. The helpers
 * put one finished element and return the panel's last child, whose text or statements the tests
 * then compare. Alias texts are checked without a tree.
 */
#include "csf/csf_elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "csf/csf_sink.h"
#include "csf/csf_statement.h"
#include "csf/csf_testing.h"
#include "csf/gray_names.h"

namespace carousix::csf {

using picture::Gray;

namespace {

using testing::tabbed;

// An empty panel to add elements to.
class CsfElementsTest : public ::testing::Test {
 protected:
  // The panel is made from root_ and the sink from the panel, so the initialisers rely on the
  // members' declaration order.
  CsfElementsTest() : panel_(root_.addChildText("Panel(\"D0\")")), sink_(panel_) {
    root_.setText("Root");
  }

  CsfNode& panel() { return panel_; }
  CsfSink& sink() { return sink_; }

  // A Button as openButton puts it, closed without an action. Here and in frame() the look is
  // gone before the tree is read: the tree must hold copies of its texts (the sanitizer leg
  // sees it otherwise).
  const CsfNode& button(std::string_view name, std::uint32_t x, std::uint32_t y,
                        std::uint32_t width, std::uint32_t height, std::uint32_t font, Gray colour,
                        std::string_view icons, std::uint32_t number) {
    openButton(sink_, ButtonHeader(name, x, y, width, height, number),
               ButtonLook(font, colour, icons));
    // openButton leaves the block open; without this close the next element would land inside this
    // button.
    sink_.close();
    // The new button is the panel's last child. The reference stays good until root_ is destroyed,
    // since nodes live in its document.
    return *panel_.children().back();
  }
  const CsfNode& frame(std::string_view text, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                       std::uint32_t height, std::uint32_t font, Gray colour,
                       std::string_view icon) {
    // No close follows, as addFrame closes its own block.
    addFrame(sink_, text, x, y, width, height, FrameLook(font, colour, icon));
    return *panel_.children().back();
  }

  // Must stay declared before panel_ and sink_: both refer into this tree, and members are
  // destroyed in reverse order.
  CsfNode root_;
  CsfNode& panel_;
  CsfTreeSink sink_;
};

TEST_F(CsfElementsTest, ButtonStatementsWithoutAction) {
  // Uses the largest 32-bit number, which has to appear in full both in the header and in its
  // trailing comment.
  const CsfNode& next =
      button("Next", 120, 204, 120, 15, 1, Gray::kDarkGray, "BMP\\FinalBarRight.bmp", 4294967295u);
  EXPECT_EQ(next.toText(),
            tabbed(R"csf(Button("Next",120,204,120,15,4294967295) /* Button 4294967295 */
{
  ActiveUnselectedColor(LightGray,DarkGray);
  ActiveSelectedColor(LightGray,DarkGray);
  Font(1);
  ActiveIcons("BMP\FinalBarRight.bmp");
}
)csf"));
  // Starts at 0 so that a parse that stored nothing would fail the comparison below.
  std::uint32_t number = 0;
  EXPECT_TRUE(parseButtonHeader(next, nullptr, &number));
  EXPECT_EQ(number, 4294967295u);
  // A name of any length is written whole.
  const std::string longName(6000, 'n');
  EXPECT_EQ(*button(longName, 0, 0, 1, 1, 0, Gray::kBlack, "", 7).text(),
            "Button(\"" + longName + "\",0,0,1,1,7) /* Button 7 */");
}

TEST_F(CsfElementsTest, JumpStatement) {
  // "this" is passed like any device name and written as it stands.
  addJump(sink(), "this", "A12");
  addJump(sink(), "CD List", "Alphabet");
  EXPECT_EQ(panel().toText(), tabbed(R"csf(Panel("D0")
{
  JumpDevicePanel("this", "A12");
  JumpDevicePanel("CD List", "Alphabet");
}
)csf"));
}

// A jump between fixed names, made at compile time, is the statement addJump puts.
TEST_F(CsfElementsTest, FixedJumpIsTheSameStatement) {
  static constexpr auto kJump = fixedJump("CD List", "Alphabet");
  // 17 characters up to the first quote, 7 for CD List, 4 between the names, 8 for Alphabet and 3
  // to close make 39; the terminating null is not counted.
  static_assert(kJump.view().size() == 39);
  EXPECT_EQ(kJump.view(), "JumpDevicePanel(\"CD List\", \"Alphabet\");");
  addJump(sink(), "CD List", "Alphabet");
  // Compares the node's own text, so indentation plays no part.
  EXPECT_EQ(*panel().children().front()->text(), kJump.view());
  // An empty piece adds nothing, and the null that ends each literal must not end up inside the
  // joined text.
  EXPECT_EQ(joinTexts("a", "", "bc").view(), "abc");
  EXPECT_EQ(joinTexts("").view(), "");
}

TEST_F(CsfElementsTest, FrameStatements) {
  const CsfNode& header =
      frame("Blue Harbour", 0, 34, 240, 34, 1, Gray::kWhite, "BMP\\ArtistHeader.bmp");
  EXPECT_EQ(header.toText(), tabbed(R"csf(Frame("Blue Harbour",0,34,240,34)
{
  TextColor(White)
  Font(1);
  Icon("BMP\ArtistHeader.bmp");
}
)csf"));
  // Takes the edge cases together: empty text keeps its quotes, the largest x and font are written
  // unsigned, gray 7 falls back to Black, and an empty icon leaves out the Icon statement.
  const CsfNode& plain =
      frame("", 4294967295u, 204, 120, 15, 4294967295u, static_cast<Gray>(7), "");
  EXPECT_EQ(plain.toText(), tabbed(R"csf(Frame("",4294967295,204,120,15)
{
  TextColor(Black)
  Font(4294967295);
}
)csf"));
  // Two children show that the first frame was closed before the second was put; otherwise the
  // second would be nested.
  EXPECT_EQ(testing::childList(panel()).size(), 2u);
}

TEST_F(CsfElementsTest, ColourWords) {
  struct Case {
    std::uint32_t colour;
    const char* word;
  };
  // 0 to 3 are the named grays; 4 is the first value past them and 7 a further one, and both must
  // read Black.
  for (const Case& c : {Case{0, "Black"}, Case{1, "DarkGray"}, Case{2, "LightGray"},
                        Case{3, "White"}, Case{4, "Black"}, Case{7, "Black"}}) {
    // Names the colour in a failure message, since all cases share the same checks.
    SCOPED_TRACE(c.colour);
    const auto colour = static_cast<Gray>(c.colour);
    EXPECT_EQ(grayName(colour), c.word);
    const CsfNode& plain = frame("x", 0, 0, 1, 1, 0, colour, "");
    // The colour is a frame's first statement and ends without a semicolon.
    EXPECT_EQ(*plain.children().front()->text(), std::string("TextColor(") + c.word + ")");
    const CsfNode& key = button("x", 0, 0, 1, 1, 0, colour, "BMP\\x.bmp", 1);
    // Only the second word follows the case; the background stays LightGray, so case 2 gives
    // LightGray,LightGray.
    EXPECT_EQ(*testing::childList(key)[0]->text(),
              std::string("ActiveUnselectedColor(LightGray,") + c.word + ");");
    EXPECT_EQ(*testing::childList(key)[1]->text(),
              std::string("ActiveSelectedColor(LightGray,") + c.word + ");");
  }
}

TEST(ButtonAliasTest, ActionTextReplaysTheButton) {
  const ButtonAlias disc("CD", "Main", "Disc", 12);
  EXPECT_EQ(disc.device(), "CD");
  EXPECT_EQ(disc.panel(), "Main");
  EXPECT_EQ(disc.button(), "Disc");
  EXPECT_EQ(disc.number(), 12u);
  EXPECT_EQ(disc.actionText(),
            "AliasDeviceButton(\"CD\",\"Main\",\"Disc\",12); /* Reference to Button 12 */");
  // Empty names still get their quotes and commas, so the statement keeps four arguments.
  EXPECT_EQ(ButtonAlias("", "", "", 4294967295u).actionText(),
            "AliasDeviceButton(\"\",\"\",\"\",4294967295); /* Reference to Button 4294967295 */");
  // A 6000-character name checks that long texts are not cut, as for the button header.
  const std::string longName(6000, 'd');
  EXPECT_EQ(
      ButtonAlias(longName, "Main", "0", 1).actionText(),
      "AliasDeviceButton(\"" + longName + "\",\"Main\",\"0\",1); /* Reference to Button 1 */");
}

}  // namespace
}  // namespace carousix::csf
