// carousix <cd list> <base input csf> <output csf>
#include <cstdio>
#include <new>

#include "app/driver.h"

int main(int argc, char** argv) {
  try {
    return carousix::runCarousix(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ERROR: Out of memory\n", stdout);
    return carousix::kExitFailure;
  }
}
