// The inputs the benchmarks share: generated once per process and kept, so that a benchmark
// times the tool and not the generator.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "text/file.h"

namespace carousix {

// A collector's CD list of `discs` discs over discs / 5 artists.
const std::string& benchCdList(std::size_t discs);
// A base CSF of about `megabytes` MB; 0 gives the smallest one, the CD device and one other.
const std::string& benchBaseCsf(std::size_t megabytes);

// A folder of the system's temporary folder for this process, removed at exit.
const std::filesystem::path& benchScratchDir();
// Writes `bytes` to `name` in the scratch folder once and returns its path.
std::filesystem::path benchFile(const std::string& name, const std::string& bytes);

// A stream reading `text` from memory, as the tool reads its files.
text::File openMemory(const std::string& text);

}  // namespace carousix
