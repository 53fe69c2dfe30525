// The command-line driver: checks the command line, opens the three files and runs the stages
// of a run in order, CD list, base CSF, layout, merge and output, printing a progress line
// after each one that succeeds. The first stage that fails ends the run.
#pragma once

#include <cstdio>
#include <functional>

#include "catalogue/artist_catalogue.h"
#include "csf/csf_node.h"
#include "io/exit_status.h"

namespace carousix {

// Runs the tool as its main() would, printing to the console; returns the exit status.
int runCarousix(int argc, const char* const* argv);

// Reads, parses and groups the CD list into `catalogue`.
[[nodiscard]] bool loadCdList(std::FILE* cdList, ArtistCatalogue& catalogue);

// Reads the base CSF into the tree under `root`.
[[nodiscard]] bool loadBaseCsf(std::FILE* baseCsf, CsfNode& root);

// Reads a base configuration into the tree under `root`, printing its own error on failure.
using BaseLoader = std::function<bool(CsfNode& root)>;

// The stages of a run before the output: reads the CD list, the base (through `loadBase`), lays
// the list out and merges the CD List device into `root`, printing the progress line of each
// stage that succeeds. The catalogue and the layout end here, so that their memory can serve
// what follows.
[[nodiscard]] bool addCdListDevice(std::FILE* cdList, const BaseLoader& loadBase, CsfNode& root);

}  // namespace carousix
