// What a CSF's references by name lead to once compiled. A CSF names a jump's device and panel,
// and the device of a key alias or device alias, by their names; compiling takes the first device
// of that name in the order the CSF writes the lists (home, macros, devices) and the first panel
// of that name in the device's panel chain, and "this" for the device that holds the statement.
// A file may hold two devices, or two panels of one device, with one name (an editor copies a
// panel and keeps its name), a device named "this", or a device or panel without a name: a
// reference to such a one from elsewhere is written with its name all the same, and a warning
// names the element whose action it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/configuration_tree.h"

namespace carousix::mapping {

// The element whose action refers, for messages: a button, a device (its OnSelect or one of its
// keys) or a timer (its start or end action).
struct ActionHolder {
  ccf::ElementRef element;
  std::string list;  // e.g. "Left key", "OnSelect actions", "start action"; empty for a button
};

// Checks references against the names compiling will resolve them by.
class NameReferences {
 public:
  explicit NameReferences(const ccf::Configuration& configuration);

  // Warns when a jump to `panel` of `device`, which the CSF names by the device's name (or by
  // "this", when `byThis`) and the panel's, compiles to another panel.
  void checkJump(const ActionHolder& holder, ccf::Index device, ccf::Index panel, bool byThis);
  // Warns when a key alias or device alias (`what`) of `device`, named by its name unless
  // `byThis`, compiles to another device.
  void checkDevice(const ActionHolder& holder, std::string_view what, ccf::Index device,
                   bool byThis);
  // Warns when a button alias of `button` on `device` names a device that compiling takes for
  // another: one named "this". (The button itself is found by its number.)
  void checkButtonAlias(const ActionHolder& holder, ccf::Index device, ccf::Index button,
                        bool byThis);

 private:
  // For each device, or each panel among those of its device: what the CSF's name for it finds,
  // the first of that name (a nameless one is written "", which finds the first named so, or
  // nothing: kNone), and its rank among those of its name, from 1.
  struct Namesakes {
    std::vector<ccf::Index> found;
    std::vector<std::uint32_t> rank;
  };
  // A target as a message names it, e.g. `the second panel named "A1"`, and why its name leads
  // elsewhere once compiled.
  struct Misnamed {
    std::string target;
    const char* why;
  };

  // Nothing when the device's or panel's name leads to it.
  std::optional<Misnamed> misnamedDevice(ccf::Index device) const;
  std::optional<Misnamed> misnamedPanel(ccf::Index panel) const;
  // "the second device named "TV"", or "device 3 (no name)".
  std::string amongNamesakes(const char* kind, const std::optional<std::string>& name,
                             ccf::Index index, const Namesakes& namesakes) const;
  void warn(const ActionHolder& holder, std::string_view what, const std::string& target,
            const char* why);

  const ccf::Configuration& configuration_;
  Namesakes devices_;                           // by device
  Namesakes panels_;                            // by panel, within its device's chain
  std::optional<ccf::ConfigurationTree> tree_;  // made for the first message
};

}  // namespace carousix::mapping
