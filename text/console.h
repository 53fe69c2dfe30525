// The one sink for everything the tool tells its user: standard output, one printf-style call
// per message. Tests redirect it into a string with ConsoleCapture.
#pragma once

#include <string>

namespace carousix {

[[gnu::format(printf, 1, 2)]] void consolePrint(const char* format, ...);

// Sends console output into `capture` (appending) instead of standard output; null restores
// standard output.
void setConsoleCapture(std::string* capture);

}  // namespace carousix
