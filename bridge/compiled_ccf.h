// What carousix-ccf compile and cdlist share: the compiled configuration laid out as a CCF file
// for its model, with the memory report they print of it.
#pragma once

#include <string_view>

#include "ccf/ccf_from_csf.h"
#include "ccf/ccf_writer.h"

namespace carousix::bridge {

// Lays `compiled` out as the bytes of a CCF file for its model, into `image`. When the file does
// not fit the model's memory, prints so (an error; with `force` a warning), naming the output and
// what takes the space; without `force` it then prints that nothing is written and gives false.
[[nodiscard]] bool layOutCompiled(const ccf::CompiledCsf& compiled, std::string_view outputName,
                                  bool force, ccf::CcfImage& image);

// The line said once `image` is written: its size and its share of the model's memory.
void printWritten(const ccf::CcfImage& image, std::string_view outputName);

}  // namespace carousix::bridge
