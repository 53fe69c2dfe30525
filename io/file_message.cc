/*
 * Reports a failed file through reportError, turning the caller's errno value into words only when
 * the reason is wanted.
 */
#include "io/file_message.h"

#include <cstring>

#include "text/report.h"

namespace carousix::io {

void printFileError(const char* what, const char* path, int error, FileMessages messages) {
  if (messages == FileMessages::kWithReason) {
    text::reportError("%s %s: %s", what, path, std::strerror(error));
  } else {
    text::reportError("%s %s", what, path);
  }
}

}  // namespace carousix::io
