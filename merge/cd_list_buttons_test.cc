/*
 * Checks the disc buttons from the digits of a number up to the text in the panel. A fixture
 * parses a small base, fills the aliases and adds buttons through addButton to an empty panel; its
 * tests compare the resulting nodes, either as full text or as a short summary of the action. The
 * tests of DigitString and CdAliases need no document and use these classes directly.
 */
#include "merge/cd_list_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "csf/csf_elements.h"
#include "csf/csf_sink.h"
#include "csf/csf_statement.h"
#include "csf/csf_testing.h"
#include "layout/page_buttons.h"
#include "merge/button_numbers.h"

namespace carousix::merge {

using layout::ActionKind;
using layout::addButton;

using csf::ButtonAlias;
using csf::ButtonLook;
using csf::CsfNode;
using csf::CsfTreeSink;
using csf::findChild;
using csf::parseButtonHeader;

namespace {

using testing::readCsf;
using testing::ReadDocument;
using testing::tabbed;

// A base whose largest button number is 57, with the CD device's twelve aliases resolved as the
// merge resolves them, and an empty generated panel to add buttons to.
class CdListButtonsTest : public ::testing::Test {
 protected:
  // The base is noted before any button is added, so the first new button gets 58. The alias
  // numbers are separate from those in the base: digit 1 refers to button 21, and Enter to 13
  // although the base gives its Enter 57. The sink writes into `panel_`, which therefore has to be
  // set first.
  CdListButtonsTest() : document_(readCsf(kBase)) {
    numbers_.noteTree(*document_.root);
    aliases_.setDisc(std::make_unique<ButtonAlias>("CD", "Main", "Disc", 12));
    aliases_.setEnter(std::make_unique<ButtonAlias>("CD", "Main", "Enter", 13));
    for (unsigned digit = 0; digit <= 9; ++digit) {
      aliases_.setDigit(
          digit, std::make_unique<ButtonAlias>("CD", "Main", std::to_string(digit), 20 + digit));
    }
    panel_ = &document_.root->addChildText("Panel(\"D0\")");
    sink_ = std::make_unique<CsfTreeSink>(*panel_);
  }

  CsfNode& panel() { return *panel_; }

  // The button addButton puts last into the panel, or null when it put none.
  const CsfNode* putButton(std::string_view name, std::uint32_t x, std::uint32_t y,
                           std::uint32_t width, std::uint32_t height, std::uint32_t font,
                           picture::Gray colour, std::string_view icons, ActionKind kind,
                           std::uint32_t target) {
    // The look and the action pass through addButton as in a real page, so the tests cover it
    // together with CdListButtons.
    if (!addButton(buttons_, *sink_, name, x, y, width, height, ButtonLook(font, colour, icons),
                   kind, target)) {
      return nullptr;
    }
    return panel().children().back();
  }

  // Position, size and look are fixed, which leaves the action as the only difference between the
  // cases.
  const CsfNode* addDiscButton(ActionKind kind, std::uint32_t target) {
    return putButton("", 0, 34, 36, 34, 0, picture::Gray::kBlack, "BMP\\TwoDiscLeftButton.bmp",
                     kind, target);
  }

  // The Action() block of `button` in short: "Disc", "Enter", the digit of a digit alias,
  // "Delay" and "Main" for the jump back to the CD device; other statements as they are.
  std::string actionSummary(const CsfNode& button) {
    const CsfNode* action = findChild(button, "Action()");
    // A button without the block gets a text of its own, so that it differs from one whose block
    // is empty, which gives an empty string.
    if (action == nullptr) return "no Action()";
    std::string summary;
    for (const auto& child : action->children()) {
      const std::string text(child->text().value_or("(none)"));
      // The whole statement is the default word, so an unexpected one shows up in full in a failed
      // comparison. Jumps within the list device also stay as they are, since only the jump to the
      // CD device's Main panel is shortened.
      std::string word(text);
      if (text == aliases_.disc()->actionText()) word = "Disc";
      if (text == aliases_.enter()->actionText()) word = "Enter";
      if (text == "Delay(200);") word = "Delay";
      if (text == "JumpDevicePanel(\"CD\", \"Main\");") word = "Main";
      for (unsigned digit = 0; digit <= 9; ++digit) {
        if (text == aliases_.digit(digit)->actionText()) word = std::to_string(digit);
      }
      if (!summary.empty()) summary += ' ';
      summary += word;
    }
    return summary;
  }

  static constexpr const char* kBase = R"csf(Device("CD")
{
  Panel("Main")
  {
    Button("Disc",0,0,40,20,12)
    Button("Enter",40,0,40,20,57)
  }
}
)csf";

  ReadDocument document_;
  ButtonNumbers numbers_;
  CdAliases aliases_;
  // Built before the constructor body fills `aliases_`. This works because the object holds a
  // reference and reads the aliases only at its first disc button. The members it refers to have
  // to be declared above it.
  CdListButtons buttons_{numbers_, aliases_};
  CsfNode* panel_ = nullptr;
  std::unique_ptr<CsfTreeSink> sink_;
};

// 112 has two equal neighbours followed by a different digit, so the text shows one place with a
// pause and one without.
TEST_F(CdListButtonsTest, LeftDiscButtonOfDisc112) {
  ASSERT_TRUE(document_.ok);
  const CsfNode* button = addDiscButton(ActionKind::kPlayDisc, 112);
  ASSERT_NE(button, nullptr);
  // The helper returns the last child, so being the first as well means that the panel holds
  // exactly one button.
  EXPECT_EQ(button, panel().children().front());
  EXPECT_EQ(panel().toText(), tabbed(R"csf(Panel("D0")
{
  Button("",0,34,36,34,58) /* Button 58 */
  {
    ActiveUnselectedColor(LightGray,Black);
    ActiveSelectedColor(LightGray,Black);
    Font(0);
    ActiveIcons("BMP\TwoDiscLeftButton.bmp");
    Action()
    {
      AliasDeviceButton("CD","Main","Disc",12); /* Reference to Button 12 */
      AliasDeviceButton("CD","Main","1",21); /* Reference to Button 21 */
      Delay(200);
      AliasDeviceButton("CD","Main","1",21); /* Reference to Button 21 */
      AliasDeviceButton("CD","Main","2",22); /* Reference to Button 22 */
      AliasDeviceButton("CD","Main","Enter",13); /* Reference to Button 13 */
      JumpDevicePanel("CD", "Main");
    }
  }
}
)csf"));
  // The generated header carries 58, below the counter: noting it changes nothing.
  EXPECT_EQ(numbers_.next(), 59u);
}

TEST_F(CdListButtonsTest, DiscPlayMacroPausesBetweenEqualNeighbours) {
  struct Case {
    std::uint32_t disc;
    const char* summary;
  };
  // Equal digits count only side by side: 121 has no pause, while the three zeros of 1000 need
  // two. 121 also follows the longer action of 112, seven statements against six, so a leftover
  // statement would show. The last two rows have ten digits each.
  const std::vector<Case> cases = {
      {0, "Disc 0 Enter Main"},
      {7, "Disc 7 Enter Main"},
      {99, "Disc 9 Delay 9 Enter Main"},
      {112, "Disc 1 Delay 1 2 Enter Main"},
      {121, "Disc 1 2 1 Enter Main"},
      {1000, "Disc 1 0 Delay 0 Delay 0 Enter Main"},
      {4294967295u, "Disc 4 2 9 4 9 6 7 2 9 5 Enter Main"},
      // A disc number given as -3 in the CD list arrives as its unsigned value.
      {static_cast<std::uint32_t>(-3), "Disc 4 2 9 4 9 6 7 2 9 3 Enter Main"},
  };
  // All cases share one fixture, so from the second on the alias texts come from those kept at the
  // first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disc);
    const CsfNode* button = addDiscButton(ActionKind::kPlayDisc, c.disc);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(actionSummary(*button), c.summary);
  }
}

TEST_F(CdListButtonsTest, ActionOfEveryKind) {
  struct Case {
    std::uint32_t kind;
    std::uint32_t target;
    const char* summary;
  };
  // The kinds are plain numbers so that values without a name can be tried too. The target chooses
  // the panel for kinds 2 and 3 and the disc for kind 1; kinds 4 and 5 ignore it, as the 12
  // missing from their results shows.
  const std::vector<Case> cases = {
      {2, 3, "JumpDevicePanel(\"this\", \"A3\");"},
      {2, 4294967295u, "JumpDevicePanel(\"this\", \"A4294967295\");"},
      {3, 12, "JumpDevicePanel(\"this\", \"D12\");"},
      {3, 0, "JumpDevicePanel(\"this\", \"D0\");"},
      {4, 12, "JumpDevicePanel(\"this\", \"Alphabet\");"},
      {5, 12, "JumpDevicePanel(\"this\", \"Credits\");"},
      {1, 12, "Disc 1 2 Enter Main"},
      // A button without action, and kinds that no page asks for, get no Action().
      {0, 12, "no Action()"},
      {6, 12, "no Action()"},
      {4294967295u, 3, "no Action()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.target));
    const CsfNode* button = addDiscButton(static_cast<ActionKind>(c.kind), c.target);
    // A kind without action still yields a button; just its Action() block is absent.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(actionSummary(*button), c.summary);
  }
}

TEST_F(CdListButtonsTest, ButtonsTakeConsecutiveNumbers) {
  const CsfNode* first = putButton("Prev", 0, 204, 120, 15, 1, picture::Gray::kWhite,
                                   "BMP\\FinalBarLeft.bmp", ActionKind::kJumpAlphabet, 0);
  const CsfNode* second = putButton("Next", 120, 204, 120, 15, 1, picture::Gray::kDarkGray,
                                    "BMP\\FinalBarRight.bmp", ActionKind::kJumpDiscPage, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The first button is read only after the second was added, so its node must stay valid when the
  // panel grows.
  EXPECT_EQ(*first->text(), "Button(\"Prev\",0,204,120,15,58) /* Button 58 */");
  EXPECT_EQ(*second->text(), "Button(\"Next\",120,204,120,15,59) /* Button 59 */");
  EXPECT_EQ(second->toText(), tabbed(R"csf(Button("Next",120,204,120,15,59) /* Button 59 */
{
  ActiveUnselectedColor(LightGray,DarkGray);
  ActiveSelectedColor(LightGray,DarkGray);
  Font(1);
  ActiveIcons("BMP\FinalBarRight.bmp");
  Action()
  {
    JumpDevicePanel("this", "D1");
  }
}
)csf"));
  std::uint32_t number = 0;
  // Reads the number back from the written header, which shows that the generated text can be
  // parsed again.
  EXPECT_TRUE(parseButtonHeader(*second, nullptr, &number));
  EXPECT_EQ(number, 59u);
  EXPECT_EQ(numbers_.next(), 60u);
}

TEST(DigitStringTest, CountsDigitsAtEveryPowerOfTen) {
  // The last step of the loop takes this to 10000000000, more than 32 bits can hold.
  std::uint64_t power = 1;
  for (std::uint32_t digits = 1; digits <= 10; ++digits, power *= 10) {
    // Values on both sides of each change in length: for two digits these are 9, 10, 11 and 19.
    for (const std::uint64_t value : {power - 1, power, power + 1, power * 2 - 1}) {
      if (value > 4294967295u) continue;
      SCOPED_TRACE(value);
      const DigitString string(static_cast<std::uint32_t>(value));
      // Only power - 1 lies below the power and has one digit fewer, as 9 does beside 10. The
      // exception is 0, which is still written with one digit.
      const std::uint32_t expected = value >= power ? digits : (digits == 1 ? 1 : digits - 1);
      EXPECT_EQ(string.digitCount(), expected);
      EXPECT_EQ(string.text(), std::to_string(value));
      EXPECT_EQ(string.value(), value);
    }
  }
  // The largest value is tested separately, as the loop ends at 1999999999.
  EXPECT_EQ(DigitString(4294967295u).digitCount(), 10u);
  EXPECT_EQ(DigitString(4294967295u).text(), "4294967295");
  EXPECT_EQ(DigitString(0).digitCount(), 1u);
  EXPECT_EQ(DigitString(0).text(), "0");
}

// The digit at `position` of a disc number (0 is the most significant); 0 at or beyond its
// digit count.
unsigned digitAt(const DigitString& string, std::uint32_t position) {
  // The result 0 can thus mean a real zero or a position past the end; callers that need to know
  // must compare with digitCount().
  if (position >= string.text().size()) return 0;
  return static_cast<unsigned>(string.text()[position] - '0');
}

TEST(DigitStringTest, DigitsFromTheMostSignificant) {
  const DigitString string(4294967295u);
  const unsigned expected[] = {4, 2, 9, 4, 9, 6, 7, 2, 9, 5};
  for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(digitAt(string, i), expected[i]) << i;
  // Position 10 is the first one past the end, and the largest position must not wrap round to a
  // valid one.
  EXPECT_EQ(digitAt(string, 10), 0u);
  EXPECT_EQ(digitAt(string, 4294967295u), 0u);
  EXPECT_EQ(digitAt(DigitString(7), 1), 0u);
}

TEST(CdAliasesTest, KeepsTheTwelveAliases) {
  CdAliases aliases;
  EXPECT_EQ(aliases.disc(), nullptr);
  EXPECT_FALSE(aliases.complete());
  aliases.setDisc(std::make_unique<ButtonAlias>("CD", "Main", "Disc", 12));
  // A second call replaces the first alias, hence the 14 expected below.
  aliases.setDisc(std::make_unique<ButtonAlias>("CD", "Main", "DISC", 14));
  aliases.setEnter(std::make_unique<ButtonAlias>("CD", "Main", "Enter", 13));
  aliases.setDigit(9, std::make_unique<ButtonAlias>("CD", "Main", "9", 29));
  // Ten is out of range, so this alias is dropped and must not land in another slot.
  aliases.setDigit(10, std::make_unique<ButtonAlias>("CD", "Main", "10", 30));
  EXPECT_EQ(aliases.disc()->number(), 14u);
  EXPECT_EQ(aliases.enter()->button(), "Enter");
  EXPECT_EQ(aliases.digit(9)->number(), 29u);
  EXPECT_EQ(aliases.digit(0), nullptr);
  EXPECT_EQ(aliases.digit(10), nullptr);
  EXPECT_FALSE(aliases.complete());
  // Fills the remaining nine digits. They all carry the same label and number, because complete()
  // asks only whether an alias is present.
  for (unsigned digit = 0; digit <= 8; ++digit) {
    aliases.setDigit(digit, std::make_unique<ButtonAlias>("CD", "Main", "x", 1));
  }
  EXPECT_TRUE(aliases.complete());
}

}  // namespace
}  // namespace carousix::merge
