// Opening the files a program reads.
#pragma once

#include <initializer_list>

#include "text/file.h"

namespace carousix {

// Opens `path` to read its bytes. A folder cannot be read as a file of lines either. Prints
// "ERROR: Cannot read from <path>" and gives no file when it cannot be read.
File openInput(const char* path);

// Whether `output` names the same file as one of `inputs` (through a link or another path).
// Prints "ERROR: Output file <output> is also an input file" when it does.
[[nodiscard]] bool outputIsAnInput(const char* output, std::initializer_list<const char*> inputs);

}  // namespace carousix
