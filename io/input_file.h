// Opening the files a program reads.
#pragma once

#include "text/file.h"

namespace carousix {

// Opens `path` to read its bytes. A folder cannot be read as a file of lines either. Prints
// "ERROR: Cannot read from <path>" and gives no file when it cannot be read.
File openInput(const char* path);

}  // namespace carousix
