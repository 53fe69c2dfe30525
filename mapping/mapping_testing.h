// Helpers for the compiler's tests: a CSF file on disk compiled as the compile command does,
// its pictures taken from its folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "mapping/ccf_from_csf.h"
#include "text/arena.h"
#include "text/file.h"
#include "text/report.h"
#include "text/stream_text.h"

namespace carousix::testing {

// Reads the CSF file at `path` and compiles it, its pictures taken from its folder.
[[nodiscard]] inline bool compileCsfFile(const std::filesystem::path& path,
                                         const mapping::CompileOptions& options,
                                         mapping::CompiledCsf& out) {
  const text::File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    text::reportError("Cannot open input file %s", path.c_str());
    return false;
  }
  text::Arena arena;
  std::string_view text;
  if (!text::readWholeStream(file.get(), arena, text)) {
    text::reportError("Cannot read input file %s", path.c_str());
    return false;
  }
  mapping::CsfSource source;
  source.text = text;
  source.fileName = path.string();
  source.pictureFolder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  return mapping::compileCsf(source, options, out);
}

}  // namespace carousix::testing
