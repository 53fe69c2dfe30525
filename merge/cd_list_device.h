// Assembles the generated Device("CD List") at the end of the configuration: hard keys, the
// Alphabet and Credits panels, the artist pages and the disc pages.
#pragma once

#include "csf/csf_node.h"
#include "csf/csf_sink.h"
#include "layout/cd_list_layout.h"
#include "merge/button_numbers.h"
#include "merge/cd_list_buttons.h"

namespace carousix::merge {

// The new CD List device of one configuration, made in two steps so that its block, by far the
// largest part of the output, can go straight to the output file without ever being a tree:
// attach() hooks the changer up and appends the device's statement, still empty, to the
// configuration; render() then puts the block to a sink, into the tree or out as text.
class CdListDevice {
 public:
  CdListDevice() = default;
  CdListDevice(const CdListDevice&) = delete;
  CdListDevice& operator=(const CdListDevice&) = delete;

  // Notes the base's button numbers (or takes `noted`, those of the base as it was read),
  // links the CD device's List buttons, resolves the twelve aliases, replaces any earlier CD
  // List device and appends Device("CD List") to `root`. False, with the messages printed, when
  // the CD device's buttons cannot be resolved.
  [[nodiscard]] bool attach(csf::CsfNode& root, const ButtonNumbers* noted = nullptr);
  // The statement attach() appended; null before.
  csf::CsfNode* statement() { return statement_; }

  // Puts the device's block to `block`: the hard keys, then every panel of `layout`. False, with
  // the message printed, when the configuration has no button numbers left for them; what was
  // put is then incomplete.
  [[nodiscard]] bool render(const layout::CdListLayout& layout, csf::CsfSink& block);

 private:
  ButtonNumbers numbers_;
  CdAliases aliases_;
  csf::CsfNode* statement_ = nullptr;
};

// attach() and render() into the tree. False, with the messages printed, when either fails.
[[nodiscard]] bool mergeCdListDevice(const layout::CdListLayout& layout, csf::CsfNode& root);

// Left goes to the changer's Main panel, Right to the Alphabet; Chan+ and Chan- scroll.
void addHardKeys(csf::CsfSink& device);

}  // namespace carousix::merge
