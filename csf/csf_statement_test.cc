/*
 * Tests the header parsers, the button searches and the child queries on CsfNode trees, built by
 * hand for single statements and with readCsf for whole devices. The searches rest on the header
 * reading: a candidate that is no valid Button header is passed over whatever its name. Several
 * tests compare found nodes by address, since an equal text could belong to another node. Two
 * tests share kVisitingOrderBase, and each reads it afresh, because the order test rewrites the
 * statements it finds.
 */
#include "csf/csf_statement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "csf/csf_testing.h"
#include "tests/support/test_support.h"

namespace carousix::csf {
namespace {

using testing::ConsoleCapture;
using testing::readCsf;
using testing::ReadDocument;
using testing::tabbed;

// Selects the parser a case goes through; the number in use is checked for kButton alone.
enum class Header { kButton, kDevice, kPanel };

TEST(StatementHeaderTest, RecognisesButtonDeviceAndPanelHeaders) {
  struct Case {
    Header kind;
    std::string text;
    std::optional<std::string> name;  // none: not such a header
    // Stays 0 for a case that yields no number; that cannot be mistaken for a real one, as a
    // button number of 0 is refused.
    std::uint32_t number = 0;
    // The number behind a quoted name that the header reading splits, which also counts as
    // in use.
    std::uint32_t hiddenNumber = 0;
  };
  // Splitting at commas and the first ")" decides the odd rows. Button("A,B",1,2,3,4,5) splits
  // into "A and B" and the five numbers: the sixth field gives 4, the name keeps its lone opening
  // quote, and the 5 is left as the hidden number. In "x)y" the list ends inside the name, so no
  // sixth field remains. A name of one quote character keeps it, since one character cannot be
  // both quotes. Digits end at the first other character, so 12ab gives 12 and x7 nothing, and
  // leading zeros do not count towards overflow.
  const std::vector<Case> cases = {
      {Header::kButton, "BUTTON(\"List\",10,20,40,30,7)", "List", 7},
      {Header::kButton, "button(\"List\",10,20,40,30,7)", "List", 7},
      {Header::kButton, "Button(List,10,20,40,30,7)", "List", 7},
      {Header::kButton, "Button( \"List\" , 10 ,20,\t40, 30 , 7 )", "List", 7},
      {Header::kButton, "Button(\"List\",10,20,40,30,0)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30, )", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,12) /* Button 12 */", "List", 12},
      {Header::kButton, "Button(\"List\",10,20,40,30,12) // old list", "List", 12},
      {Header::kButton, "Button(\"List\",10,20,40,30,12,99,\"x\")", "List", 12},
      {Header::kButton, "Button(\"List\",,,,,8)", "List", 8},
      {Header::kButton, "Button(\"A,B\",1,2,3,4,5)", "\"A", 4, 5},
      {Header::kButton, "Button(\"x)y\",1,2,3,4,5)", std::nullopt, 0, 5},
      {Header::kButton, "Button(\"A,B\",1,2,3,4,2)", "\"A", 4, 2},
      {Header::kButton, "Button(\"A\"B,C\",1,2,3,4,5)", "\"A\"B", 4, 5},
      {Header::kButton, "Button(\"Say \"Hi\", there\",0,0,80,30,40)", "Say \"Hi", 30, 40},
      {Header::kButton, "Button(\"a \"b) c\", d\",1,2,3,4,77) /* Button 77 */", std::nullopt, 0,
       77},
      {Header::kButton, "Button(\"Say \"Hi\" there\",0,0,80,30,40)", "Say \"Hi\" there", 40},
      {Header::kButton, "Button(\"\",1,2,3,4,9)", "", 9},
      {Header::kButton, "Button(\",1,2,3,4,9)", "\"", 9},
      {Header::kButton, "Button(\"List,1,2,3,4,9)", "\"List", 9},
      {Header::kButton, "Button(\"List\",10,20,40,30,4294967295)", "List", 4294967295u},
      {Header::kButton, "Button(\"List\",10,20,40,30,00004294967295)", "List", 4294967295u},
      {Header::kButton, "Button(\"List\",10,20,40,30,4294967296)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,99999999999999999999999)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,+7)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,-7)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,x7)", std::nullopt},
      {Header::kButton, "Button(\"List\",10,20,40,30,007)", "List", 7},
      {Header::kButton, "Button(\"List\",10,20,40,30,12ab)", "List", 12},
      {Header::kButton, "Button(\"List\",10,20,40,30,7", std::nullopt},
      {Header::kButton, "Button (\"List\",10,20,40,30,7)", std::nullopt},
      {Header::kButton, "NewButton(\"List\",10,20,40,30,7)", std::nullopt},
      {Header::kButton, "Button()", std::nullopt},
      {Header::kButton, "Device(\"CD\")", std::nullopt},
      {Header::kDevice, "Device(\"CD List\")", "CD List"},
      {Header::kDevice, "Device(CD)", "CD"},
      {Header::kDevice, "Device(\"\")", ""},
      {Header::kDevice, "Device()", std::nullopt},
      {Header::kDevice, "Device( )", std::nullopt},
      {Header::kDevice, "Device(\"CD\",1)", "CD"},
      {Header::kDevice, "device(\"cd\") /* changer */", "cd"},
      {Header::kDevice, "DEVICE(,\"CD\")", ""},
      {Header::kDevice, "Device(\"CD\"", std::nullopt},
      {Header::kDevice, "Panel(\"Main\")", std::nullopt},
      {Header::kPanel, "Panel(\"Main\")", "Main"},
      {Header::kPanel, "panel(Main);", "Main"},
      {Header::kPanel, "PANEL( \"Main\" , 2)", "Main"},
      {Header::kPanel, "Panel()", std::nullopt},
      {Header::kPanel, "Panels(\"Main\")", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CsfNode node;
    node.setText(c.text);
    // The stale name shows that a failed reading clears it; number starts at 0, the value expected
    // when nothing is read.
    std::string name = "stale";
    std::uint32_t number = 0;
    bool found = false;
    bool foundWithoutOutputs = false;
    switch (c.kind) {
      case Header::kButton:
        found = parseButtonHeader(node, &name, &number);
        foundWithoutOutputs = parseButtonHeader(node, nullptr, nullptr);
        // Only a Button header with a valid number puts a number in use.
        EXPECT_EQ(buttonNumberInUse(node).value_or(0), std::max(c.number, c.hiddenNumber));
        break;
      case Header::kDevice:
        found = parseDeviceHeader(node, &name);
        foundWithoutOutputs = parseDeviceHeader(node, nullptr);
        break;
      case Header::kPanel:
        found = parsePanelHeader(node, &name);
        foundWithoutOutputs = parsePanelHeader(node, nullptr);
        break;
    }
    EXPECT_EQ(found, c.name.has_value());
    // Null outputs must not change the verdict.
    EXPECT_EQ(foundWithoutOutputs, found);
    // An expected empty name and no header at all both compare as "" here, so it is the check of
    // found that tells Device("") from Device().
    EXPECT_EQ(name, c.name.value_or(""));
    EXPECT_EQ(number, c.number);
  }
}

// A fresh CsfNode has no text at all, which is not the same as an empty text. The name is stale
// for the first call only, so the later two show just that it stays empty.
TEST(StatementHeaderTest, NodeWithoutTextIsNoHeader) {
  CsfNode node;
  std::string name = "stale";
  EXPECT_FALSE(parseButtonHeader(node, &name, nullptr));
  EXPECT_FALSE(parseDeviceHeader(node, &name));
  EXPECT_FALSE(parsePanelHeader(node, &name));
  EXPECT_EQ(name, "");
}

// The numbers of the buttons findButton gives one after the other, when each button found is
// turned into another statement before the next call.
std::vector<std::uint32_t> buttonsInSearchOrder(CsfNode& device, std::string_view name) {
  // The tree changes as the search goes on: a second call with the same name on this device finds
  // nothing.
  std::vector<std::uint32_t> numbers;
  while (CsfNode* button = findButton(device, name, ButtonSearchType::kAnyButton)) {
    std::uint32_t number = 0;
    EXPECT_TRUE(parseButtonHeader(*button, nullptr, &number));
    numbers.push_back(number);
    // Found() is no Button header, so the next search passes this node. Without the change
    // findButton would give the same button again and the loop would not end.
    button->setText("Found()");
  }
  return numbers;
}

// Holds List buttons at depths and in forms that do and do not count. Button 2 is found although
// its parent is itself a Button: the search takes the blocks of all the device's children and does
// not ask whether they are panels. Panel("No block") has no children and adds nothing. Buttons 5
// and 6 differ in letter case and in quotes, yet both names match List.
constexpr const char* kVisitingOrderBase = R"csf(Device("CD")
{
  Button("List",0,0,10,10,1)
  {
    Button("List",0,0,10,10,2)
  }
  Panel("No block")
  Panel("Main")
  {
    Button("Play",0,0,10,10,3)
    Button("List",0,0,10,10,0)
    Button("List",0,0,10,10)
    Frame("Group",0,0,240,34)
    {
      Button("List",0,0,10,10,4)
    }
  }
  Panel("Second")
  {
    button("LIST",0,0,10,10,5)
    Button(List,0,0,10,10,6)
  }
  Panel("Third")
  {
    Button("List",0,0,10,10,7)
  }
}
)csf";

TEST(FindButtonTest, VisitsTheButtonsOfEachPanelInOrder) {
  const ReadDocument document = readCsf(kVisitingOrderBase);
  ASSERT_TRUE(document.ok);
  // The const covers the document, not the node that root leads to, so the search may rewrite the
  // buttons.
  CsfNode& device = *document.root;
  // Button 1 is the device's own child, 4 sits one block too deep; 0 and the missing number
  // are no buttons at all.
  EXPECT_EQ(buttonsInSearchOrder(device, "list"), (std::vector<std::uint32_t>{2, 5, 6, 7}));
  // The call above rewrote just the List buttons, so Play is still there to be found.
  EXPECT_EQ(buttonsInSearchOrder(device, "Play"), std::vector<std::uint32_t>{3});
  // Group is the name of a Frame: a matching name in another kind of statement is not enough.
  EXPECT_EQ(findButton(device, "Group", ButtonSearchType::kAnyButton), nullptr);
  // An empty name is compared like any other and does not stand for every button.
  EXPECT_EQ(findButton(device, "", ButtonSearchType::kAnyButton), nullptr);
  CsfNode leaf;
  leaf.setText("Device(\"CD\")");
  EXPECT_EQ(findButton(leaf, "List", ButtonSearchType::kAnyButton), nullptr);
}

// Disc in the first panel must not end the search, and of the two List buttons in the second panel
// the earlier one wins, so the answer is button 2 and not 3.
TEST(FindButtonTest, FirstPanelWithoutListGivesTheFirstOfTheSecond) {
  const ReadDocument document = readCsf(R"csf(Device("CD")
{
  Panel("Main")
  {
    Button("Disc",0,0,10,10,1)
  }
  Panel("More")
  {
    Button("List",0,0,10,10,2)
    Button("List",0,0,10,10,3)
  }
}
)csf");
  ASSERT_TRUE(document.ok);
  const CsfNode* found = findButton(*document.root, "List", ButtonSearchType::kAnyButton);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found->text(), "Button(\"List\",0,0,10,10,2)");
}

// Each case makes the one button of a device and asks for it with three search types in turn. A
// button without an Action() statement is inactive but not alias free, so the two flags are not
// opposites: with an alias in the first Action() both are false.
TEST(FindButtonTest, SearchTypesLookAtTheActionBlock) {
  struct Case {
    const char* name;
    const char* button;  // the List button's lines
    bool inactive;
    bool aliasFree;
  };
  // Action() must be the statement's whole text, so a comment behind it makes the button count as
  // inactive. The alias is looked for among the direct children of the first Action() alone: one
  // in a nested Group(), or the lack of one in a second Action(), changes nothing.
  const std::vector<Case> cases = {
      {"no block", "Button(\"List\",0,0,10,10,1)\n", true, false},
      {"empty block", "Button(\"List\",0,0,10,10,1)\n{\n}\n", true, false},
      {"Action() with an empty block", "Button(\"List\",0,0,10,10,1)\n{\nAction()\n{\n}\n}\n",
       false, true},
      {"Action() without a block", "Button(\"List\",0,0,10,10,1)\n{\nAction()\n}\n", false, true},
      {"Action() in capitals", "Button(\"List\",0,0,10,10,1)\n{\nACTION()\n{\n}\n}\n", false, true},
      {"Action() with a comment is another statement",
       "Button(\"List\",0,0,10,10,1)\n{\nAction() // none\n{\n}\n}\n", true, false},
      {"Action() with a statement of its own",
       "Button(\"List\",0,0,10,10,1)\n{\nFont(0);\nAction()\n{\nIR(\"0000 006D\");\n}\n}\n", false,
       true},
      {"Action() holding an alias",
       "Button(\"List\",0,0,10,10,1)\n{\nAction()\n{\nIR(\"x\");\n"
       "aliasdevicebutton(\"CD\",\"Main\",\"Disc\",12);\n}\n}\n",
       false, false},
      {"first Action() holds an alias, the second none",
       "Button(\"List\",0,0,10,10,1)\n{\nAction()\n{\nAliasDeviceButton(\"CD\",\"Main\",\"Disc\","
       "12);\n}\nAction()\n{\n}\n}\n",
       false, false},
      {"an alias deeper in the Action() block does not count",
       "Button(\"List\",0,0,10,10,1)\n{\nAction()\n{\nGroup()\n{\nAliasDeviceButton(\"CD\","
       "\"Main\","
       "\"Disc\",12);\n}\n}\n}\n",
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadDocument document =
        readCsf(std::string("Device(\"CD\")\n{\nPanel(\"Main\")\n{\n") + c.button + "}\n}\n");
    ASSERT_TRUE(document.ok);
    const CsfNode& device = *document.root;
    // The wrapper holds one panel with one button, so the first child of the first child is the
    // button under test.
    const CsfNode* button = device.children().front()->children().front();
    EXPECT_EQ(findButton(device, "List", ButtonSearchType::kAnyButton), button);
    // With one candidate the result is either this button or null, so the comparison gives the
    // verdict as a bool.
    EXPECT_EQ(findButton(device, "List", ButtonSearchType::kInactiveButton) == button, c.inactive);
    EXPECT_EQ(findButton(device, "List", ButtonSearchType::kAliasFreeButton) == button,
              c.aliasFree);
  }
}

// Button 1 has the right name but no Action() statement. Candidates are tested while the search
// runs, so it goes on to button 2 instead of giving null after the first name match.
TEST(FindButtonTest, SkipsCandidatesThatDoNotQualify) {
  const ReadDocument document = readCsf(R"csf(Device("CD")
{
  Panel("Main")
  {
    Button("List",0,0,10,10,1)
    Button("List",0,0,10,10,2)
    {
      Action()
      {
      }
    }
  }
}
)csf");
  ASSERT_TRUE(document.ok);
  const CsfNode* button = findButton(*document.root, "List", ButtonSearchType::kAliasFreeButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(*button->text(), "Button(\"List\",0,0,10,10,2)");
}

// The type matters once a candidate's header and name match, so the warnings count the matching
// buttons and a name without a match prints nothing. No candidate qualifies, which is why the
// search runs to the end and gives null.
TEST(FindButtonTest, UnknownSearchTypeWarnsPerMatchingCandidate) {
  const ReadDocument document = readCsf(kVisitingOrderBase);
  ASSERT_TRUE(document.ok);
  text::ConsoleCapture console;
  // 7 lies outside the enumerators, but the cast is valid because the enum has int as its fixed
  // underlying type.
  EXPECT_EQ(findButton(*document.root, "List", static_cast<ButtonSearchType>(7)), nullptr);
  // Buttons 2, 5, 6 and 7.
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "WARNING: Internal error, unknown button search type\n";
  EXPECT_EQ(console.text(), expected);
  // Drops the four warnings, so that the next check sees just what the second search prints.
  console.clear();
  EXPECT_EQ(findButton(*document.root, "Nothing", static_cast<ButtonSearchType>(7)), nullptr);
  EXPECT_EQ(console.text(), "");
}

TEST(FindChildTest, IgnoresTheCaseOfAsciiLettersOnly) {
  struct Case {
    const char* name;
    const char* child;
    const char* wanted;
    bool byPrefix;
    bool matches;
  };
  // findChild compares the whole text, so a trailing comment or blanks inside the parentheses
  // break the match. \xC4 and \xE4 differ by 0x20, just as A and a do, but lie above ASCII and are
  // not folded. The empty prefix matches the first child that has a text, not the textless one
  // before it.
  const std::vector<Case> cases = {
      {"same text", "Device(\"CD\")", "Device(\"CD\")", false, true},
      {"small letters", "device(\"cd\")", "Device(\"CD\")", false, true},
      {"followed by a comment", "Device(\"CD\") // changer", "Device(\"CD\")", false, false},
      {"blanks inside the parentheses", "Device( \"CD\" )", "Device(\"CD\")", false, false},
      {"only the beginning", "Device(\"CD List\")", "Device(\"CD", false, false},
      {"letters above ASCII", "Panel(\"\xC4\")", "Panel(\"\xE4\")", false, false},
      {"prefix in small letters", "aliasdevicebutton(\"CD\",\"Main\",\"Disc\",12);",
       "AliasDeviceButton(", true, true},
      {"prefix in capitals", "ALIASDEVICEBUTTON(\"CD\")", "AliasDeviceButton(", true, true},
      {"text shorter than the prefix", "AliasDevice", "AliasDeviceButton(", true, false},
      {"prefix not at the start", "x AliasDeviceButton(", "AliasDeviceButton(", true, false},
      {"empty prefix", "Anything", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsfNode node;
    node.setText("Root");
    node.addChild();  // no text: never matches
    // child is held by reference while another node is added, so adding must leave the existing
    // children where they are.
    const CsfNode& child = node.addChildText(c.child);
    // The twin has the same text; the address check below shows that the first of the two is
    // given.
    node.addChildText(c.child);
    const CsfNode* found =
        c.byPrefix ? findChildByPrefix(node, c.wanted) : findChild(node, c.wanted);
    EXPECT_EQ(found, c.matches ? &child : nullptr);
  }
  CsfNode leaf;
  leaf.setText("Device(\"CD\")");
  // The node's own text equals the wanted one, but only children are looked at. Even the empty
  // prefix needs a child to match.
  EXPECT_EQ(findChild(leaf, "Device(\"CD\")"), nullptr);
  EXPECT_EQ(findChildByPrefix(leaf, ""), nullptr);
}

TEST(RemoveChildTest, LeavesTheBlockEvenWhenEmpty) {
  ReadDocument document = readCsf(R"csf(Root
{
  Device("CD")
  Device("CD List")
  {
    Panel("A0")
    {
      Frame("x",0,0,1,1)
    }
  }
  Device("Amplifier")
  {
    Panel("Main")
  }
}
)csf");
  ASSERT_TRUE(document.ok);
  CsfNode& root = *document.root;
  const CsfNode* old = findChild(root, "device(\"cd list\")");
  ASSERT_NE(old, nullptr);
  // The Panel and Frame below the device leave the tree with it.
  removeChild(root, *old);
  // toText indents with tabs, so the literal has to go through tabbed before the comparison.
  EXPECT_EQ(root.toText(), tabbed(R"csf(Root
{
  Device("CD")
  Device("Amplifier")
  {
    Panel("Main")
  }
}
)csf"));

  CsfNode& amplifier = *findChild(root, "Device(\"Amplifier\")");
  removeChild(amplifier, *amplifier.children().front());
  // An emptied block is not a missing block: hasBlock stays true, and toText still writes the
  // braces below the header.
  EXPECT_TRUE(amplifier.children().empty());
  EXPECT_TRUE(amplifier.hasBlock());
  // Not a child of this node: nothing happens.
  removeChild(amplifier, *root.children().front());
  EXPECT_EQ(root.toText(), "Root\n{\n\tDevice(\"CD\")\n\tDevice(\"Amplifier\")\n\t{\n\t}\n}\n");

  // front() is CD the first time and Amplifier the second, since the children move up. The
  // reference amplifier names the node removed last and is not used again.
  removeChild(root, *root.children().front());
  removeChild(root, *root.children().front());
  EXPECT_EQ(root.toText(), "Root\n{\n}\n");
  root.addChildText("Device(\"CD List\")");
  EXPECT_EQ(root.toText(), "Root\n{\n\tDevice(\"CD List\")\n}\n");
}

}  // namespace
}  // namespace carousix::csf
