// The one way the tools report a problem: "ERROR: " or "WARNING: " before the message, a newline
// after it, printed through the console in one call (a message of several lines goes whole).
// Nothing is ever cut. With a Location, the message names the place in the input it is about.
#pragma once

#include <cstdint>
#include <string_view>

namespace carousix::text {

// A place in an input file: the file alone ("file: ..."), a line of it, counted from 1
// ("file:12: ..."), or a byte offset in it ("file: ... at offset 0x1C").
struct Location {
  enum class Kind { kFileOnly, kLine, kOffset };

  static Location inFile(std::string_view file) { return {file, Kind::kFileOnly, 0}; }
  static Location atLine(std::string_view file, std::uint64_t line) {
    return {file, Kind::kLine, line};
  }
  static Location atOffset(std::string_view file, std::uint64_t offset) {
    return {file, Kind::kOffset, offset};
  }

  std::string_view file;
  Kind kind = Kind::kFileOnly;
  std::uint64_t position = 0;
};

[[gnu::format(printf, 1, 2)]] void reportError(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void reportWarning(const char* format, ...);

[[gnu::format(printf, 2, 3)]] void reportErrorAt(const Location& location, const char* format, ...);
[[gnu::format(printf, 2, 3)]] void reportWarningAt(const Location& location, const char* format,
                                                   ...);

}  // namespace carousix::text
