// carousix <cd list> <base input csf> <output csf>
#include <malloc.h>

#include <cstdio>
#include <new>

#include "app/driver.h"

namespace {

// A run frees its large pieces (the CD list's lines, the base's line list) only to need as much
// again for the next stage. Kept by the allocator rather than given back to the system, the
// memory serves the next stage without being set up page by page a second time (a quarter
// fewer page faults); the peak stays the same.
void keepFreedMemoryForReuse() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedMemoryForReuse();
  try {
    return carousix::app::runCarousix(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ERROR: Out of memory\n", stdout);
    return carousix::io::kExitFailure;
  }
}
