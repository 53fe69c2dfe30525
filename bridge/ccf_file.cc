/*
 * Reads a file into memory in chunks of up to 64 KB, and writes one by opening, writing and
 * committing an OutputFile.
 */
#include "bridge/ccf_file.h"

#include <cerrno>
#include <cstdio>

#include "io/input_file.h"
#include "io/output_file.h"
#include "text/file.h"

namespace carousix::bridge {

std::optional<std::vector<std::uint8_t>> readWholeInput(const char* path) {
  const File file = openInput(path, FileMessages::WithReason);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread returns 0 at the end and on an error alike; without this test a partial read would pass
  // as the whole file.
  if (std::ferror(file.get())) {
    printFileError("Cannot read from", path, errno, FileMessages::WithReason);
    return std::nullopt;
  }
  return bytes;
}

bool writeWholeOutput(const char* path, std::string_view bytes, OutputFile::Links links) {
  OutputFile file(FileMessages::WithReason, links);
  if (!file.open(path)) return false;
  const bool written = file.write(bytes);
  // commit() stands first so that it runs even after a failed write.
  return file.commit() && written;
}

}  // namespace carousix::bridge
