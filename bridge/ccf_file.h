// The files of carousix-ccf's commands: a CCF file read whole, and an output written whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "io/output_file.h"

namespace carousix::bridge {

// The whole file at `path`; none, after "ERROR: Cannot read from <path>: <reason>", when it
// cannot be opened or read, or is a folder.
std::optional<std::vector<std::uint8_t>> readWholeInput(const char* path);

// Writes `bytes` as the whole new content of `path` through an OutputFile: the file is replaced
// whole or not at all. Prints "ERROR: Cannot create new file <path>: <reason>" when it cannot be
// made and "ERROR: Cannot write to <path>: <reason>" when writing fails. `links` says what a
// symbolic link at `path` stands for. Every output of the tool goes through here, but cdlist's,
// an OutputFile of the same messages made before its stages.
[[nodiscard]] bool writeWholeOutput(const char* path, std::string_view bytes,
                                    OutputFile::Links links = OutputFile::Links::Follow);

}  // namespace carousix::bridge
