#include "io/file_message.h"

#include <cstring>

#include "text/console.h"

namespace carousix {

void printFileError(const char* what, const char* path, int error, FileMessages messages) {
  if (messages == FileMessages::WithReason) {
    consolePrint("ERROR: %s %s: %s\n", what, path, std::strerror(error));
  } else {
    consolePrint("ERROR: %s %s\n", what, path);
  }
}

}  // namespace carousix
