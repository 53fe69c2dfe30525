/*
 * Writes the program's name, the formatted message and a line end to standard error.
 */
#include "tools/bmpgen/report.h"

#include <cstdarg>
#include <cstdio>

namespace carousix {

void reportArtworkError(const char* format, ...) {
  std::fputs("carousix-bmpgen: ", stderr);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

}  // namespace carousix
