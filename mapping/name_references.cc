/*
 * Foresees where a name written in a CSF will lead when it is compiled, and warns when that is not
 * the element meant. The constructor works out, for the devices in the configuration's lists and
 * the panels in their chains, which element its name finds and its rank among equals. The checks
 * then only compare an element with what its name finds, and the first mismatch ends in one
 * warning. Elements are indices into the configuration, which is held by reference and must
 * outlive this object.
 */
#include "mapping/name_references.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "text/report.h"
#include "text/text_format.h"

namespace carousix::mapping {

using ccf::Configuration;
using ccf::Index;
using ccf::kNone;
using ccf::namedElement;
using ccf::printableName;

namespace {

constexpr std::string_view kThis = "this";
constexpr const char* kThisWhy =
    "a CSF takes \"this\" for the device that holds the statement, so compiled back it does not "
    "lead there";
constexpr const char* kDeviceNamesakeWhy =
    "a CSF names devices by name, so compiled back it leads to the first";
constexpr const char* kNamelessDeviceWhy =
    "a CSF names devices by name, so compiled back it does not lead there";
constexpr const char* kPanelNamesakeWhy =
    "a CSF names panels by name, so compiled back it leads to the first";
constexpr const char* kNamelessPanelWhy =
    "a CSF names panels by name, so compiled back it does not lead there";

// Gives each of `elements`, in the order compiling meets them, its rank among those of its name
// and the first of that name; see NameReferences::Namesakes.
template <typename NameOf>
void rankNamesakes(const std::vector<Index>& elements, NameOf nameOf, std::vector<Index>& found,
                   std::vector<std::uint32_t>& rank) {
  // The keys are views of the names themselves, so `nameOf` must return a reference to a string
  // that outlives this call.
  std::unordered_map<std::string_view, std::pair<Index, std::uint32_t>> seen;
  for (const Index element : elements) {
    const std::optional<std::string>& name = nameOf(element);
    if (!name) continue;
    // Only the first element of a name is stored; later ones just raise the count through the
    // reference. With panels 4, 7 and 9 named "A1", "A1" and "B", panel 7 gets found 4 and rank 2,
    // panel 9 gets found 9 and rank 1.
    auto& [first, count] = seen.try_emplace(*name, element, 0).first->second;
    found[element] = first;
    rank[element] = ++count;
  }
  // A second pass, because an element named "" may stand after a nameless one in the list.
  // Nameless elements take no rank.
  for (const Index element : elements) {
    if (nameOf(element)) continue;
    const auto named = seen.find(std::string_view());
    found[element] = named == seen.end() ? kNone : named->second.first;
  }
}

std::string ordinal(std::uint32_t n) {
  static constexpr std::array<const char*, 11> kWords{"",       "first", "second", "third",
                                                      "fourth", "fifth", "sixth",  "seventh",
                                                      "eighth", "ninth", "tenth"};
  // Words serve 1 to 10, and 0 gives an empty text.
  if (n < kWords.size()) return kWords[n];
  const std::uint32_t tens = n % 100;
  // The last two digits are tested before the last one: 21 gives "21st", but 112 leaves 12 and
  // gives "112th".
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : n % 10 == 1            ? "st"
                       : n % 10 == 2            ? "nd"
                       : n % 10 == 3            ? "rd"
                                                : "th";
  return text::formatText("%u%s", n, suffix);
}

}  // namespace

// Every entry starts as found kNone and rank 0, and an element in none of the lists walked here
// keeps that.
NameReferences::NameReferences(const Configuration& configuration)
    : configuration_(configuration),
      devices_{std::vector<Index>(configuration.devices.size(), kNone),
               std::vector<std::uint32_t>(configuration.devices.size(), 0)},
      panels_{std::vector<Index>(configuration.panels.size(), kNone),
              std::vector<std::uint32_t>(configuration.panels.size(), 0)} {
  std::vector<Index> written;
  for (const std::vector<Index>* list :
       {&configuration.home, &configuration.macros, &configuration.deviceList}) {
    written.insert(written.end(), list->begin(), list->end());
  }
  // The return type is spelled out to hand back a reference; a deduced one would copy the name and
  // leave the views in `rankNamesakes` dangling.
  const auto deviceName = [&](Index device) -> const std::optional<std::string>& {
    return configuration.devices[device].name;
  };
  rankNamesakes(written, deviceName, devices_.found, devices_.rank);
  const auto panelName = [&](Index panel) -> const std::optional<std::string>& {
    return configuration.panels[panel].name;
  };
  // One call for each device starts the count afresh, so equal panel names in different devices do
  // not compete.
  for (const Index device : written) {
    rankNamesakes(configuration.devices[device].panels, panelName, panels_.found, panels_.rank);
  }
}

void NameReferences::checkJump(const ActionHolder& holder, Index device, Index panel, bool byThis) {
  if (device == kNone || panel == kNone) return;
  // The device is judged before the panel, and a jump gets at most one warning. By "this" the
  // device is certain, but the panel's name can still mislead.
  if (!byThis) {
    if (const std::optional<Misnamed> misnamed = misnamedDevice(device)) {
      const std::string target = namedElement("panel", configuration_.panels[panel].name, panel) +
                                 " of " + misnamed->target;
      warn(holder, "jump", target, misnamed->why);
      return;
    }
  }
  if (const std::optional<Misnamed> misnamed = misnamedPanel(panel)) {
    const std::string target = misnamed->target + " of " +
                               namedElement("device", configuration_.devices[device].name, device);
    warn(holder, "jump", target, misnamed->why);
  }
}

void NameReferences::checkDevice(const ActionHolder& holder, std::string_view what, Index device,
                                 bool byThis) {
  if (device == kNone || byThis) return;
  if (const std::optional<Misnamed> misnamed = misnamedDevice(device)) {
    warn(holder, what, misnamed->target, misnamed->why);
  }
}

void NameReferences::checkButtonAlias(const ActionHolder& holder, Index device, Index button,
                                      bool byThis) {
  if (device == kNone || button == kNone || byThis) return;
  const std::optional<std::string>& name = configuration_.devices[device].name;
  // A nameless device compares unequal to "this" and returns here as well.
  if (name != kThis) return;
  const std::string target = namedElement("button", configuration_.buttons[button].label, button) +
                             " of " + namedElement("device", name, device);
  warn(holder, "button alias", target, kThisWhy);
}

std::optional<NameReferences::Misnamed> NameReferences::misnamedDevice(Index device) const {
  const std::optional<std::string>& name = configuration_.devices[device].name;
  // Tested before the lookup, since a sole device named "this" is found as itself and would pass
  // as sound. `device` must not be kNone here; the checks return on that first.
  if (name == kThis) return Misnamed{namedElement("device", name, device), kThisWhy};
  if (devices_.found[device] == device) return std::nullopt;
  return Misnamed{amongNamesakes("device", name, device, devices_),
                  name ? kDeviceNamesakeWhy : kNamelessDeviceWhy};
}

std::optional<NameReferences::Misnamed> NameReferences::misnamedPanel(Index panel) const {
  if (panels_.found[panel] == panel) return std::nullopt;
  const std::optional<std::string>& name = configuration_.panels[panel].name;
  return Misnamed{amongNamesakes("panel", name, panel, panels_),
                  name ? kPanelNamesakeWhy : kNamelessPanelWhy};
}

std::string NameReferences::amongNamesakes(const char* kind, const std::optional<std::string>& name,
                                           Index index, const Namesakes& namesakes) const {
  if (!name) return namedElement(kind, name, index);
  return text::formatText("the %s %s named \"%s\"", ordinal(namesakes.rank[index]).c_str(), kind,
                          printableName(*name).c_str());
}

void NameReferences::warn(const ActionHolder& holder, std::string_view what,
                          const std::string& target, const char* why) {
  // The tree is built once, at the first warning, and kept for later ones, so a configuration
  // without warnings never pays for it.
  if (!tree_) tree_.emplace(configuration_);
  // For a jump, the list "Left key" gives "the jump of its Left key", and an empty list gives "its
  // jump".
  const std::string subject = holder.list.empty()
                                  ? "its " + std::string(what)
                                  : "the " + std::string(what) + " of its " + holder.list;
  text::reportWarning("%s: %s leads to %s; %s", tree_->describe(holder.element).c_str(),
                      subject.c_str(), target.c_str(), why);
}

}  // namespace carousix::mapping
