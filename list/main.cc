// carousix-list import [--first N] TABLE OUT.txt | carousix-list check CDS.txt
#include <cstdio>
#include <new>

#include "io/exit_status.h"
#include "list/list_tool.h"
#include "text/console.h"

int main(int argc, char** argv) {
  // The results go to standard output, the problems to standard error.
  carousix::text::setConsoleRouting(carousix::text::ConsoleRouting::kProblemsToStandardError);
  try {
    return carousix::list::runCarousixList(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ERROR: Out of memory\n", stderr);
    return carousix::io::kExitFailure;
  }
}
