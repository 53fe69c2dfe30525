// carousix-preview [--force] [--ignore-crc] <csf or ccf file> <html file>
#include <cstdio>
#include <new>

#include "preview/preview_driver.h"
#include "text/console.h"

int main(int argc, char** argv) {
  carousix::text::setConsoleRouting(carousix::text::ConsoleRouting::kProblemsToStandardError);
  try {
    return carousix::preview::runPreview(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ERROR: Out of memory\n", stderr);
    return carousix::io::kExitFailure;
  }
}
