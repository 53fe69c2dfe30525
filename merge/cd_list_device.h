// Assembles the generated Device("CD List") at the end of the configuration: hard keys, the
// Alphabet and Credits panels, the artist pages and the disc pages.
#pragma once

#include "csf/csf_node.h"
#include "layout/cd_list_layout.h"

namespace carousix {

// Hooks up the CD device, replaces any earlier CD List device and renders the layout into a new
// one. False, with the messages printed, when the CD device's buttons cannot be resolved or the
// document has no button numbers left.
[[nodiscard]] bool mergeCdListDevice(const CdListLayout& layout, CsfNode& root);

// Left goes to the changer's Main panel, Right to the Alphabet; Chan+ and Chan- scroll.
void addHardKeys(CsfNode& device);

}  // namespace carousix
