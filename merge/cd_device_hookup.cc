/*
 * Edits and reads the CD device of a configuration tree. Linking adds jumps to its List buttons,
 * and the alias lookup leaves the tree alone and copies the names and numbers of its keys into
 * CdAliases. Both begin at findCdDevice and choose buttons by name and by what their actions hold.
 * Linking strips actions only after a first pass found nothing to link, and the stripping is what
 * gives the second pass its buttons.
 */
#include "merge/cd_device_hookup.h"

#include <string>

#include "csf/csf_elements.h"
#include "csf/csf_sink.h"
#include "csf/csf_statement.h"
#include "layout/cd_list_pages.h"
#include "text/console.h"
#include "text/report.h"

namespace carousix::merge {

using layout::kAlphabetPanel;
using layout::kCdDeviceStatement;
using layout::kCdListDevice;
using layout::kDiscButton;
using layout::kEnterButton;
using layout::kListButton;

using text::consolePrint;
using text::reportError;
using text::reportWarning;

namespace {

// Calls `visit` with every List button of the device, in the order findButton visits them.
template <typename Visit>
void forEachListButton(csf::CsfNode& device, Visit visit) {
  // False tells the visit to go on; with true it would end at this button.
  visitButtonsNamed(device, kListButton, [&visit](csf::CsfNode& button) {
    visit(button);
    return false;
  });
}

// Links every List button without action. Each link makes its button active, so one pass over
// the buttons links exactly the buttons that repeated searches from the top would find.
unsigned linkInactiveListButtons(csf::CsfNode& device) {
  unsigned count = 0;
  forEachListButton(device, [&count](csf::CsfNode& button) {
    if (!csf::buttonQualifies(button, csf::ButtonSearchType::kInactiveButton)) return;
    // The action goes in as a new child and the jump inside it. The check has to come before this,
    // because the button is active from here on.
    csf::CsfTreeSink action(button.addChildText(csf::kActionStatement.view()));
    csf::addJump(action, kCdListDevice, kAlphabetPanel);
    ++count;
  });
  return count;
}

// Removes the actions of List buttons whose first action holds no alias, one Action() at a time
// until the button no longer qualifies.
void stripNonAliasListButtons(csf::CsfNode& device) {
  forEachListButton(device, [](csf::CsfNode& button) {
    // Checked again after each removal, since the next action may hold an alias and must then
    // stay. A button that qualifies has a first action, so findChild has one to return.
    while (csf::buttonQualifies(button, csf::ButtonSearchType::kAliasFreeButton)) {
      button.removeChild(*csf::findChild(button, csf::kActionStatement.view()));
    }
  });
}

}  // namespace

const csf::CsfNode* findCdDevice(const csf::CsfNode& root) {
  return csf::findChild(root, kCdDeviceStatement.view());
}

csf::CsfNode* findCdDevice(csf::CsfNode& root) {
  return csf::findChild(root, kCdDeviceStatement.view());
}

void linkListButtons(csf::CsfNode& root) {
  csf::CsfNode* device = findCdDevice(root);
  if (device == nullptr) {
    reportWarning("No \"CD\" device, no button linked to CD list");
    return;
  }
  unsigned count = linkInactiveListButtons(*device);
  // Returning here leaves List buttons with actions of their own as they are once an inactive one
  // has been linked.
  if (count > 0) {
    consolePrint("Linked inactive CD \"List\" button%s to CD List\n", count == 1 ? "" : "s");
    return;
  }
  stripNonAliasListButtons(*device);
  // Can be less than the number of buttons stripped, even zero: a button left with a later alias
  // action is not inactive.
  count = linkInactiveListButtons(*device);
  if (count > 0) {
    // Gives "button's action" for one and "buttons' actions" for more.
    reportWarning("Replaced non-alias CD \"List\" button%s action%s", count == 1 ? "'s" : "s'",
                  count == 1 ? "" : "s");
  } else {
    reportWarning("No inactive or non-alias CD \"List\" buttons, no link to CD List.");
  }
}

// The alias takes its names from the headers in the tree and not from `buttonName`, so looking for
// "vol-" can give "Vol-". Each step that fails prints its own message and gives null.
std::unique_ptr<csf::ButtonAlias> resolveAlias(const csf::CsfNode& device,
                                               std::string_view buttonName) {
  std::string deviceName;
  if (!csf::parseDeviceHeader(device, &deviceName)) {
    consolePrint("INTERNAL ERROR: Expected CSF device section\n");
    return nullptr;
  }
  const csf::CsfNode* button =
      csf::findButton(device, buttonName, csf::ButtonSearchType::kAliasFreeButton);
  if (button == nullptr) {
    const bool named = !deviceName.empty();
    reportError("%s%s%s device has no alias-free \"%s\" button", named ? "\"" : "<",
                named ? deviceName.c_str() : "unnamed", named ? "\"" : ">",
                std::string(buttonName).c_str());
    return nullptr;
  }
  std::string name;
  std::uint32_t number = 0;
  if (!csf::parseButtonHeader(*button, &name, &number)) {
    consolePrint("INTERNAL ERROR: Found CSF button section which isn't a button\n");
    return nullptr;
  }
  // The panel is not known from the search, so it is read from the button's parent. A button found
  // in another block of the device, such as a Frame, fails the header check below.
  const csf::CsfNode* panel = button->parent();
  if (panel == nullptr) {
    consolePrint("INERNAL ERROR: Found CSF button section with no parent\n");
    return nullptr;
  }
  std::string panelName;
  if (!csf::parsePanelHeader(*panel, &panelName)) {
    consolePrint(
        "INTERNAL ERROR: Found CSF button in section which isn't a panel\n"
        "                (New CSF format?)\n");
    return nullptr;
  }
  return std::make_unique<csf::ButtonAlias>(std::move(deviceName), std::move(panelName),
                                            std::move(name), number);
}

bool resolveAliases(const csf::CsfNode& root, CdAliases& aliases) {
  const csf::CsfNode* device = findCdDevice(root);
  if (device == nullptr) {
    reportError("No \"CD\" device, cannot alias to number buttons");
    return false;
  }
  bool success = true;
  // A button not found has printed its error; the others are still looked up.
  auto resolve = [device, &success](std::string_view name) {
    std::unique_ptr<csf::ButtonAlias> alias = resolveAlias(*device, name);
    if (!alias) success = false;
    return alias;
  };
  if (auto alias = resolve(kDiscButton)) aliases.setDisc(std::move(alias));
  if (auto alias = resolve(kEnterButton)) aliases.setEnter(std::move(alias));
  for (unsigned digit = 0; digit <= 9; ++digit) {
    // Digit 7 looks for the button named "7".
    const std::string name(1, static_cast<char>('0' + digit));
    if (auto alias = resolve(name)) aliases.setDigit(digit, std::move(alias));
  }
  // Aliases that were found stay stored even when the result is false, so the caller has to go by
  // the result.
  return success;
}

}  // namespace carousix::merge
