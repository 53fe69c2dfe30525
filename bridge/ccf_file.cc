#include "bridge/ccf_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "text/console.h"
#include "text/file.h"

namespace carousix::bridge {

std::optional<std::vector<std::uint8_t>> readWholeInput(const char* path) {
  const File file(std::fopen(path, "rb"));
  struct stat info {};
  if (!file || fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
    consolePrint("ERROR: Cannot read from %s\n", path);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  if (std::ferror(file.get())) {
    consolePrint("ERROR: Cannot read from %s\n", path);
    return std::nullopt;
  }
  return bytes;
}

bool writeWholeOutput(const char* path, std::string_view bytes) {
  const std::string temporary = std::string(path) + ".carousix-new";
  File file(std::fopen(temporary.c_str(), "wb"));
  bool ok = file != nullptr;
  if (ok) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    ok = std::fflush(file.get()) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path) == 0;
    if (!ok) std::remove(temporary.c_str());
  }
  if (!ok) consolePrint("ERROR: Cannot write to %s\n", path);
  return ok;
}

}  // namespace carousix::bridge
