/*
 * Warns on the console about references that a CSF, which names its targets, would send to a
 * different element when compiled back. The constructor works out, for the devices and panels it
 * reaches, which element a lookup by name would find and the element's rank among its namesakes.
 * The check methods compare that result with the index actually referred to, and print a warning
 * when they differ.
 */
#include "ccf/name_references.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "text/console.h"
#include "text/text_format.h"

namespace carousix::ccf {
namespace {

// Gives each of `elements`, in the order compiling meets them, its rank among those of its name
// and the first of that name; see NameReferences::Namesakes.
template <typename NameOf>
void rankNamesakes(const std::vector<Index>& elements, NameOf nameOf, std::vector<Index>& found,
                   std::vector<std::uint32_t>& rank) {
  // The keys are views into the names themselves, so nameOf must return a reference to a stored
  // name; a returned copy would leave them dangling.
  std::unordered_map<std::string_view, std::pair<Index, std::uint32_t>> seen;
  for (const Index element : elements) {
    const std::optional<std::string>& name = nameOf(element);
    if (!name) continue;
    // try_emplace leaves an existing entry alone, so the first holder of a name stays and just its
    // count grows. With elements 4 and 9 both named "TV", found is 4 for both and the ranks are 1
    // and 2.
    auto& [first, count] = seen.try_emplace(*name, element, 0).first->second;
    found[element] = first;
    rank[element] = ++count;
  }
  // A nameless element is looked up as the empty name, which needs a second pass because an
  // element with that name may come later in the list. It never finds itself, so references to it
  // are reported.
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
  if (n < kWords.size()) return kWords[n];
  // The last two digits decide first, so 111 gives 111th and 112 gives 112th, while 21 gives 21st.
  const std::uint32_t tens = n % 100;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : n % 10 == 1            ? "st"
                       : n % 10 == 2            ? "nd"
                       : n % 10 == 3            ? "rd"
                                                : "th";
  return formatText("%u%s", n, suffix);
}

}  // namespace

NameReferences::NameReferences(const Configuration& configuration)
    : configuration_(configuration),
      devices_{std::vector<Index>(configuration.devices.size(), kNone),
               std::vector<std::uint32_t>(configuration.devices.size(), 0)},
      panels_{std::vector<Index>(configuration.panels.size(), kNone),
              std::vector<std::uint32_t>(configuration.panels.size(), 0)} {
  std::vector<Index> written;
  // The order of these lists decides which namesake counts as the first: a device in home wins
  // over one of the same name in deviceList.
  for (const std::vector<Index>* list :
       {&configuration.home, &configuration.macros, &configuration.deviceList}) {
    written.insert(written.end(), list->begin(), list->end());
  }
  const auto deviceName = [&](Index device) -> const std::optional<std::string>& {
    return configuration.devices[device].name;
  };
  rankNamesakes(written, deviceName, devices_.found, devices_.rank);
  const auto panelName = [&](Index panel) -> const std::optional<std::string>& {
    return configuration.panels[panel].name;
  };
  // One call per device starts with an empty set of names, so panels of the same name clash within
  // a device but not across devices.
  for (const Index device : written) {
    rankNamesakes(configuration.devices[device].panels, panelName, panels_.found, panels_.rank);
  }
}

void NameReferences::checkJump(const ActionHolder& holder, Index device, Index panel, bool byThis) {
  // kNone is no valid index, so this must come before the lookups below.
  if (device == kNone || panel == kNone) return;
  const Device& target = configuration_.devices[device];
  // The device is settled before the panel, since a panel name is looked up within the device
  // found; after a device warning the panel check is skipped. With byThis the device name plays no
  // part, and just the panel is checked.
  if (!byThis && devices_.found[device] != device) {
    const std::string where = namedElement("panel", configuration_.panels[panel].name, panel) +
                              " of " + amongNamesakes("device", target.name, device, devices_);
    warn(holder, "jump", where, "devices", !target.name);
    return;
  }
  if (panels_.found[panel] != panel) {
    const std::string where =
        amongNamesakes("panel", configuration_.panels[panel].name, panel, panels_) + " of " +
        namedElement("device", target.name, device);
    warn(holder, "jump", where, "panels", !configuration_.panels[panel].name);
  }
}

// The same test as for a jump's device, for references that name no panel; what supplies the
// wording for the kind of reference.
void NameReferences::checkDevice(const ActionHolder& holder, std::string_view what, Index device) {
  if (device == kNone || devices_.found[device] == device) return;
  const std::optional<std::string>& name = configuration_.devices[device].name;
  warn(holder, what, amongNamesakes("device", name, device, devices_), "devices", !name);
}

std::string NameReferences::amongNamesakes(const char* kind, const std::optional<std::string>& name,
                                           Index index, const Namesakes& namesakes) const {
  // Nameless elements are never given a rank, so they are described without an ordinal. A second
  // device named TV reads: the second device named "TV".
  if (!name) return namedElement(kind, name, index);
  return formatText("the %s %s named \"%s\"", ordinal(namesakes.rank[index]).c_str(), kind,
                    printableName(*name).c_str());
}

void NameReferences::warn(const ActionHolder& holder, std::string_view what,
                          const std::string& target, const char* kinds, bool nameless) {
  // Built at the first warning and kept for later ones, so a configuration without ambiguous
  // references never pays for it.
  if (!tree_) tree_.emplace(configuration_);
  const std::string subject = holder.list.empty()
                                  ? "its " + std::string(what)
                                  : "the " + std::string(what) + " of its " + holder.list;
  // A nameless target cannot be reached by name at all, whereas a named one loses to the first of
  // its namesakes.
  const char* outcome = nameless ? "it does not lead there" : "it leads to the first";
  consolePrint("WARNING: %s: %s leads to %s; a CSF names %s by name, so compiled back %s\n",
               tree_->describe(holder.element).c_str(), subject.c_str(), target.c_str(), kinds,
               outcome);
}

}  // namespace carousix::ccf
