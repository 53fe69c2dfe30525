/*
 * Builds small configurations from text, reads them into trees, and runs the linking or the alias
 * lookup on them under a console capture. The tests compare the complete console text, so an extra
 * or missing message fails as surely as a wrong one. Parts that must stay as they were are
 * compared with the same text read afresh, which keeps differences of layout between source and
 * output out of the result. listButtons and isLinked walk the tree on their own, without the
 * button search used by the code under test.
 */
#include "merge/cd_device_hookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csf/csf_elements.h"
#include "csf/csf_statement.h"
#include "csf/csf_testing.h"
#include "tests/support/base_csf_text.h"
#include "tests/support/test_support.h"
#include "text/ascii.h"

namespace carousix::merge {

using csf::ButtonAlias;
using csf::CsfNode;
using csf::findChild;
using csf::parseButtonHeader;

using text::ConsoleCapture;
using text::equalsFolded;

namespace {

using testing::activeButton;
using testing::aliasButton;
using testing::amplifierDevice;
using testing::baseCsf;
using testing::cdDevice;
using testing::changerKeypad;
using testing::ConsoleCapture;
using testing::csfBlock;
using testing::inactiveButton;
using testing::readCsfTree;

// Whole console lines with their prefix and line end. The singular and plural forms are kept apart
// because the wording shows how many buttons were counted.
constexpr char kLinkedOne[] = "Linked inactive CD \"List\" button to CD List\n";
constexpr char kLinkedMany[] = "Linked inactive CD \"List\" buttons to CD List\n";
constexpr char kReplacedOne[] = "WARNING: Replaced non-alias CD \"List\" button's action\n";
constexpr char kReplacedMany[] = "WARNING: Replaced non-alias CD \"List\" buttons' actions\n";
constexpr char kNoLink[] =
    "WARNING: No inactive or non-alias CD \"List\" buttons, no link to CD List.\n";
constexpr char kNoDeviceWarning[] = "WARNING: No \"CD\" device, no button linked to CD list\n";
constexpr char kNoDeviceError[] = "ERROR: No \"CD\" device, cannot alias to number buttons\n";
constexpr char kJumpToList[] = "JumpDevicePanel(\"CD List\", \"Alphabet\");";

// A changer whose Main panel holds the keypad followed by `listButtons`.
std::string changerWithListButtons(const std::string& listButtons) {
  return baseCsf(cdDevice(csfBlock("Panel(\"Main\")", changerKeypad() + listButtons)) +
                 amplifierDevice());
}

// The buttons named List among the panels of the CD device, in the order the tool visits them.
std::vector<const CsfNode*> listButtons(const CsfNode& root) {
  // The result of findCdDevice is used unchecked, so the tree must have a CD device. Only buttons
  // one level below the device's children are collected; one in a frame on a panel is not.
  std::vector<const CsfNode*> buttons;
  std::string name;
  for (const auto& panel : findCdDevice(root)->children()) {
    for (const auto& node : panel->children()) {
      if (parseButtonHeader(*node, &name, nullptr) && equalsFolded(name, "List")) {
        buttons.push_back(node);
      }
    }
  }
  return buttons;
}

// Whether the button ends in the Action() that jumps to the CD List device, and holds no other.
bool isLinked(const CsfNode& button) {
  // The texts are compared exactly, so an action written in other letter case is not counted. The
  // button needs at least one child, because the last one is read without a check.
  int actions = 0;
  for (const auto& child : button.children()) {
    if (child->text() == "Action()") ++actions;
  }
  const CsfNode& last = *button.children().back();
  return actions == 1 && last.text() == "Action()" && testing::childList(last).size() == 1 &&
         last.children().front()->text() == kJumpToList;
}

// --- linkListButtons ---------------------------------------------------------------------------

TEST(LinkListButtonsTest, DeviceNotWrittenExactlyAsCdIsNoCdDevice) {
  // Only the whole text Device("CD") counts, in any letter case; the alias lookup that follows
  // in the merge fails the same way.
  for (const char* header : {"Device(\"Amplifier\")", "Device(\"CD\") // changer",
                             "Device( \"CD\")", "Device(\"CD\",1)", "Device(\"CD List\")"}) {
    // Under a right header this button would be linked, so the header alone decides the outcome.
    SCOPED_TRACE(header);
    const std::string text = baseCsf(csfBlock(
        header, csfBlock("Panel(\"Main\")", changerKeypad() + inactiveButton("List", 13))));
    const auto root = readCsfTree(text);
    ConsoleCapture console;
    linkListButtons(*root);
    CdAliases aliases;
    EXPECT_FALSE(resolveAliases(*root, aliases));
    // The same lack of a device is a warning for the linking and an error for the alias lookup,
    // which also returns false.
    EXPECT_EQ(console.text(), std::string(kNoDeviceWarning) + kNoDeviceError);
    EXPECT_EQ(root->toText(), readCsfTree(text)->toText());
  }
}

TEST(LinkListButtonsTest, FirstCdDeviceInAnyLetterCaseIsLinked) {
  // The amplifier is child 0, the device in odd letter case child 1 and the usual CD device child
  // 2. Both CD devices have an inactive List button, so a link shows which one was taken.
  const auto root = readCsfTree(
      baseCsf(amplifierDevice() +
              csfBlock("DEVICE(\"cd\")", csfBlock("Panel(\"Main\")", inactiveButton("List", 13))) +
              cdDevice(csfBlock("Panel(\"Main\")", inactiveButton("List", 14)))));
  ConsoleCapture console;
  linkListButtons(*root);
  EXPECT_EQ(console.text(), kLinkedOne);
  const CsfNode& first = *testing::childList(*root)[1];
  const CsfNode& second = *testing::childList(*root)[2];
  EXPECT_EQ(findCdDevice(*root), &first);
  EXPECT_TRUE(isLinked(*first.children().front()->children().front()));
  // The second device's button must still have no action: the search ends at the first device that
  // matches.
  EXPECT_EQ(findChild(*second.children().front()->children().front(), "Action()"), nullptr);
}

TEST(LinkListButtonsTest, InactiveButtonsGetTheJumpAsTheirLastStatement) {
  struct Case {
    const char* name;
    std::string panels;
    const char* message;
  };
  // The names in other letter case must be found too. In the last case each panel has one button,
  // so the plural shows that the count runs over the whole device and not panel by panel.
  const std::vector<Case> cases = {
      {"one", csfBlock("Panel(\"Main\")", changerKeypad() + inactiveButton("List", 13)),
       kLinkedOne},
      {"two on one panel",
       csfBlock("Panel(\"Main\")",
                changerKeypad() + inactiveButton("List", 13) + inactiveButton("LIST", 14)),
       kLinkedMany},
      {"two on two panels",
       csfBlock("Panel(\"Main\")", changerKeypad() + inactiveButton("List", 13)) +
           csfBlock("Panel(\"More\")", inactiveButton("list", 14)),
       kLinkedMany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(baseCsf(cdDevice(c.panels)));
    ConsoleCapture console;
    linkListButtons(*root);
    EXPECT_EQ(console.text(), c.message);
    for (const CsfNode* button : listButtons(*root)) {
      EXPECT_TRUE(isLinked(*button)) << button->toText();
      // The Font statement is still first, so the action was added behind what the button already
      // held.
      EXPECT_EQ(button->children().front()->text(), "Font(8);");
    }
  }
}

TEST(LinkListButtonsTest, InactiveButtonLinkedAndNonAliasButtonKeepsItsAction) {
  // Both orders are tried because the choice must depend on what the buttons hold and not on which
  // comes first.
  for (const bool inactiveFirst : {true, false}) {
    SCOPED_TRACE(inactiveFirst ? "inactive first" : "non-alias first");
    const std::string inactive = inactiveButton("List", 13);
    const std::string nonAlias = activeButton("List", 14);
    const auto root = readCsfTree(
        changerWithListButtons(inactiveFirst ? inactive + nonAlias : nonAlias + inactive));
    ConsoleCapture console;
    linkListButtons(*root);
    // The singular form also proves that the button with its own action was not counted.
    EXPECT_EQ(console.text(), kLinkedOne);
    const auto buttons = listButtons(*root);
    ASSERT_EQ(buttons.size(), 2u);
    const CsfNode& linked = *buttons[inactiveFirst ? 0 : 1];
    const CsfNode& kept = *buttons[inactiveFirst ? 1 : 0];
    EXPECT_TRUE(isLinked(linked));
    EXPECT_EQ(kept.toText(), readCsfTree(nonAlias)->toText());
  }
}

TEST(LinkListButtonsTest, NonAliasActionsAreReplacedWhenNoButtonIsInactive) {
  struct Case {
    const char* name;
    std::string buttons;
    const char* message;
  };
  // In the last case the button has an action on each side of a Font statement. Both have to go
  // before it counts as inactive; if only the first were removed, the second would keep it active
  // and no link would be made.
  const std::vector<Case> cases = {
      {"one", activeButton("List", 13), kReplacedOne},
      {"two", activeButton("List", 13) + activeButton("List", 14), kReplacedMany},
      {"one with two actions of its own",
       csfBlock(testing::buttonHeader("List", 13), csfBlock("Action()", "IR(\"0000 1\");\n") +
                                                       "Font(8);\n" +
                                                       csfBlock("Action()", "IR(\"0000 2\");\n")),
       kReplacedOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(changerWithListButtons(c.buttons));
    ConsoleCapture console;
    linkListButtons(*root);
    EXPECT_EQ(console.text(), c.message);
    for (const CsfNode* button : listButtons(*root)) {
      EXPECT_TRUE(isLinked(*button)) << button->toText();
      // A link added beside a leftover action would still work as a jump, so the old infrared
      // codes are searched for as well.
      EXPECT_EQ(button->toText().find("IR("), std::string::npos) << button->toText();
    }
  }
}

TEST(LinkListButtonsTest, AliasButtonsAreLeftAlone) {
  const std::string alias = aliasButton("List", 15);
  struct Case {
    const char* name;
    std::string buttons;
    const char* message;
  };
  // The alias button comes first in each text, which is why the front of the list is compared with
  // its original below. In the third case nothing is inactive, so stripping runs and has to pass
  // over the alias button while clearing the other.
  const std::vector<Case> cases = {
      {"alone", alias, kNoLink},
      {"beside an inactive one", alias + inactiveButton("List", 13), kLinkedOne},
      {"beside a non-alias one", alias + activeButton("List", 14), kReplacedOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(changerWithListButtons(c.buttons));
    ConsoleCapture console;
    linkListButtons(*root);
    EXPECT_EQ(console.text(), c.message);
    const auto buttons = listButtons(*root);
    EXPECT_EQ(buttons.front()->toText(), readCsfTree(alias)->toText());
    // With the alias button alone this loop has nothing to check, and the message is what shows
    // that no link was made.
    for (std::size_t i = 1; i < buttons.size(); ++i) EXPECT_TRUE(isLinked(*buttons[i]));
  }
}

TEST(LinkListButtonsTest, OnlyTheFirstActionOfAButtonDecidesWhetherItIsStripped) {
  // The alias-free first action goes; the remaining one holds an alias, so the button is
  // neither stripped further nor inactive, and nothing is linked.
  const std::string aliasAction =
      csfBlock("Action()", "AliasDeviceButton(\"Amplifier\",\"Main\",\"Vol+\",20);\n");
  const auto root = readCsfTree(changerWithListButtons(csfBlock(
      testing::buttonHeader("List", 13), csfBlock("Action()", "IR(\"0000 1\");\n") + aliasAction)));
  ConsoleCapture console;
  linkListButtons(*root);
  EXPECT_EQ(console.text(), kNoLink);
  // The removed action is not put back although nothing was linked, so the expected button holds
  // the alias action alone.
  EXPECT_EQ(listButtons(*root).front()->toText(),
            readCsfTree(csfBlock(testing::buttonHeader("List", 13), aliasAction))->toText());
}

TEST(LinkListButtonsTest, ListButtonsOutsideThePanelsAreNotFound) {
  struct Case {
    const char* name;
    std::string panels;
  };
  // The search looks exactly one level below the device's children. The framed button lies a level
  // too deep and the one placed directly in the device a level too high, while the last has four
  // figures after its name and no number.
  const std::vector<Case> cases = {
      {"no List button", csfBlock("Panel(\"Main\")", changerKeypad())},
      {"in a frame on a panel",
       csfBlock("Panel(\"Main\")", changerKeypad() + csfBlock("Frame(\"Box\",0,0,240,40)",
                                                              inactiveButton("List", 13)))},
      {"directly in the device",
       csfBlock("Panel(\"Main\")", changerKeypad()) + inactiveButton("List", 13)},
      {"without a button number",
       csfBlock("Panel(\"Main\")",
                changerKeypad() + csfBlock("Button(\"List\",0,0,80,30)", "Font(8);\n"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = baseCsf(cdDevice(c.panels));
    const auto root = readCsfTree(text);
    ConsoleCapture console;
    linkListButtons(*root);
    EXPECT_EQ(console.text(), kNoLink);
    // Neither linking nor stripping may have touched these buttons. The message alone would not
    // show that, as it also appears after a strip that left an alias action.
    EXPECT_EQ(root->toText(), readCsfTree(text)->toText());
  }
}

// --- resolveAliases ----------------------------------------------------------------------------

TEST(ResolveAliasesTest, StoresTheTwelveKeysOfTheChanger) {
  const auto root = readCsfTree(testing::typicalBaseCsf());
  ConsoleCapture console;
  CdAliases aliases;
  ASSERT_TRUE(resolveAliases(*root, aliases));
  EXPECT_EQ(console.text(), "");
  // The ASSERT in here leaves only the lambda, so a missing alias is reported under its own button
  // name and the remaining keys are still checked.
  auto expectAlias = [](const ButtonAlias* alias, const char* button, std::uint32_t number) {
    SCOPED_TRACE(button);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->device(), "CD");
    EXPECT_EQ(alias->panel(), "Main");
    EXPECT_EQ(alias->button(), button);
    EXPECT_EQ(alias->number(), number);
  };
  expectAlias(aliases.disc(), "Disc", 1);
  expectAlias(aliases.enter(), "Enter", 2);
  for (unsigned digit = 0; digit <= 9; ++digit) {
    // Disc is 1 and Enter 2, so the digits follow from 3: key 0 has number 3 and key 9 has number
    // 12.
    expectAlias(aliases.digit(digit), std::to_string(digit).c_str(), digit + 3);
  }
  // The number appears twice, once as the last argument and once in the trailing remark.
  EXPECT_EQ(aliases.disc()->actionText(),
            "AliasDeviceButton(\"CD\",\"Main\",\"Disc\",1); /* Reference to Button 1 */");
}

TEST(ResolveAliasesTest, WithoutCdDeviceFails) {
  const auto root = readCsfTree(baseCsf(amplifierDevice()));
  ConsoleCapture console;
  CdAliases aliases;
  EXPECT_FALSE(resolveAliases(*root, aliases));
  // One message and not twelve: without a device the function returns before it looks for a single
  // button.
  EXPECT_EQ(console.text(), kNoDeviceError);
  EXPECT_EQ(aliases.disc(), nullptr);
}

TEST(ResolveAliasesTest, DiscButtonWithoutAnActionOfItsOwnIsMissing) {
  struct Case {
    const char* name;
    std::string panels;
  };
  // The names given to changerKeypad are the keys it leaves out, so the Disc button of each case
  // is the only one there can be.
  const std::string rest = changerKeypad({"Disc"});
  const std::vector<Case> cases = {
      {"no action", csfBlock("Panel(\"Main\")", inactiveButton("Disc", 1) + rest)},
      {"an alias action", csfBlock("Panel(\"Main\")", aliasButton("Disc", 1) + rest)},
      {"no Disc button", csfBlock("Panel(\"Main\")", rest)},
      {"in a frame on a panel",
       csfBlock("Panel(\"Main\")",
                csfBlock("Frame(\"Box\",0,0,240,40)", activeButton("Disc", 1)) + rest)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(baseCsf(cdDevice(c.panels)));
    ConsoleCapture console;
    CdAliases aliases;
    EXPECT_FALSE(resolveAliases(*root, aliases));
    // An absent button, one out of reach and one whose actions do not qualify all give the same
    // message; the lookup does not tell them apart.
    EXPECT_EQ(console.text(), "ERROR: \"CD\" device has no alias-free \"Disc\" button\n");
    // The lookups after the failing one still ran and their aliases stay stored.
    EXPECT_EQ(aliases.disc(), nullptr);
    // Enter is the lookup right after the failed one and 9 the last of all, so both ends of the
    // remaining work are seen.
    EXPECT_NE(aliases.enter(), nullptr);
    EXPECT_NE(aliases.digit(9), nullptr);
  }
}

TEST(ResolveAliasesTest, EveryMissingKeyGetsItsOwnMessageInLookupOrder) {
  struct Case {
    const char* name;
    std::set<std::string, std::less<>> missing;
    const char* messages;
  };
  // The set sorts its names, digits before letters, yet the messages begin with Disc and Enter.
  // Their order therefore comes from the lookups and not from the test's data.
  const std::vector<Case> cases = {
      {"7 and 8",
       {"8", "7"},
       "ERROR: \"CD\" device has no alias-free \"7\" button\n"
       "ERROR: \"CD\" device has no alias-free \"8\" button\n"},
      {"all twelve",
       {"Disc", "Enter", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
       "ERROR: \"CD\" device has no alias-free \"Disc\" button\n"
       "ERROR: \"CD\" device has no alias-free \"Enter\" button\n"
       "ERROR: \"CD\" device has no alias-free \"0\" button\n"
       "ERROR: \"CD\" device has no alias-free \"1\" button\n"
       "ERROR: \"CD\" device has no alias-free \"2\" button\n"
       "ERROR: \"CD\" device has no alias-free \"3\" button\n"
       "ERROR: \"CD\" device has no alias-free \"4\" button\n"
       "ERROR: \"CD\" device has no alias-free \"5\" button\n"
       "ERROR: \"CD\" device has no alias-free \"6\" button\n"
       "ERROR: \"CD\" device has no alias-free \"7\" button\n"
       "ERROR: \"CD\" device has no alias-free \"8\" button\n"
       "ERROR: \"CD\" device has no alias-free \"9\" button\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Buttons named 10 and 78 are no digit keys.
    const auto root = readCsfTree(baseCsf(
        cdDevice(csfBlock("Panel(\"Main\")", changerKeypad(c.missing) + activeButton("10", 30) +
                                                 activeButton("78", 31)))));
    ConsoleCapture console;
    CdAliases aliases;
    EXPECT_FALSE(resolveAliases(*root, aliases));
    EXPECT_EQ(console.text(), c.messages);
    for (unsigned digit = 0; digit <= 9; ++digit) {
      // Checked both ways: a key left out has no alias, and a key that is present has one even
      // when its neighbours failed.
      EXPECT_EQ(aliases.digit(digit) == nullptr, c.missing.contains(std::to_string(digit)))
          << digit;
    }
  }
}

TEST(ResolveAliasesTest, DiscButtonInABlockThatIsNoPanel) {
  // The Frame stands where a panel would, as a direct child of the device, so the search finds its
  // Disc button and only the reading of the parent's header fails. The keypad has no Disc key, so
  // no other button could have been chosen.
  const auto root = readCsfTree(
      baseCsf(cdDevice(csfBlock("Frame(\"Keys\",0,0,240,220)", activeButton("Disc", 1)) +
                       csfBlock("Panel(\"Main\")", changerKeypad({"Disc"})))));
  ConsoleCapture console;
  CdAliases aliases;
  EXPECT_FALSE(resolveAliases(*root, aliases));
  EXPECT_EQ(console.text(),
            "INTERNAL ERROR: Found CSF button in section which isn't a panel\n"
            "                (New CSF format?)\n");
  EXPECT_EQ(aliases.disc(), nullptr);
  // This failure too concerns one key only, and the lookups after it go on.
  EXPECT_NE(aliases.enter(), nullptr);
}

TEST(ResolveAliasesTest, NamesKeepTheLettersAsWritten) {
  // Keywords and names are all in small letters here, while the lookup asks for "Disc" in a "CD"
  // device. Finding them ignores letter case, but the alias must repeat the names as the
  // configuration has them.
  const auto root = readCsfTree(baseCsf(
      csfBlock("device(\"cd\")",
               csfBlock("PANEL(\"main\")", csfBlock("button(\"disc\",0,0,80,30,1)",
                                                    csfBlock("action()", "IR(\"0000 006D\");\n")) +
                                               changerKeypad({"Disc"})))));
  ConsoleCapture console;
  CdAliases aliases;
  ASSERT_TRUE(resolveAliases(*root, aliases));
  EXPECT_EQ(console.text(), "");
  const ButtonAlias& disc = *aliases.disc();
  EXPECT_EQ(disc.device(), "cd");
  EXPECT_EQ(disc.panel(), "main");
  EXPECT_EQ(disc.button(), "disc");
  // Only the quoted names follow the source; the statement's own keyword keeps its usual spelling
  // although the configuration wrote its keywords small.
  EXPECT_EQ(disc.actionText(),
            "AliasDeviceButton(\"cd\",\"main\",\"disc\",1); /* Reference to Button 1 */");
}

TEST(ResolveAliasesTest, FirstAliasFreeDiscButtonIsUsed) {
  struct Case {
    const char* name;
    std::string panels;
    const char* panel;
    std::uint32_t number;
  };
  const std::string rest = changerKeypad({"Disc"});
  // The numbers 40 and 41 tell which of two buttons was taken. In the last two cases the first
  // Disc has no action or replays an alias, and the search has to go on past it, once to the next
  // panel and once further down the same panel.
  const std::vector<Case> cases = {
      {"earlier panel",
       csfBlock("Panel(\"Main\")", rest + activeButton("Disc", 40)) +
           csfBlock("Panel(\"More\")", activeButton("Disc", 41)),
       "Main", 40},
      {"earlier on one panel",
       csfBlock("Panel(\"Main\")", activeButton("Disc", 40) + rest + activeButton("Disc", 41)),
       "Main", 40},
      {"earlier panel's Disc has no action",
       csfBlock("Panel(\"Main\")", inactiveButton("Disc", 40) + rest) +
           csfBlock("Panel(\"More\")", activeButton("Disc", 41)),
       "More", 41},
      {"earlier Disc replays an alias",
       csfBlock("Panel(\"Main\")", aliasButton("Disc", 40) + rest + activeButton("Disc", 41)),
       "Main", 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(baseCsf(cdDevice(c.panels)));
    ConsoleCapture console;
    CdAliases aliases;
    ASSERT_TRUE(resolveAliases(*root, aliases));
    const ButtonAlias& disc = *aliases.disc();
    EXPECT_EQ(disc.panel(), c.panel);
    EXPECT_EQ(disc.number(), c.number);
  }
}

// --- resolveAlias ------------------------------------------------------------------------------

TEST(ResolveAliasTest, DeviceWithoutNameIsCalledUnnamed) {
  // The Disc button has no action, so the lookup fails on purpose and the message has to name a
  // device whose name is empty. The angle brackets then take the place of the quotes.
  const auto root = readCsfTree(
      baseCsf(csfBlock("Device(\"\")", csfBlock("Panel(\"Main\")", inactiveButton("Disc", 1)))));
  ConsoleCapture console;
  EXPECT_EQ(resolveAlias(*root->children().front(), "Disc"), nullptr);
  EXPECT_EQ(console.text(), "ERROR: <unnamed> device has no alias-free \"Disc\" button\n");
}

TEST(ResolveAliasTest, FindsButtonsOfAnyNamedDevice) {
  const auto root = readCsfTree(baseCsf(amplifierDevice()));
  ConsoleCapture console;
  // Asked for in small letters, to show that the alias gets the button's own spelling below.
  const auto alias = resolveAlias(*root->children().front(), "vol-");
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->device(), "Amplifier");
  EXPECT_EQ(alias->button(), "Vol-");
  EXPECT_EQ(alias->number(), 21u);
  EXPECT_EQ(resolveAlias(*root->children().front(), "Mute"), nullptr);
  // The capture covers both lookups, so this single line also shows that the successful one
  // printed nothing.
  EXPECT_EQ(console.text(), "ERROR: \"Amplifier\" device has no alias-free \"Mute\" button\n");
}

TEST(ResolveAliasTest, NodeThatIsNoDeviceIsRefused) {
  const auto root = readCsfTree(testing::typicalBaseCsf());
  // The first block of the first device, a panel, is passed where a device is expected. The header
  // is read before any search, so the message is about the block and not about a missing Disc
  // button.
  const CsfNode& panel = *root->children().front()->children().front();
  ConsoleCapture console;
  EXPECT_EQ(resolveAlias(panel, "Disc"), nullptr);
  EXPECT_EQ(console.text(), "INTERNAL ERROR: Expected CSF device section\n");
}

}  // namespace
}  // namespace carousix::merge
