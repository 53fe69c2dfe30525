/*
 * Checks configurationsEqual by building the sample configuration, altering a copy through its
 * table indices and looking at the verdict and, in most cases, the message. The tests lean on the
 * positions sample() gives: button 0 is "On", button 1 is "Go", and device, panel, icon and IR
 * code are entry 0. A change to that layout has to be followed in the tests' indices and expected
 * texts.
 */
#include "ccf/configuration_equal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ccf/test_actions.h"

namespace carousix::ccf {
namespace {

// Device "TV" with panel "Main": a button "On" sending IR "TV On" and a button "Go" jumping to
// panel "Main"; both buttons show one icon.
Configuration sample() {
  Configuration c;
  c.header.version = "title";
  c.icons.push_back(Icon{2, 1, IconEncoding::kGray4, false, 0, 3, {0, 3}});
  c.irCodes.push_back(IrCode{"TV On", {0x50, 0x00, 0x00, 0x73}});
  Button on;
  on.label = "On";
  on.icons = {0, 0, 0, 0};
  on.actions = ActionList{irAction(0)};
  Button go;
  go.label = "Go";
  go.icons = {0, 0, 0, 0};
  go.actions = ActionList{jumpAction(0, 0)};
  c.buttons = {on, go};
  // The places (1,2) and (1,30) appear in the expected text of the "place" case.
  c.panels.push_back(
      Panel{"Main",
            false,
            {Child{1, 2, Child::Kind::kButton, 0}, Child{1, 30, Child::Kind::kButton, 1}}});
  Device tv;
  tv.name = "TV";
  tv.panels = {0};
  c.devices.push_back(tv);
  c.deviceList = {0};
  return c;
}

TEST(ConfigurationEqualTest, TableOrderAndSharingDoNotMatter) {
  const Configuration a = sample();
  Configuration b = sample();
  // The buttons in the other order, the icon stored twice, the IR code's bytes in a second copy.
  std::swap(b.buttons[0], b.buttons[1]);
  // The swap moved the table entries, so the children's indices follow them; otherwise "Go" would
  // stand at (1,2) and the two would really differ.
  b.panels[0].children[0].index = 1;
  b.panels[0].children[1].index = 0;
  // The copy is taken before icon 0 becomes compressed, so button "On" mixes a plain and a
  // compressed icon with the same pixels.
  b.icons.push_back(b.icons[0]);
  b.icons[0].compressed = true;
  b.buttons[1].icons = {1, 1, 0, 1};
  // Inserting at the front moves "TV On" from entry 0 to 1, which the action's index must follow.
  b.irCodes.insert(b.irCodes.begin(), IrCode{"unused", {}});
  b.buttons[1].actions->front().irCode = 1;
  // A type-9 jump, and an empty list for a key that has none.
  b.buttons[0].actions->front().type = ActionType::kMarantzJump;
  b.devices[0].keys[0] = ActionList{};
  std::string difference;
  EXPECT_TRUE(configurationsEqual(a, b, &difference)) << difference;
}

TEST(ConfigurationEqualTest, NamesTheFirstDifference) {
  struct Case {
    const char* name;
    void (*change)(Configuration&);
    const char* difference;
  };
  const Case cases[] = {
      {"label", [](Configuration& c) { c.buttons[0].label = "Off"; },
       "device \"TV\", panel \"Main\", button \"On\": the labels differ (\"On\" and \"Off\")"},
      {"pixel", [](Configuration& c) { c.icons[0].pixels[1] = 2; },
       "device \"TV\", panel \"Main\", button \"On\": the inactive unselected icons differ (in "
       "their pixels)"},
      {"ir bytes", [](Configuration& c) { c.irCodes[0].data.push_back(0); },
       "device \"TV\", panel \"Main\", button \"On\": action 1 of the actions: the IR code "
       "\"TV On\" has other bytes"},
      {"place", [](Configuration& c) { c.panels[0].children[1].y = 31; },
       "device \"TV\", panel \"Main\": children 2 stand at (1,30) and (1,31)"},
      {"version", [](Configuration& c) { c.header.version.reset(); },
       "the header: the version texts differ (\"title\" and none)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A fresh sample for each case keeps one change from leaking into the next.
    Configuration changed = sample();
    test.change(changed);
    std::string difference;
    EXPECT_FALSE(configurationsEqual(sample(), changed, &difference));
    EXPECT_EQ(difference, test.difference);
  }
}

TEST(ConfigurationEqualTest, JumpsCompareTheirTargetPanel) {
  Configuration a = sample();
  a.panels.push_back(Panel{"Other", false, {}});
  // Both sides list "Other", so the jump's target is the one thing that differs.
  a.devices[0].panels.push_back(1);
  Configuration b = a;
  b.buttons[1].actions->front().panel = 1;
  std::string difference;
  EXPECT_FALSE(configurationsEqual(a, b, &difference));
  // The message names the jump's target in `a`, not the button that holds the jump.
  EXPECT_EQ(difference, "device \"TV\", panel \"Main\": the names differ (\"Main\" and \"Other\")");
}

TEST(ConfigurationEqualTest, CanLeaveOutWhatAWriterDrops) {
  const Configuration a = sample();
  Configuration b = sample();
  // Panel 1 is in no device's chain, so the jump to it below has a target that no list reaches.
  b.panels.push_back(Panel{"Nowhere", false, {}});
  b.buttons[0].actions->push_back(jumpAction(0, 1));
  b.buttons[0].actions->push_back(makeAction(ActionType::kUnknown));
  EXPECT_FALSE(configurationsEqual(a, b));
  EqualityOptions options;
  options.skipUnwritableActions = true;
  EXPECT_TRUE(configurationsEqual(a, b, nullptr, options));
}

}  // namespace
}  // namespace carousix::ccf
