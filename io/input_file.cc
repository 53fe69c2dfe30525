/*
 * Opens and reads input files, and tells by device and inode whether an output is one of them.
 * Both whole-file readers go through openInput, which reports a failed open, so they print only
 * for a failed read. outputIsAnInput knows only the files noted in RunInputs before the call.
 */
#include "io/input_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "text/report.h"
#include "text/stream_text.h"

namespace carousix::io {

using text::Arena;
using text::File;
using text::readWholeStream;
using text::reportError;

File openInput(const char* path, FileMessages messages) {
  File file(std::fopen(path, "rb"));
  // Saved at once, since fstat can overwrite errno before the message is printed.
  int error = errno;
  struct stat info {};
  // Opening a folder with "rb" can succeed, so it is turned here into the same failure as a failed
  // fopen.
  if (file && fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    file.reset();
    error = EISDIR;
  }
  if (!file) printFileError("Cannot read from", path, error, messages);
  return file;
}

std::optional<std::vector<std::uint8_t>> readWholeInput(const char* path, FileMessages messages) {
  const File file = openInput(path, messages);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread gives 0 both at the end and on an error; an empty file passes and gives an empty vector,
  // not nullopt.
  if (std::ferror(file.get())) {
    printFileError("Cannot read from", path, errno, messages);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string_view> readWholeInput(const char* path, Arena& arena,
                                               FileMessages messages) {
  const File file = openInput(path, messages);
  if (!file) return std::nullopt;
  std::string_view text;
  if (!readWholeStream(file.get(), arena, text)) {
    printFileError("Cannot read from", path, errno, messages);
    return std::nullopt;
  }
  return text;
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
  // Inode numbers are unique only within one device, so both must match.
  return std::find(files_.begin(), files_.end(), std::pair{device, inode}) != files_.end();
}

bool outputIsAnInput(const char* output, const RunInputs& inputs) {
  struct stat info {};
  // An output that does not exist yet fails stat and so counts as no input.
  if (stat(output, &info) != 0 || !inputs.holds(info.st_dev, info.st_ino)) return false;
  reportError("Output file %s is also an input file", output);
  return true;
}

}  // namespace carousix::io
