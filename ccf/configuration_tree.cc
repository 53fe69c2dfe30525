/*
 * Builds, in one pass in the constructor, a map from each reached panel, frame and button to what
 * holds it; the other methods only look things up in it. Listed devices claim their panels first,
 * then the template panels are walked, and reachPanelChildren records a parent and an owner for
 * what lies below each. describe climbs those records upwards and has segment name each step. The
 * configuration is held by reference and its names are read at call time, so it must outlive the
 * tree and keep its tables unchanged.
 */
#include "ccf/configuration_tree.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/text_format.h"

namespace carousix::ccf {
// Bytes are compared unsigned, since a plain char may be negative and every byte from 0x80 up
// would then count as a control byte. Those bytes pass unchanged, as do quotes and backslashes.
std::string printableName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += text::formatText("\\x%02X", byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

// An empty name that is present still counts as a name and shows as empty quotes; only an absent
// one falls back to the number, which counts from 1.
std::string namedElement(const char* kind, const std::optional<std::string>& name, Index index) {
  if (name) return text::formatText("%s \"%s\"", kind, printableName(*name).c_str());
  return text::formatText("%s %u (no name)", kind, index + 1);
}

ConfigurationTree::ConfigurationTree(const Configuration& configuration)
    : configuration_(configuration),
      listed_(configuration.devices.size(), false),
      panelOwners_(configuration.panels.size(), kNone),
      templatePanels_(configuration.panels.size(), false),
      framePlaces_(configuration.frames.size()),
      buttonPlaces_(configuration.buttons.size()) {
  for (const std::vector<Index>* list :
       {&configuration.home, &configuration.deviceList, &configuration.macros}) {
    for (Index device : *list) {
      if (device >= listed_.size() || listed_[device]) continue;
      listed_[device] = true;
      for (Index panel : configuration.devices[device].panels) {
        // The first device to reach a panel keeps it, so a panel in the chains of two devices is
        // walked once.
        if (panel < panelOwners_.size() && panelOwners_[panel] == kNone) {
          panelOwners_[panel] = device;
          reachPanelChildren(panel, device);
        }
      }
    }
  }
  // Runs after the lists so that a panel some device already holds stays that device's and is not
  // marked as a template.
  for (Index panel : configuration.templatePanels) {
    if (panel < templatePanels_.size() && !templatePanels_[panel] && panelOwners_[panel] == kNone) {
      templatePanels_[panel] = true;
      reachPanelChildren(panel, kNone);
    }
  }
}

// Walks the panel's frames depth first with an explicit stack, giving every frame and button met
// for the first time its parent and owner.
void ConfigurationTree::reachPanelChildren(Index panel, Index owner) {
  std::vector<std::pair<ElementKind, Index>> stack{{ElementKind::kPanel, panel}};
  while (!stack.empty()) {
    // Copied, not referenced, because pop_back destroys the entry.
    const auto [kind, index] = stack.back();
    stack.pop_back();
    const std::vector<Child>& children = kind == ElementKind::kPanel
                                             ? configuration_.panels[index].children
                                             : configuration_.frames[index].children;
    for (const Child& child : children) {
      const bool isFrame = child.kind == Child::Kind::kFrame;
      std::vector<Place>& places = isFrame ? framePlaces_ : buttonPlaces_;
      // A frame gets its parent before it is pushed, so it is pushed at most once and frames that
      // contain each other cannot loop. The last frame pushed is walked first: if frames 0 and 1
      // of a panel both hold button 5, its parent becomes frame 1.
      if (child.index >= places.size() || places[child.index].parent != kNone) continue;
      places[child.index] = Place{kind, index, owner};
      if (isFrame) stack.emplace_back(ElementKind::kFrame, child.index);
    }
  }
}

Index ConfigurationTree::panelOwner(Index panel) const {
  return panel < panelOwners_.size() ? panelOwners_[panel] : kNone;
}

Index ConfigurationTree::frameOwner(Index frame) const {
  return frame < framePlaces_.size() ? framePlaces_[frame].owner : kNone;
}

Index ConfigurationTree::buttonOwner(Index button) const {
  return button < buttonPlaces_.size() ? buttonPlaces_[button].owner : kNone;
}

// Tests the parent, not the owner, because a frame under a template panel is reached yet has owner
// kNone.
bool ConfigurationTree::isFrameReached(Index frame) const {
  return frame < framePlaces_.size() && framePlaces_[frame].parent != kNone;
}

bool ConfigurationTree::isButtonReached(Index button) const {
  return button < buttonPlaces_.size() && buttonPlaces_[button].parent != kNone;
}

bool ConfigurationTree::isTemplatePanel(Index panel) const {
  return panel < templatePanels_.size() && templatePanels_[panel];
}

std::string ConfigurationTree::segment(ElementRef element) const {
  const Configuration& c = configuration_;
  const Index i = element.index;
  switch (element.kind) {
    case ElementKind::kHeader:
      return "the header";
    case ElementKind::kDevice:
      return i < c.devices.size() ? namedElement("device", c.devices[i].name, i)
                                  : "a missing device";
    case ElementKind::kPanel:
      if (i >= c.panels.size()) return "a missing panel";
      return namedElement(isTemplatePanel(i) ? "template panel" : "panel", c.panels[i].name, i);
    case ElementKind::kFrame:
      return i < c.frames.size() ? namedElement("frame", c.frames[i].name, i) : "a missing frame";
    case ElementKind::kButton:
      return i < c.buttons.size() ? namedElement("button", c.buttons[i].label, i)
                                  : "a missing button";
    case ElementKind::kIrCode:
      return i < c.irCodes.size() ? namedElement("IR code", c.irCodes[i].name, i)
                                  : "a missing IR code";
    case ElementKind::kIcon:
      if (i >= c.icons.size()) return "a missing icon";
      return text::formatText("icon %u (%ux%u)", i + 1, c.icons[i].width, c.icons[i].height);
    case ElementKind::kTimer:
      return i < c.timers.size() ? text::formatText("timer %u", i + 1) : "a missing timer";
  }
  return "an element";
}

std::string ConfigurationTree::describe(ElementRef element) const {
  std::vector<ElementRef> path{element};
  // Frames and buttons climb through their parents to the panel, panels to their device.
  while (true) {
    // A copy, since push_back below may reallocate the path. The climb ends because every recorded
    // parent was itself reached earlier, starting from a panel.
    const ElementRef top = path.back();
    if (top.kind == ElementKind::kFrame || top.kind == ElementKind::kButton) {
      const std::vector<Place>& places =
          top.kind == ElementKind::kFrame ? framePlaces_ : buttonPlaces_;
      if (top.index >= places.size() || places[top.index].parent == kNone) break;
      path.push_back({places[top.index].parentKind, places[top.index].parent});
    } else if (top.kind == ElementKind::kPanel && panelOwner(top.index) != kNone) {
      path.push_back({ElementKind::kDevice, panelOwner(top.index)});
    } else {
      break;
    }
  }
  std::string text;
  // The path was gathered innermost first, so it is read backwards.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!text.empty()) text += ", ";
    text += segment(*it);
  }
  return text;
}

}  // namespace carousix::ccf
