// Connects the changer's own device, Device("CD"), to the generated CD List device: its List
// buttons jump to the Alphabet panel, and its Disc, Enter and digit buttons become the aliases
// that every generated disc button replays.
#pragma once

#include <memory>
#include <string_view>

#include "csf/csf_elements.h"
#include "csf/csf_node.h"
#include "merge/cd_list_buttons.h"

namespace carousix::merge {

// The first child of the root whose text is Device("CD") (letter case ignored), or null.
const csf::CsfNode* findCdDevice(const csf::CsfNode& root);
csf::CsfNode* findCdDevice(csf::CsfNode& root);

// Gives the CD device's List buttons a jump to the Alphabet panel: buttons without action first;
// only when there are none, buttons whose action holds no alias have it replaced. Prints one
// summary line.
void linkListButtons(csf::CsfNode& root);

// Stores the aliases of the CD device's Disc, Enter and 0 to 9 buttons in `aliases`. Each
// button that cannot be found prints its own message; false when any is missing.
[[nodiscard]] bool resolveAliases(const csf::CsfNode& root, CdAliases& aliases);

// An alias of the first alias-free button named `buttonName` in `device`, or null (with a
// message).
std::unique_ptr<csf::ButtonAlias> resolveAlias(const csf::CsfNode& device,
                                               std::string_view buttonName);

}  // namespace carousix::merge
