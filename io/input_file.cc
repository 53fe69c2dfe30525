#include "io/input_file.h"

#include <sys/stat.h>

#include "text/console.h"

namespace carousix {

File openInput(const char* path) {
  File file(std::fopen(path, "rb"));
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) file.reset();
  if (!file) consolePrint("ERROR: Cannot read from %s\n", path);
  return file;
}

}  // namespace carousix
