// The functions the browser page calls in the WebAssembly module.
#include "version/program_version.h"

// The program's version, such as 1.1.0.1, as a NUL-terminated text in the module's memory.
extern "C" const char* carousix_version() { return carousix::kProgramVersion; }
