// Where the actions of a configuration lead. A jump names a device and a panel; an alias names a
// device, a panel, a button and its number, and plays that button's action. The remote holds
// them as links to the objects themselves, so a reference is good only when each part exists:
// the device and the panel by name (letter case of A to Z ignored, "this" for the statement's
// own device), the button by its number on that panel, and the name an alias gives it must be
// the button's own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csf/csf_node.h"
#include "csf/csf_statements.h"
#include "preview/statement_text.h"

namespace carousix::preview {

// A panel (`element` unused for jumps) or a button: indexes into ReferenceIndex::devices(), the
// device's panels and the panel's elements (its Frame and Button statements, in order).
struct ReferenceTarget {
  std::uint32_t device = 0;
  std::uint32_t panel = 0;
  std::uint32_t element = 0;
};

// Whether the node is a `keyword`("name", ...) statement (Device, Panel), keyword letter case
// ignored, its arguments read as splitStatementLeniently reads them; the name is the first
// argument.
bool readNamedHeader(const csf::CsfNode& node, csf::Statement keyword, std::string* name);

// Calls `visit` for every Frame and Button of a panel in drawing order: each element, then the
// elements inside it when it is a frame. `x` and `y` place the element on the screen: its own
// position plus those of the frames around it. The walk keeps one entry per open frame, so that
// frames of any depth cost the same as as many side by side.
using ElementVisitor = std::function<void(const csf::CsfNode& node, const ElementHeader& header,
                                          std::uint64_t x, std::uint64_t y)>;
void forEachElement(const csf::CsfNode& panel, const ElementVisitor& visit);

class ReferenceIndex {
 public:
  struct Button {
    std::uint32_t number;
    std::uint32_t element;
    std::string name;
  };
  struct Panel {
    std::string name;
    const csf::CsfNode* node;
    // Sorted by number; of two buttons with one number the earlier one comes first.
    std::vector<Button> buttons;
    // Hidden(): a panel the remote does not list.
    bool hidden = false;
  };
  // Which of the remote's three lists a device is in: the home list (Home() in CSF), the device
  // list or the macro list (Macros()).
  enum class List : std::uint8_t { kDevices, kHome, kMacros };
  struct Device {
    std::string name;
    const csf::CsfNode* node;
    List list;
    std::vector<Panel> panels;
    std::unordered_map<std::string, std::uint32_t> panelsByName;  // folded name: first panel
  };

  // The devices are the root when it is a Device statement, the root's Device children and the
  // Device children of its Home() and Macros() blocks, in the order of the file; a device's
  // panels are its Panel children.
  explicit ReferenceIndex(const csf::CsfNode& root);
  ReferenceIndex(const ReferenceIndex&) = delete;
  ReferenceIndex& operator=(const ReferenceIndex&) = delete;

  const std::vector<Device>& devices() const { return devices_; }
  // The panel the remote shows when it starts: the first panel of the home list that is not
  // hidden; none when the home list has no such panel.
  std::optional<ReferenceTarget> homePanel() const;

  // The panel of JumpDevicePanel(<device>, <panel>) or the button of
  // AliasDeviceButton(<device>, <panel>, <button>, <number>), written in device `from`; none
  // when the reference is broken, with `problem` saying why.
  std::optional<ReferenceTarget> resolveJump(const std::vector<std::string>& arguments,
                                             std::uint32_t from, std::string& problem) const;
  std::optional<ReferenceTarget> resolveAlias(const std::vector<std::string>& arguments,
                                              std::uint32_t from, std::string& problem) const;

 private:
  void addDevice(const csf::CsfNode& node, std::string name, List list);
  void addDevices(const csf::CsfNode& block, List list);
  std::optional<ReferenceTarget> findPanel(std::string_view device, std::string_view panel,
                                           std::uint32_t from, std::string& problem) const;

  std::vector<Device> devices_;
  std::unordered_map<std::string, std::uint32_t> devicesByName_;  // folded name: first device
};

}  // namespace carousix::preview
