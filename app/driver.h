// The command-line driver and the stages of a run: the driver checks the command line, opens
// the three files and hands them to the job (app/carousix_job.h), which runs the stages in
// order, CD list, base CSF, layout, merge and output, printing a progress line after each one
// that succeeds. The first stage that fails ends the run.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "catalogue/artist_catalogue.h"
#include "csf/csf_node.h"
#include "csf/csf_writer.h"
#include "io/exit_status.h"
#include "layout/cd_list_layout.h"
#include "merge/button_numbers.h"
#include "merge/cd_list_device.h"

namespace carousix::app {

// Runs the tool as its main() would, printing to the console; returns the exit status.
int runCarousix(int argc, const char* const* argv);

// Reads the base CSF into the tree under `root`; notes its button numbers in `numbers` if given.
[[nodiscard]] bool loadBaseCsf(std::FILE* baseCsf, csf::CsfNode& root,
                               merge::ButtonNumbers* numbers = nullptr);

// Reads a base configuration into the tree under `root`, printing its own error on failure.
using BaseLoader = std::function<bool(csf::CsfNode& root)>;

// What the stages before the merge leave: the catalogue, its layout (which refers to the
// catalogue's artists and discs) and the CD List device attached to the base.
struct CdListRun {
  catalogue::ArtistCatalogue catalogue;
  std::unique_ptr<layout::CdListLayout> layout;
  merge::CdListDevice device;
  // The base's button numbers, when the loader noted them as it read the base; else the
  // device notes them over the tree.
  std::optional<merge::ButtonNumbers> baseNumbers;
};

// Reads the CD list, the base (through `loadBase`) into `root`, lays the list out and attaches
// the CD List device, printing the progress line of each stage that succeeds. What is left to
// do is `run.device.render(*run.layout, ...)`, the block of the device.
[[nodiscard]] bool prepareCdListDevice(std::FILE* cdList, const BaseLoader& loadBase,
                                       csf::CsfNode& root, CdListRun& run);

// The merge and the output in one pass: writes `root`, and the CD List device's block, nine
// tenths of the output at any size, straight into the text as the writer reaches it, so that it
// never takes memory as a tree. False, with the message printed, when the device cannot be
// drawn; what was written is then incomplete.
[[nodiscard]] bool writeWithCdListDevice(const csf::CsfNode& root, CdListRun& run,
                                         csf::CsfTextWriter& writer);

// The merge into the tree: the CD List device's block drawn into its statement, then "Merge
// done". False, with the message printed, when the device cannot be drawn.
[[nodiscard]] bool mergeIntoTree(CdListRun& run);

// The stages of a run before the output: prepareCdListDevice, then the device's block drawn
// into the tree (the merge). The catalogue and the layout end here, so that their memory can
// serve what follows.
[[nodiscard]] bool addCdListDevice(std::FILE* cdList, const BaseLoader& loadBase,
                                   csf::CsfNode& root);

}  // namespace carousix::app
