/*
 * Opens input files and detects an output path that would overwrite one of them, printing an error
 * in either case.
 */
#include "io/input_file.h"

#include <sys/stat.h>

#include "text/console.h"

namespace carousix {

File openInput(const char* path) {
  File file(std::fopen(path, "rb"));
  struct stat info {};
  // On Linux fopen opens a folder for reading and only the later reads fail, so the folder is
  // turned away here.
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) file.reset();
  if (!file) consolePrint("ERROR: Cannot read from %s\n", path);
  return file;
}

bool outputIsAnInput(const char* output, std::initializer_list<const char*> inputs) {
  struct stat outputInfo {};
  if (stat(output, &outputInfo) != 0) return false;
  for (const char* input : inputs) {
    struct stat inputInfo {};
    // Device and inode together identify a file, so hard links match too.
    if (stat(input, &inputInfo) == 0 && inputInfo.st_dev == outputInfo.st_dev &&
        inputInfo.st_ino == outputInfo.st_ino) {
      consolePrint("ERROR: Output file %s is also an input file\n", output);
      return true;
    }
  }
  return false;
}

}  // namespace carousix
