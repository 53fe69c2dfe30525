// carousix-preview <csf file> <html file>: reads a CSF configuration with the project's reader
// and writes the page that previews its panels.
#pragma once

#include "io/exit_status.h"

namespace carousix {

// Runs the preview tool as its main() would, printing to the console; returns the exit status.
int runPreview(int argc, const char* const* argv);

}  // namespace carousix
