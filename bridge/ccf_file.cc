/*
 * Moves whole files between disk and memory, reading in chunks through a File and writing through
 * an OutputFile that is committed at the end.
 */
#include "bridge/ccf_file.h"

#include <cstdio>

#include "io/input_file.h"
#include "io/output_file.h"
#include "text/console.h"
#include "text/file.h"

namespace carousix::bridge {

std::optional<std::vector<std::uint8_t>> readWholeInput(const char* path) {
  const File file = openInput(path);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
  if (std::ferror(file.get())) {
    consolePrint("ERROR: Cannot read from %s\n", path);
    return std::nullopt;
  }
  return bytes;
}

bool writeWholeOutput(const char* path, std::string_view bytes) {
  OutputFile file;
  if (!file.open(path)) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) == bytes.size();
  // commit() stands first so that it runs even after a short write, which still makes the result
  // false.
  return file.commit() && written;
}

}  // namespace carousix::bridge
