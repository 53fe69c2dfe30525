// carousix-preview [--force] <csf or ccf file> <html file>
#include <cstdio>
#include <new>

#include "preview/preview_driver.h"

int main(int argc, char** argv) {
  try {
    return carousix::runPreview(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ERROR: Out of memory\n", stdout);
    return carousix::kExitFailure;
  }
}
