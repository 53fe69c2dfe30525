/*
 * Runs the CD List merge on small configurations read from text and checks three results: the
 * messages it prints, the tree it leaves and the text that tree writes. LaidOutList turns a CD
 * list into the layout to merge, and small tree walkers gather button numbers and panel names to
 * compare. The earlier tests look at the tree straight after the merge. The later ones write it
 * out and mostly read it back, so that the output itself is tested. A ConsoleCapture has to be
 * alive before the merge is called, or its messages are missed.
 */
#include "merge/cd_list_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/artist_catalogue.h"
#include "catalogue/cd_list.h"
#include "csf/csf_line_list.h"
#include "csf/csf_sink.h"
#include "csf/csf_statement.h"
#include "csf/csf_testing.h"
#include "layout/cd_list_layout.h"
#include "layout/cd_list_pages.h"
#include "merge/cd_device_hookup.h"
#include "tests/support/base_csf_text.h"
#include "tests/support/test_support.h"

namespace carousix::merge {

using text::ConsoleCapture;

namespace {

using testing::activeButton;
using testing::amplifierDevice;
using testing::baseCsf;
using testing::cdDevice;
using testing::changerKeypad;
using testing::ConsoleCapture;
using testing::csfBlock;
using testing::inactiveButton;
using testing::readCsfTree;
using testing::typicalBaseCsf;

// The tests compare the whole console text, so these messages carry their line ends and are joined
// in the order they are printed: the link first, then one warning for each replaced device, then
// the error.
constexpr char kLinkedOne[] = "Linked inactive CD \"List\" button to CD List\n";
constexpr char kReplaced[] = "WARNING: Existing CD List device replaced\n";
constexpr char kNoNumbersLeft[] = "ERROR: No free button numbers left for the CD List device\n";

// A changer owner's list: several artists under most letters, some filed under '#', one with a
// name that begins with a byte above 127, artists equal but for letter case, carried numbers and
// artists, discs whose numbers repeat a digit, and one artist with enough discs to run over a
// disc page.
constexpr char kRealisticCdList[] =
    "// disc ~ artist ~ short artist ~ title\n"
    "1~Blue Harbour~BH~Tides\n"
    "~~~Live at Dawn\n"
    "~~~Night Roads\n"
    "4~Grey Owls~~Stone\n"
    "~~~Feathers\n"
    "7~GREY OWLS~~Reunion\n"
    "8~'74 Jazz Ensemble~74 Jazz~First Takes\n"
    "~~~Second Takes\n"
    "10~10 Pines~~Needles\n"
    "11~Amber Lane~~Streetlights\n"
    "~~~Rain on Tin\n"
    "~~~Back Porch\n"
    "~~~Harbour Lights\n"
    "~~~Slow Train\n"
    "~~~Old Maps\n"
    "~~~Lanterns\n"
    "~~~Paper Boats\n"
    "~~~Quiet Hours\n"
    "~~~Late Bus\n"
    "~~~Chalk Lines\n"
    "~~~Tin Roof\n"
    "~~~Far Fields\n"
    "24~Aurora Quartet~AQ~Strings One\n"
    "\n"
    "25~Cobalt Sun~~Heatwave\n"
    "26~Delta Nine~D9~Riverside\n"
    "27~Echo Park~~Reverb\n"
    "28~Fern Hollow~~Moss\n"
    "29~\xC9mile Roux~~Chansons\n"
    "30~Marble Hall~~Echoes\n"
    "31~Nightjar~~Dusk Songs\n"
    "33~Orchid Road~~Petals\n"
    "44~Pale Lanterns~~Glow\n"
    "55~Quartz~~Crystal\n"
    "66~Red Kites~~Soaring\n"
    "77~Silver Birch~~Bark\n"
    "88~Tall Ships~~Harbour\n"
    "99~Umber~~Earth Tones\n"
    "100~Violet Hour~~Twilight\n"
    "101~Willow Creek~~Banks\n"
    "111~Xylo~~Mallets\n"
    "122~Yellow Dune~~Sands\n"
    "200~Zephyr~Z~Breeze\n"
    "~Zephyr~~Gale\n"
    "300~Zenith~~Peak\n";

// The sorted catalogue of a CD list and its layout, as the driver holds them before the merge.
class LaidOutList {
 public:
  // The checks are EXPECT and not ASSERT because a fatal assertion returns from its function,
  // which GoogleTest does not support in a constructor. A list that fails to parse still marks the
  // test as failed.
  explicit LaidOutList(std::string_view cdListText) {
    catalogue::CdList list;
    list.addText(cdListText);
    EXPECT_TRUE(list.parseAll());
    EXPECT_TRUE(list.groupInto(catalogue_));
    layout_.layOut(catalogue_);
  }
  const layout::CdListLayout& layout() const { return layout_; }

 private:
  // Declared before the layout made from it, so the catalogue is also destroyed after it. The
  // parsed list itself is gone once the constructor ends.
  catalogue::ArtistCatalogue catalogue_;
  layout::CdListLayout layout_;
};

// Every node below `node`, depth first in written order.
std::vector<const csf::CsfNode*> descendants(const csf::CsfNode& node) {
  std::vector<const csf::CsfNode*> found;
  // An explicit stack takes the place of recursion. For a node with the children A, which holds
  // A1, and B, it yields A, A1, B.
  std::vector<const csf::CsfNode*> pending{&node};
  while (!pending.empty()) {
    const csf::CsfNode* next = pending.back();
    pending.pop_back();
    if (next != &node) found.push_back(next);
    const std::vector<const csf::CsfNode*> children = testing::childList(*next);
    // Children go on the stack last first, so that the first one is popped next; pushed in forward
    // order, siblings would come out backwards and the checks on consecutive numbers would fail.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return found;
}

// Nodes that are not button headers are skipped. Repeated numbers are kept, which the uniqueness
// tests need: they compare the size of this list with that of a set made from it.
std::vector<std::uint32_t> buttonNumbers(const csf::CsfNode& node) {
  std::vector<std::uint32_t> numbers;
  for (const csf::CsfNode* each : descendants(node)) {
    std::uint32_t number = 0;
    if (csf::parseButtonHeader(*each, nullptr, &number)) numbers.push_back(number);
  }
  return numbers;
}

// Looks at direct children and passes over those that are not panels, so the hard keys of a
// generated device do not show up here.
std::vector<std::string> panelNames(const csf::CsfNode& device) {
  std::vector<std::string> names;
  std::string name;
  for (const auto& child : device.children()) {
    if (csf::parsePanelHeader(*child, &name)) names.push_back(name);
  }
  return names;
}

// The first device directly under the root with this name, letter case included, or null when
// there is none.
const csf::CsfNode* findDevice(const csf::CsfNode& root, std::string_view name) {
  std::string deviceName;
  for (const auto& child : root.children()) {
    if (csf::parseDeviceHeader(*child, &deviceName) && deviceName == name) return child;
  }
  return nullptr;
}

// Counts direct children whose whole statement equals `text`. The cast is there because
// std::count_if returns a signed count.
std::size_t countChildren(const csf::CsfNode& node, std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(node.children().begin(), node.children().end(),
                    [text](const auto& child) { return child->text() == text; }));
}

// The Alphabet, Credits, A0.. and D0.. panel names the layout makes.
std::vector<std::string> expectedPanels(const layout::CdListLayout& layout) {
  // Three artist pages and two disc pages, for instance, give Alphabet, Credits, A0, A1, A2, D0,
  // D1. The order matters, as the tests compare it with the order of the panels in the device.
  std::vector<std::string> names{layout::kAlphabetPanel, layout::kCreditsPanel};
  for (std::size_t i = 0; i < layout.artistPages().size(); ++i) {
    names.push_back(layout::kArtistPageLetter + std::to_string(i));
  }
  for (std::size_t i = 0; i < layout.discPages().size(); ++i) {
    names.push_back(layout::kDiscPageLetter + std::to_string(i));
  }
  return names;
}

// An old device from an earlier run, with one generated button numbered `number`.
std::string oldCdListDevice(std::string_view header, std::uint32_t number) {
  // The header is a parameter so that a test can vary its letter case or spacing, and the number
  // so that it can show whether the old button still counts towards the new numbers.
  return csfBlock(header, csfBlock("Panel(\"Alphabet\")", activeButton("A", number)));
}

// The base with its changer, amplifier and the extra devices `before` and `after` them.
std::string changerBase(const std::string& before, const std::string& after) {
  // The changer's List button is inactive, so each successful merge into this base links it and
  // prints kLinkedOne first.
  return baseCsf(
      before + cdDevice(csfBlock("Panel(\"Main\")", changerKeypad() + inactiveButton("List", 13))) +
      amplifierDevice() + after);
}

// --- failures ----------------------------------------------------------------------------------

TEST(MergeCdListDeviceTest, WithoutCdDeviceTheTreeStaysAsItWas) {
  const LaidOutList list(kRealisticCdList);
  const std::string text = baseCsf(amplifierDevice());
  const auto root = readCsfTree(text);
  ConsoleCapture console;
  EXPECT_FALSE(mergeCdListDevice(list.layout(), *root));
  EXPECT_EQ(console.text(),
            "WARNING: No \"CD\" device, no button linked to CD list\n"
            "ERROR: No \"CD\" device, cannot alias to number buttons\n");
  // The expected text is read and written as well, so that a difference in layout between the base
  // text and the writer does not count as a change.
  EXPECT_EQ(root->toText(), readCsfTree(text)->toText());
}

// The keypad is built without its Disc key, so resolving the aliases fails. By then the List
// button has been linked, but no old device has been removed and no new one appended.
TEST(MergeCdListDeviceTest, MissingDiscKeepsTheOldDeviceAndTheLink) {
  const LaidOutList list(kRealisticCdList);
  const auto root = readCsfTree(baseCsf(
      cdDevice(csfBlock("Panel(\"Main\")", changerKeypad({"Disc"}) + inactiveButton("List", 13))) +
      oldCdListDevice("Device(\"CD List\")", 40)));
  ConsoleCapture console;
  EXPECT_FALSE(mergeCdListDevice(list.layout(), *root));
  EXPECT_EQ(console.text(),
            std::string(kLinkedOne) + "ERROR: \"CD\" device has no alias-free \"Disc\" button\n");
  ASSERT_EQ(testing::childList(*root).size(), 2u);
  // The last device is still the old one, known by its single button 40.
  EXPECT_EQ(buttonNumbers(*root->children().back()), std::vector<std::uint32_t>{40});
  const csf::CsfNode& listButton =
      *csf::findButton(*findCdDevice(*root), "List", csf::ButtonSearchType::kAnyButton);
  // The List button began without an action, so finding one shows that the link made before the
  // failure is not undone.
  EXPECT_NE(csf::findChild(listButton, "Action()"), nullptr);
}

// --- the new device ----------------------------------------------------------------------------

TEST(MergeCdListDeviceTest, NewDeviceIsLastWithHardKeysThenEveryPanelInOrder) {
  const LaidOutList list(kRealisticCdList);
  // With at least three pages of each kind, the comparison of panel names also shows that the
  // pages are numbered and ordered properly.
  ASSERT_GE(list.layout().artistPages().size(), 3u);
  ASSERT_GE(list.layout().discPages().size(), 3u);
  const auto root = readCsfTree(typicalBaseCsf());
  ConsoleCapture console;
  ASSERT_TRUE(mergeCdListDevice(list.layout(), *root));
  EXPECT_EQ(console.text(), kLinkedOne);

  ASSERT_EQ(testing::childList(*root).size(), 3u);
  const csf::CsfNode& device = *root->children().back();
  EXPECT_EQ(device.text(), "Device(\"CD List\")");
  const std::string deviceText = device.toText();
  // Everything before the first panel is the device's header and its hard keys, so comparing this
  // piece as text fixes their order, labels and actions at once.
  EXPECT_EQ(deviceText.substr(0, deviceText.find("\tPanel(")),
            "Device(\"CD List\")\n"
            "{\n"
            "\tLeft(\"CD\")\n\t{\n\t\tJumpDevicePanel(\"CD\", \"Main\");\n\t}\n"
            "\tRight(\"A-Z\")\n\t{\n\t\tJumpDevicePanel(\"this\", \"Alphabet\");\n\t}\n"
            "\tChan+()\n\t{\n\t\tScrollUp();\n\t}\n"
            "\tChan-()\n\t{\n\t\tScrollDown();\n\t}\n");
  // After the four keys come the panels and nothing else.
  const std::vector<std::string> panels = panelNames(device);
  EXPECT_EQ(panels, expectedPanels(list.layout()));
  EXPECT_EQ(testing::childList(device).size(), 4 + panels.size());
}

// Without a single artist there is still one artist page and one disc page, so the panels A0 and
// D0 exist even when they have nothing to list.
TEST(MergeCdListDeviceTest, EmptyCatalogueStillGetsEveryFixedPanel) {
  const LaidOutList list("");
  const auto root = readCsfTree(typicalBaseCsf());
  ConsoleCapture console;
  ASSERT_TRUE(mergeCdListDevice(list.layout(), *root));
  EXPECT_EQ(panelNames(*root->children().back()),
            (std::vector<std::string>{"Alphabet", "Credits", "A0", "D0"}));
}

// Old devices are found whatever their letter case and on either side of the changer, and all of
// them go, each with its own warning.
TEST(MergeCdListDeviceTest, EveryOldCdListDeviceIsReplaced) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    // How many old devices the case holds, and so how many times the warning is expected.
    std::size_t removed;
  };
  const std::vector<Case> cases = {
      {"one after the others", "", oldCdListDevice("Device(\"CD List\")", 500), 1},
      {"one first, in small letters", oldCdListDevice("device(\"cd list\")", 500), "", 1},
      {"two", oldCdListDevice("Device(\"CD List\")", 400),
       oldCdListDevice("DEVICE(\"CD LIST\")", 500), 2},
  };
  const LaidOutList list(kRealisticCdList);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(changerBase(c.before, c.after));
    ConsoleCapture console;
    ASSERT_TRUE(mergeCdListDevice(list.layout(), *root));
    std::string expected = kLinkedOne;
    for (std::size_t i = 0; i < c.removed; ++i) expected += kReplaced;
    EXPECT_EQ(console.text(), expected);
    // Two base devices and the new one: the old devices are gone, while the changer and the
    // amplifier keep their order.
    ASSERT_EQ(testing::childList(*root).size(), 3u);
    EXPECT_EQ(testing::childList(*root)[0]->text(), "Device(\"CD\")");
    EXPECT_EQ(testing::childList(*root)[1]->text(), "Device(\"Amplifier\")");
    EXPECT_EQ(testing::childList(*root)[2]->text(), "Device(\"CD List\")");
    EXPECT_EQ(panelNames(*testing::childList(*root)[2]), expectedPanels(list.layout()));
  }
}

// A trailing comment, blanks inside the parentheses, a second parameter or a double blank in the
// name each make the header a different one, so the device is kept and no replacement is reported.
// Matching more loosely would delete devices the user made.
TEST(MergeCdListDeviceTest, DeviceThatOnlyLooksLikeCdListStaysWhereItWas) {
  const LaidOutList list(kRealisticCdList);
  for (const char* header : {"Device(\"CD List\") // from last year", "Device( \"CD List\" )",
                             "Device(\"CD List\",1)", "Device(\"CD  List\")"}) {
    SCOPED_TRACE(header);
    const auto root = readCsfTree(changerBase(oldCdListDevice(header, 500), ""));
    ConsoleCapture console;
    ASSERT_TRUE(mergeCdListDevice(list.layout(), *root));
    EXPECT_EQ(console.text(), kLinkedOne);
    // The look-alike, the changer, the amplifier and the new device.
    ASSERT_EQ(testing::childList(*root).size(), 4u);
    EXPECT_EQ(root->children().front()->text(), header);
    EXPECT_EQ(root->children().back()->text(), "Device(\"CD List\")");
  }
}

// --- button numbers ----------------------------------------------------------------------------

TEST(MergeCdListDeviceTest, GeneratedNumbersRunOnFromTheLargestOfTheBase) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
    std::uint32_t first;
  };
  // A base whose largest number is 7000 makes the first generated button 7001, wherever that
  // number stands. In the last case 900 belongs to a device the merge removes, yet numbering
  // starts at 901, because the numbers are noted before the old device goes.
  const std::vector<Case> cases = {
      {"largest in the amplifier", "", "", 22},
      {"largest in a device before the changer",
       csfBlock("Device(\"TV\")", csfBlock("Panel(\"Main\")", activeButton("Power", 7000))), "",
       7001},
      {"largest in a removed CD List device", "", oldCdListDevice("Device(\"CD List\")", 900), 901},
  };
  const LaidOutList list(kRealisticCdList);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(changerBase(c.before, c.after));
    ConsoleCapture console;
    ASSERT_TRUE(mergeCdListDevice(list.layout(), *root));
    const csf::CsfNode& device = *root->children().back();
    // Consecutive in written order, which is the order the panels were rendered in: Alphabet,
    // Credits, the artist pages, the disc pages.
    const std::vector<std::uint32_t> numbers = buttonNumbers(device);
    // An empty list would let the loop below pass without checking a single button.
    ASSERT_FALSE(numbers.empty());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      ASSERT_EQ(numbers[i], c.first + i) << "button " << i;
    }
    // The Alphabet panel's keys come first; its footer leads to the Credits panel.
    EXPECT_EQ(buttonNumbers(*testing::childList(device)[4]).front(), c.first);
    // Children 0 to 3 are the hard keys, so index 4 is the Alphabet panel and index 5 the Credits
    // panel, which holds a single button.
    EXPECT_EQ(buttonNumbers(*testing::childList(device)[5]).size(), 1u);
  }
}

// Running out of numbers shows up late, while the panels are rendered. The List button is already
// linked, old devices are replaced and the new one is appended by then, so those messages come
// before the error.
TEST(MergeCdListDeviceTest, NoButtonNumberLeftFailsTheMerge) {
  struct Case {
    const char* name;
    std::string after;
    std::string messages;
  };
  const std::string largest = csfBlock(
      "Device(\"TV\")", csfBlock("Panel(\"Main\")", activeButton("Power", csf::kMaxButtonNumber)));
  // In the second case the device that holds the largest number is itself removed, but its number
  // stays taken, so the merge fails just as in the first.
  const std::vector<Case> cases = {
      {"4294967295 in use", largest, std::string(kLinkedOne) + kNoNumbersLeft},
      {"4294967295 in use by an old CD List device",
       oldCdListDevice("Device(\"CD List\")", csf::kMaxButtonNumber) +
           oldCdListDevice("Device(\"CD List\")", 30),
       std::string(kLinkedOne) + kReplaced + kReplaced + kNoNumbersLeft},
  };
  const LaidOutList list(kRealisticCdList);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto root = readCsfTree(changerBase("", c.after));
    ConsoleCapture console;
    EXPECT_FALSE(mergeCdListDevice(list.layout(), *root));
    EXPECT_EQ(console.text(), c.messages);
    // No generated button at all: none repeats 4294967295 and none wraps round to 0.
    const csf::CsfNode& device = *root->children().back();
    // The failed merge leaves its device in the tree. Were it not last, the checks below would
    // look at some other device, so the test stops here.
    ASSERT_EQ(device.text(), "Device(\"CD List\")");
    EXPECT_EQ(buttonNumbers(device), std::vector<std::uint32_t>{});
    EXPECT_EQ(device.toText().find("Button("), std::string::npos);
  }
}

// With 4294967294 in use a single number is free. The first generated button takes 4294967295, the
// second finds none, and the button already put stays in the tree.
TEST(MergeCdListDeviceTest, LastFreeNumberIsTakenOnceThenTheMergeFails) {
  const LaidOutList list(kRealisticCdList);
  const auto root = readCsfTree(changerBase(
      "", csfBlock("Device(\"TV\")",
                   csfBlock("Panel(\"Main\")", activeButton("Power", csf::kMaxButtonNumber - 1)))));
  ConsoleCapture console;
  EXPECT_FALSE(mergeCdListDevice(list.layout(), *root));
  EXPECT_EQ(console.text(), std::string(kLinkedOne) + kNoNumbersLeft);
  EXPECT_EQ(buttonNumbers(*root->children().back()),
            std::vector<std::uint32_t>{csf::kMaxButtonNumber});
}

// --- the written output ------------------------------------------------------------------------

// The whole merge of the realistic list into the typical base, written out.
std::string mergedText(std::string_view base) {
  // Callers get the text even if the merge fails, since ASSERT cannot be used in a function that
  // returns a value; the EXPECT below still fails the test.
  const LaidOutList list(kRealisticCdList);
  const auto root = readCsfTree(base);
  // Keeps the merge's messages off the test's output; they are not compared here.
  ConsoleCapture console;
  EXPECT_TRUE(mergeCdListDevice(list.layout(), *root));
  return root->toText();
}

// A round trip: the reader must consume every line, print nothing and give a tree that writes the
// same text again. The check on the cursor catches a parse that succeeds but stops early, as it
// would after a brace too many.
TEST(MergedOutputTest, ReadsBackWithTheToolsOwnReader) {
  const std::string text = mergedText(typicalBaseCsf());
  csf::CsfLineList lines;
  lines.addText(text);
  csf::CsfNode reread;
  std::size_t cursor = 0;
  ConsoleCapture console;
  ASSERT_TRUE(reread.parse(lines.lines(), cursor));
  EXPECT_EQ(cursor, lines.size());
  EXPECT_EQ(console.text(), "");
  EXPECT_EQ(reread.toText(), text);
}

// The quoted parameters of a statement that begins with `prefix` (which ends in "("), and what
// follows the last quote up to the closing parenthesis; none for any other statement.
struct StatementCall {
  std::vector<std::string> quoted;
  std::string rest;
};

// For example, AliasDeviceButton("CD", "Main", "1",5); gives the quoted parameters CD, Main and 1,
// and the rest ",5".
std::optional<StatementCall> parseCall(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  text.remove_prefix(prefix.size());
  const std::size_t close = text.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view params = text.substr(0, close);
  StatementCall call;
  // Each turn cuts the parameters off after a closing quote, so what lies between two quoted
  // parameters is lost and just the tail behind the last one is left for `rest`.
  for (std::size_t open = params.find('"'); open != std::string_view::npos;
       open = params.find('"')) {
    const std::size_t end = params.find('"', open + 1);
    // An opening quote without its partner means the statement is not a well-formed call.
    if (end == std::string_view::npos) return std::nullopt;
    call.quoted.emplace_back(params.substr(open + 1, end - open - 1));
    params.remove_prefix(end + 1);
  }
  call.rest = params;
  return call;
}

// Follows every reference in the generated device to its target. The tree is read back from the
// written text, so names that were spoiled in writing would be noticed too.
TEST(MergedOutputTest, EveryJumpAndAliasNamesSomethingThatExists) {
  const auto root = readCsfTree(mergedText(typicalBaseCsf()));
  const csf::CsfNode& device = *findDevice(*root, layout::kCdListDevice);
  const std::vector<std::string> names = panelNames(device);
  const std::set<std::string> panels(names.begin(), names.end());
  std::map<std::string, int> jumpsTo;
  int aliases = 0;
  for (const csf::CsfNode* node : descendants(device)) {
    // A node may have no text of its own, and then there is no statement to examine.
    if (!node->text()) continue;
    const std::string text(*node->text());
    if (const auto jump = parseCall(text, "JumpDevicePanel(")) {
      ASSERT_EQ(jump->quoted.size(), 2u) << text;
      const std::string& target = jump->quoted[0];
      // Building the statement anew checks the comma, the blank and the semicolon, which parseCall
      // drops.
      EXPECT_EQ(text, "JumpDevicePanel(\"" + target + "\", \"" + jump->quoted[1] + "\");");
      // A jump within the device must name one of its own panels; any jump that leaves it must go
      // to the changer's Main panel.
      if (target == csf::kThisDevice) {
        EXPECT_TRUE(panels.contains(jump->quoted[1])) << text;
      } else {
        EXPECT_EQ(text, "JumpDevicePanel(\"CD\", \"Main\");");
      }
      ++jumpsTo[target];
    } else if (const auto alias = parseCall(text, "AliasDeviceButton(")) {
      // The alias replays a key of the changer that has its own action, under its number.
      ++aliases;
      ASSERT_EQ(alias->quoted.size(), 3u) << text;
      const csf::CsfNode* target = findDevice(*root, alias->quoted[0]);
      ASSERT_NE(target, nullptr) << text;
      const csf::CsfNode* button =
          csf::findButton(*target, alias->quoted[2], csf::ButtonSearchType::kAliasFreeButton);
      ASSERT_NE(button, nullptr) << text;
      std::uint32_t number = 0;
      ASSERT_TRUE(csf::parseButtonHeader(*button, nullptr, &number));
      // The number follows the last quoted name after a comma without a blank, as in ",5".
      EXPECT_EQ(alias->rest, "," + std::to_string(number)) << text;
      std::string panel;
      ASSERT_TRUE(csf::parsePanelHeader(*button->parent(), &panel));
      EXPECT_EQ(panel, alias->quoted[1]) << text;
    } else {
      // A call that is mentioned but did not parse has an unexpected form. It fails here instead
      // of being passed over unchecked.
      EXPECT_EQ(text.find("JumpDevicePanel"), std::string::npos) << text;
      EXPECT_EQ(text.find("AliasDeviceButton"), std::string::npos) << text;
    }
  }
  // Without these counts the test would also pass on a device with no jumps or aliases at all.
  EXPECT_GT(jumpsTo[csf::kThisDevice], 0);
  EXPECT_GT(jumpsTo[layout::kCdDevice], 0);
  EXPECT_GT(aliases, 0);
  // The changer's Main panel, where every disc button returns to, exists.
  EXPECT_EQ(panelNames(*findCdDevice(*root)).front(), layout::kCdMainPanel);
}

// Compares the smallest generated number with the largest of the base, so that a single comparison
// covers every pair.
TEST(MergedOutputTest, GeneratedNumbersAreUniqueAndAboveTheBase) {
  const std::string base = typicalBaseCsf();
  const std::vector<std::uint32_t> baseNumbers = buttonNumbers(*readCsfTree(base));
  const std::uint32_t largest = *std::max_element(baseNumbers.begin(), baseNumbers.end());
  const auto root = readCsfTree(mergedText(base));
  const std::vector<std::uint32_t> generated =
      buttonNumbers(*findDevice(*root, layout::kCdListDevice));
  ASSERT_FALSE(generated.empty());
  EXPECT_EQ(std::set<std::uint32_t>(generated.begin(), generated.end()).size(), generated.size());
  EXPECT_GT(*std::min_element(generated.begin(), generated.end()), largest);
  // Counting the whole output also covers the base's own buttons, whose numbers must not repeat
  // either.
  const std::vector<std::uint32_t> all = buttonNumbers(*root);
  EXPECT_EQ(std::set<std::uint32_t>(all.begin(), all.end()).size(), all.size());
}

// Each call builds its own list, layout and tree, so output that depended on addresses or on
// leftovers of an earlier run could differ here.
TEST(MergedOutputTest, TwoRunsGiveTheSameBytes) {
  EXPECT_EQ(mergedText(typicalBaseCsf()), mergedText(typicalBaseCsf()));
}

TEST(MergedOutputTest, MergingTheOutputAgainShiftsTheNumbersUp) {
  const std::string first = mergedText(typicalBaseCsf());
  const LaidOutList list(kRealisticCdList);
  const auto root = readCsfTree(first);
  ConsoleCapture console;
  ASSERT_TRUE(mergeCdListDevice(list.layout(), *root));
  // The List key was linked in the first run and replays no alias, so it is relinked.
  EXPECT_EQ(console.text(),
            "WARNING: Replaced non-alias CD \"List\" button's action\n" + std::string(kReplaced));
  // The first output is read again because the merge above has already replaced the device in
  // `root`.
  const std::vector<std::uint32_t> before =
      buttonNumbers(*findDevice(*readCsfTree(first), layout::kCdListDevice));
  const std::vector<std::uint32_t> after = buttonNumbers(*root->children().back());
  ASSERT_EQ(after.size(), before.size());
  // Generated numbers are consecutive and the second run starts after the largest of the first. If
  // the first run used 22 to 121, the second starts at 122, and every button moves up by 121 - 22
  // + 1 = 100.
  const std::uint32_t shift = before.back() - before.front() + 1;
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i] + shift) << i;
  // The old device was replaced and not joined by a second one, so running the tool on its own
  // output does not pile up devices.
  EXPECT_EQ(countChildren(*root, layout::kCdListDeviceStatement.view()), 1u);
}

// --- addHardKeys -------------------------------------------------------------------------------

TEST(AddHardKeysTest, AppendsAfterWhatTheDeviceHolds) {
  csf::CsfNode root;
  root.setText("Pronto(\"Living Room\")");
  csf::CsfNode& device = root.addChildText("Device(\"CD List\")");
  // A statement that is already there shows that the keys are added behind existing content and do
  // not replace it.
  device.addChildText("Font(8);");
  csf::CsfTreeSink sink(device);
  addHardKeys(sink);
  EXPECT_EQ(device.toText(),
            "Device(\"CD List\")\n{\n\tFont(8);\n"
            "\tLeft(\"CD\")\n\t{\n\t\tJumpDevicePanel(\"CD\", \"Main\");\n\t}\n"
            "\tRight(\"A-Z\")\n\t{\n\t\tJumpDevicePanel(\"this\", \"Alphabet\");\n\t}\n"
            "\tChan+()\n\t{\n\t\tScrollUp();\n\t}\n"
            "\tChan-()\n\t{\n\t\tScrollDown();\n\t}\n}\n");
}

}  // namespace
}  // namespace carousix::merge
