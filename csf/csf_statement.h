// The statement headers of a CSF file (Button, Device, Panel) and the queries on the tree.
//
// Header grammar (prefix letter case ignored, parameters up to the first ")"):
//   Button(<name>, <x>, <y>, <width>, <height>, <number> ...) ...
//   Device(<name> ...) ...      Panel(<name> ...) ...
// Parameters are split at every comma; quotes do not protect a comma or a ")". A name field that
// begins and ends with a double quote loses them. A button number is white space and decimal
// digits, 1 to 4294967295; a Button statement without one is not a button at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "csf/csf_node.h"
#include "text/ascii.h"

namespace carousix::csf {

// Button numbers are 32 bits wide; 0 is no button's.
inline constexpr std::uint32_t kMaxButtonNumber = 0xFFFFFFFFu;

enum class ButtonSearchType : int {
  kAnyButton = 0,
  // No "Action()" statement in its block.
  kInactiveButton = 1,
  // Its first "Action()" statement holds no "AliasDeviceButton(" statement.
  kAliasFreeButton = 2,
};

// Each gives true when the node's text is such a header; `name` and `number` may be null. On
// failure `name` is left empty.
bool parseButtonHeader(const CsfNode& node, std::string* name, std::uint32_t* number);
bool parseDeviceHeader(const CsfNode& node, std::string* name);
bool parsePanelHeader(const CsfNode& node, std::string* name);

// The largest number a Button statement puts in use: its header's number, or the number behind
// a quoted name that holds a comma or a ")", which the header reading splits. None for a
// statement that is no such button.
std::optional<std::uint32_t> buttonNumberInUse(const CsfNode& node);
// The same for a statement's text.
std::optional<std::uint32_t> buttonNumberInUse(std::string_view statement);
// Whether a Button statement with this name, read back, can give another number than its own:
// only a comma or a ")" in the name moves the fields that the reading takes the number from.
bool nameMayHideButtonNumber(std::string_view name);

// The first direct child whose whole text equals `text`, ASCII letter case ignored.
const CsfNode* findChild(const CsfNode& node, std::string_view text);
CsfNode* findChild(CsfNode& node, std::string_view text);
// The first direct child whose text begins with `prefix`, ASCII letter case ignored.
const CsfNode* findChildByPrefix(const CsfNode& node, std::string_view prefix);
CsfNode* findChildByPrefix(CsfNode& node, std::string_view prefix);
// The first button named `name` (case ignored) that qualifies for `type`, among the statements
// one block below the device's children (the buttons of its panels), first panel first.
const CsfNode* findButton(const CsfNode& device, std::string_view name, ButtonSearchType type);
CsfNode* findButton(CsfNode& device, std::string_view name, ButtonSearchType type);
// Whether `button` (a node with a Button header) qualifies for `type`.
bool buttonQualifies(const CsfNode& button, ButtonSearchType type);

// Calls `stop` with each button named `name` (case ignored) in findButton's order, until it
// returns true; returns that button, or null when `stop` never does. `Device` is CsfNode or
// const CsfNode, and the buttons are as const as the device.
template <typename Device, typename Stop>
Device* visitButtonsNamed(Device& device, std::string_view name, Stop stop) {
  std::string candidateName;
  for (Device* panel : device.children()) {
    for (Device* candidate : panel->children()) {
      if (parseButtonHeader(*candidate, &candidateName, nullptr) &&
          text::equalsFolded(candidateName, name) && stop(*candidate)) {
        return candidate;
      }
    }
  }
  return nullptr;
}

inline void removeChild(CsfNode& node, const CsfNode& child) { node.removeChild(child); }

}  // namespace carousix::csf
