// printf-style formatting into std::string. formatText never cuts; formatBounded keeps the
// contract of a fixed C buffer of `size` bytes for the few places that need that limit.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace carousix::text {

[[gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string formatTextV(const char* format, va_list args);

// Formats into `destination`, keeping at most size - 1 bytes (size counts the terminator of a
// C buffer). Returns the number of bytes kept; a size of 0 leaves the destination unchanged.
// The formatted text ends at its first NUL byte, as it would in a C buffer.
[[gnu::format(printf, 3, 4)]] std::size_t formatBounded(std::string& destination, std::size_t size,
                                                        const char* format, ...);
[[gnu::format(printf, 3, 0)]] std::size_t formatBoundedV(std::string& destination, std::size_t size,
                                                         const char* format, va_list args);

}  // namespace carousix::text
