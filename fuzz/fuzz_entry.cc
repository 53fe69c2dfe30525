// libFuzzer's entry point for a fuzz target.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return carousix::fuzzOne(data, size);
}
