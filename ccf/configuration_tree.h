// Who holds what in a Configuration: the device whose panel chain holds each panel, the panel or
// frame that holds each frame and button, and a readable path naming any element, such as
// `device "TV", panel "Main", button "On"`, for messages about it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

enum class ElementKind : std::uint8_t {
  kHeader = 0,
  kDevice,
  kPanel,
  kFrame,
  kButton,
  kIrCode,
  kIcon,
  kTimer,
};

// A name as a message shows it, on one line: control bytes (a line break, a NUL) as \xNN.
std::string printableName(std::string_view name);

// An element of `kind` by its name, e.g. `panel "Main"`, or by its index when it has none, e.g.
// `panel 4 (no name)`.
std::string namedElement(const char* kind, const std::optional<std::string>& name, Index index);

// One element of a Configuration: its kind and its index in that kind's table (unused for the
// header).
struct ElementRef {
  ElementKind kind = ElementKind::kHeader;
  Index index = kNone;

  friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

// The ownership of a configuration's elements as the lists reach them: the devices of the home,
// device and macro lists in that order, their panel chains, then the template panels. An element
// reached twice belongs where it was reached first. Indices out of range are passed over, so any
// configuration can be described. Building it is linear in the configuration's size.
class ConfigurationTree {
 public:
  explicit ConfigurationTree(const Configuration& configuration);

  // True when the device is in the home, device or macro list.
  bool isListed(Index device) const { return device < listed_.size() && listed_[device]; }
  // The device whose panel chain holds the panel; kNone for a template panel or one in no chain.
  Index panelOwner(Index panel) const;
  // The device of the panel that holds the frame or button, at any depth; kNone when no listed
  // device's panel holds it.
  Index frameOwner(Index frame) const;
  Index buttonOwner(Index button) const;
  // True when a panel of a listed device or a template panel holds it, at any depth.
  bool isFrameReached(Index frame) const;
  bool isButtonReached(Index button) const;
  bool isTemplatePanel(Index panel) const;

  // The element's path for a message, outermost first, e.g.
  // `device "TV", panel "Main", frame "Keys", button "On"`.
  std::string describe(ElementRef element) const;

 private:
  struct Place {
    ElementKind parentKind = ElementKind::kHeader;  // kPanel or kFrame once reached
    Index parent = kNone;
    Index owner = kNone;  // the device, kNone under a template panel
  };

  void reachPanelChildren(Index panel, Index owner);
  std::string segment(ElementRef element) const;

  const Configuration& configuration_;
  std::vector<bool> listed_;
  std::vector<Index> panelOwners_;
  std::vector<bool> templatePanels_;
  std::vector<Place> framePlaces_;
  std::vector<Place> buttonPlaces_;
};

}  // namespace carousix::ccf
