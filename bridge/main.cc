// carousix-ccf <command> <arguments>
#include <cstdio>
#include <new>

#include "bridge/ccf_tool.h"

int main(int argc, char** argv) {
  // Only running out of memory becomes a failure exit here; other exceptions are not caught.
  try {
    return carousix::bridge::runCarousixCcf(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ERROR: Out of memory\n", stdout);
    return carousix::bridge::kExitFailure;
  }
}
