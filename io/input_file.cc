#include "io/input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "text/console.h"
#include "text/report.h"

namespace carousix {

File openInput(const char* path, FileMessages messages) {
  File file(std::fopen(path, "rb"));
  int error = errno;
  struct stat info {};
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    file.reset();
    error = EISDIR;
  }
  if (!file) printFileError("Cannot read from", path, error, messages);
  return file;
}

RunInputs::RunInputs(std::initializer_list<const char*> paths) {
  for (const char* path : paths) add(path);
}

void RunInputs::add(const char* path) {
  struct stat info {};
  if (stat(path, &info) == 0) note(info);
}

void RunInputs::add(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) == 0) note(info);
}

void RunInputs::note(const struct stat& info) {
  if (!holds(info.st_dev, info.st_ino)) files_.emplace_back(info.st_dev, info.st_ino);
}

bool RunInputs::holds(dev_t device, ino_t inode) const {
  return std::find(files_.begin(), files_.end(), std::pair{device, inode}) != files_.end();
}

bool outputIsAnInput(const char* output, const RunInputs& inputs) {
  struct stat info {};
  if (stat(output, &info) != 0 || !inputs.holds(info.st_dev, info.st_ino)) return false;
  reportError("Output file %s is also an input file", output);
  return true;
}

}  // namespace carousix
