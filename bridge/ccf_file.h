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

// Writes `bytes` as the whole new content of `path`: into a temporary file beside it, renamed
// over it only when everything is written, so that the file is replaced whole or not at all.
// Prints "ERROR: Cannot write to <path>" on failure. Every output of the tool goes through here.
[[nodiscard]] bool writeWholeOutput(const char* path, std::string_view bytes);

}  // namespace carousix::bridge
