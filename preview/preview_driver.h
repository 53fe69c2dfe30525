// carousix-preview [--force] [--ignore-crc] <csf or ccf file> <html file>: reads a CSF
// configuration with the CSF reader, or the remote's CCF file with the CCF reader and decompiled in
// memory, and writes the page that previews its panels.
#pragma once

#include "io/exit_status.h"

namespace carousix::preview {

// Runs the preview tool as its main() would, printing to the console; returns the exit status.
int runPreview(int argc, const char* const* argv);

}  // namespace carousix::preview
