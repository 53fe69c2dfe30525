// The remote's CCF file as a CSF text and the pictures it names, as carousix-ccf decompile
// makes them: the pieces the command line and the page share.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_reader.h"
#include "mapping/csf_from_ccf.h"

namespace carousix::job {

// False, after its message, when `bytes` are not a CCF file: a CSF file is named as such.
[[nodiscard]] bool checkIsCcf(std::string_view bytes, std::string_view name);

struct DecompiledCcf {
  std::string csf;
  std::vector<mapping::PictureFile> pictures;  // for the picture folder, in the order first named
};

// The CCF file `bytes` decompiled, the default pictures of the CD List device known by their
// names; none after the reader's message.
std::optional<DecompiledCcf> decompileCcf(std::string_view bytes, std::string_view name,
                                          const ccf::ReadOptions& options);

// The line said once the CSF and its pictures are written.
std::string decompiledLine(std::string_view output, std::size_t pictures, std::string_view folder,
                           std::size_t written);

}  // namespace carousix::job
