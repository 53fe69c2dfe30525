// Error lines of the artwork generator: one printf-style line per problem, on standard error,
// so that a failing build step shows what is wrong with which picture.
#pragma once

namespace carousix {

[[gnu::format(printf, 1, 2)]] void reportArtworkError(const char* format, ...);

}  // namespace carousix
