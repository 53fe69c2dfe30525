/*
 * Builds a table of devices, their panels and the panels' buttons from a configuration's node
 * tree, then resolves jump and alias arguments against it. The constructor finds the devices;
 * addDevice has indexPanel walk each panel through forEachElement, which numbers the elements and
 * yields the buttons to sort. The lookups then go from folded name to device index, on to panel
 * index and, for an alias, to a button by binary search. Targets are positions in these vectors,
 * so they mean something only beside the index that gave them. Devices and panels point at their
 * nodes without owning them.
 */
#include "preview/reference_index.h"

#include <algorithm>
#include <charconv>

#include "preview/statement_text.h"
#include "text/ascii.h"
#include "text/text_format.h"

namespace carousix::preview {

using csf::CsfNode;
using csf::isKeywordOf;
using csf::lenientKeyword;
using csf::splitStatementLeniently;
using csf::Statement;
using csf::StatementParts;

using text::asciiLower;
using text::equalsFolded;
using text::formatText;

namespace {

// Map keys and looked-up names must both pass through here, or names differing only in case would
// miss each other. The cast to unsigned char keeps bytes above 127 from reaching asciiLower as
// negative values.
std::string folded(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
  return key;
}

// The whole text must be the number: "12" gives 12, while "12a", " 12", "-1" and the too large
// "4294967296" give none.
std::optional<std::uint32_t> buttonNumber(std::string_view text) {
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

bool isStatement(const CsfNode& node, Statement keyword) {
  return node.text() && isKeywordOf(lenientKeyword(*node.text()), keyword);
}

// Hidden() counts only as a direct child of the panel, whereas buttons are gathered from frames of
// any depth.
ReferenceIndex::Panel indexPanel(const CsfNode& node, std::string name) {
  ReferenceIndex::Panel panel{std::move(name), &node, {}};
  for (const CsfNode* child : node.children()) {
    if (isStatement(*child, Statement::kHidden)) panel.hidden = true;
  }
  // Counts frames as well as buttons, in the order of forEachElement: a frame holding two buttons
  // is element 0 and the buttons are 1 and 2. Code that turns an element index back into a node
  // has to count the same way.
  std::uint32_t element = 0;
  forEachElement(node, [&panel, &element](const CsfNode&, const ElementHeader& header,
                                          std::uint64_t, std::uint64_t) {
    if (header.isButton) panel.buttons.push_back({header.number, element, header.label});
    ++element;
  });
  // A stable sort keeps buttons that share a number in drawing order, so the lower_bound in
  // resolveAlias lands on the earliest. Numbers 2, 1, 2 at elements 0, 1, 2 end up as elements 1,
  // 0, 2.
  std::stable_sort(panel.buttons.begin(), panel.buttons.end(),
                   [](const auto& a, const auto& b) { return a.number < b.number; });
  return panel;
}

}  // namespace

// `name` may be null when only the test matters, and it is left as it was when the result is
// false.
bool readNamedHeader(const CsfNode& node, Statement keyword, std::string* name) {
  if (!node.text()) return false;
  StatementParts statement = splitStatementLeniently(*node.text());
  if (!isKeywordOf(statement.keyword, keyword) || statement.arguments.empty()) return false;
  if (name != nullptr) *name = std::move(statement.arguments.front());
  return true;
}

// Walks depth first with a stack of its own instead of recursion, so deeply nested frames do not
// use up the call stack.
void forEachElement(const CsfNode& panel, const ElementVisitor& visit) {
  // The frames open around the next element: where each one's next child is, and where the
  // frame lies on the screen.
  struct OpenBlock {
    const CsfNode* next;
    std::uint64_t x;
    std::uint64_t y;
  };
  std::vector<OpenBlock> open{{panel.children().front(), 0, 0}};
  while (!open.empty()) {
    // A copy, not a reference, as the push_back below may move the vector's storage.
    const OpenBlock block = open.back();
    if (block.next == nullptr) {
      open.pop_back();
      continue;
    }
    // Step to the sibling before a child frame is pushed, so that the walk resumes behind that
    // frame once its entry is popped.
    open.back().next = block.next->nextSibling();
    const CsfNode& node = *block.next;
    const std::optional<ElementHeader> header =
        node.text() ? readElementHeader(*node.text()) : std::nullopt;
    // A child that is no Frame or Button is passed over together with everything below it.
    if (!header) continue;
    // Positions add up along the open frames: a button at x 5 in a frame at x 10 is visited with x
    // 15. The 64-bit sum cannot wrap when two 32-bit positions are added.
    const std::uint64_t x = block.x + header->x;
    const std::uint64_t y = block.y + header->y;
    visit(node, *header, x, y);
    if (!header->isButton && !node.children().empty()) {
      open.push_back({node.children().front(), x, y});
    }
  }
}

// Devices get their indexes in the order they are met, so a root that is itself a device has index
// 0. `name` is reused after being moved from, which works because readNamedHeader assigns it anew
// before each true result.
ReferenceIndex::ReferenceIndex(const CsfNode& root) {
  std::string name;
  if (readNamedHeader(root, Statement::kDevice, &name))
    addDevice(root, std::move(name), List::kDevices);
  for (const CsfNode* child : root.children()) {
    if (readNamedHeader(*child, Statement::kDevice, &name)) {
      addDevice(*child, std::move(name), List::kDevices);
    } else if (isStatement(*child, Statement::kHome)) {
      addDevices(*child, List::kHome);
    } else if (isStatement(*child, Statement::kMacros)) {
      addDevices(*child, List::kMacros);
    }
  }
}

void ReferenceIndex::addDevices(const CsfNode& block, List list) {
  std::string name;
  for (const CsfNode* child : block.children()) {
    if (readNamedHeader(*child, Statement::kDevice, &name))
      addDevice(*child, std::move(name), list);
  }
}

// The index and the folded key are taken before `name` is moved into the new entry. try_emplace
// leaves an existing key alone, so of two devices with one name the lookup finds the first, while
// both stay in devices_.
void ReferenceIndex::addDevice(const CsfNode& node, std::string name, List list) {
  const auto index = static_cast<std::uint32_t>(devices_.size());
  devicesByName_.try_emplace(folded(name), index);
  // The reference holds through the loop because nothing in it adds to devices_.
  Device& device = devices_.emplace_back(Device{std::move(name), &node, list, {}, {}});
  std::string panelName;
  for (const CsfNode* child : node.children()) {
    if (!readNamedHeader(*child, Statement::kPanel, &panelName)) continue;
    // The size before the push_back is the index the new panel will have; the name is folded here,
    // before it is moved away.
    device.panelsByName.try_emplace(folded(panelName),
                                    static_cast<std::uint32_t>(device.panels.size()));
    device.panels.push_back(indexPanel(*child, std::move(panelName)));
  }
}

// A home device without a visible panel is passed over, and the search goes on with the next one.
std::optional<ReferenceTarget> ReferenceIndex::homePanel() const {
  for (std::uint32_t device = 0; device < devices_.size(); ++device) {
    if (devices_[device].list != List::kHome) continue;
    const std::vector<Panel>& panels = devices_[device].panels;
    for (std::uint32_t panel = 0; panel < panels.size(); ++panel) {
      if (!panels[panel].hidden) return ReferenceTarget{device, panel, 0};
    }
  }
  return std::nullopt;
}

// `from` must be a valid index into devices_ when the device is "this", as it is used without a
// lookup. "this" is tested first and so wins over a device of that name. `problem` is written only
// on failure.
std::optional<ReferenceTarget> ReferenceIndex::findPanel(std::string_view device,
                                                         std::string_view panel, std::uint32_t from,
                                                         std::string& problem) const {
  std::uint32_t deviceIndex = from;
  if (!equalsFolded(device, "this")) {
    const auto found = devicesByName_.find(folded(device));
    if (found == devicesByName_.end()) {
      problem = formatText("no device \"%.*s\"", static_cast<int>(device.size()), device.data());
      return std::nullopt;
    }
    deviceIndex = found->second;
  }
  const Device& target = devices_[deviceIndex];
  const auto found = target.panelsByName.find(folded(panel));
  if (found == target.panelsByName.end()) {
    problem = formatText("no panel \"%.*s\" in device \"%s\"", static_cast<int>(panel.size()),
                         panel.data(), target.name.c_str());
    return std::nullopt;
  }
  return ReferenceTarget{deviceIndex, found->second, 0};
}

std::optional<ReferenceTarget> ReferenceIndex::resolveJump(
    const std::vector<std::string>& arguments, std::uint32_t from, std::string& problem) const {
  if (arguments.size() != 2) {
    problem = "JumpDevicePanel needs a device and a panel";
    return std::nullopt;
  }
  return findPanel(arguments[0], arguments[1], from, problem);
}

std::optional<ReferenceTarget> ReferenceIndex::resolveAlias(
    const std::vector<std::string>& arguments, std::uint32_t from, std::string& problem) const {
  // The count is tested first, so arguments[3] is read only when it exists.
  const std::optional<std::uint32_t> number =
      arguments.size() == 4 ? buttonNumber(arguments[3]) : std::nullopt;
  if (!number) {
    problem = "AliasDeviceButton needs a device, a panel, a button name and its number";
    return std::nullopt;
  }
  std::optional<ReferenceTarget> target = findPanel(arguments[0], arguments[1], from, problem);
  if (!target) return std::nullopt;
  const Device& device = devices_[target->device];
  const Panel& panel = device.panels[target->panel];
  // Relies on the order made by indexPanel. The search gives the first button whose number is not
  // smaller, which may be a larger one: with buttons 1 and 3, asking for 2 lands on 3, hence the
  // comparison that follows.
  const auto button = std::lower_bound(
      panel.buttons.begin(), panel.buttons.end(), *number,
      [](const Button& candidate, std::uint32_t n) { return candidate.number < n; });
  if (button == panel.buttons.end() || button->number != *number) {
    problem = formatText("no button %u on \"%s\" > \"%s\"", *number, device.name.c_str(),
                         panel.name.c_str());
    return std::nullopt;
  }
  const std::string& name = arguments[2];
  // The number picks the button; the name only has to confirm it.
  if (!equalsFolded(button->name, name)) {
    problem =
        formatText("button %u on \"%s\" > \"%s\" is \"%s\", not \"%s\"", *number,
                   device.name.c_str(), panel.name.c_str(), button->name.c_str(), name.c_str());
    return std::nullopt;
  }
  target->element = button->element;
  return target;
}

}  // namespace carousix::preview
