// The files of carousix-ccf's commands: a CCF file read whole, and an output written whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace carousix::bridge {

// The whole file at `path`; none, after "ERROR: Cannot read from <path>", when it cannot be
// opened or read, or is a folder.
std::optional<std::vector<std::uint8_t>> readWholeInput(const char* path);

// Writes `bytes` as the whole new content of `path` through an OutputFile: the file is replaced
// whole or not at all. Prints "ERROR: Cannot create new file <path>" when it cannot be made and
// "ERROR: Cannot write to <path>" when writing fails. Every output of the tool goes through here.
[[nodiscard]] bool writeWholeOutput(const char* path, std::string_view bytes);

}  // namespace carousix::bridge
