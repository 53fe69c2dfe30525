// Reads a whole input stream into memory at once, in large pieces: its lines are then found in
// one pass and viewed where they lie, with no copy of their own.
#pragma once

#include <cstdio>
#include <string_view>

#include "text/arena.h"

namespace carousix::text {

// Reads the rest of `stream` into one block that `arena` keeps, and sets `text` to it. Returns
// false on a read error, with `text` holding the bytes read before it.
[[nodiscard]] bool readWholeStream(std::FILE* stream, Arena& arena, std::string_view& text);

}  // namespace carousix::text
