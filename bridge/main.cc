// carousix-ccf <command> <arguments>
#include <cstdio>
#include <new>

#include "bridge/ccf_tool.h"
#include "text/console.h"

int main(int argc, char** argv) {
  // Set before the command runs, so that it applies from the first message on.
  carousix::text::setConsoleRouting(carousix::text::ConsoleRouting::kProblemsToStandardError);
  try {
    return carousix::bridge::runCarousixCcf(argc, argv);
  } catch (const std::bad_alloc&) {
    // A fixed text needs no string built when memory has run out.
    std::fputs("ERROR: Out of memory\n", stderr);
    return carousix::io::kExitFailure;
  }
}
