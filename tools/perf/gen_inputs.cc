// carousix-gen-inputs <discs> <artists> <base CSF bytes> <cd list out> <base CSF out>
// Writes a CD list of <discs> discs by <artists> artists and a base CSF of about
// <base CSF bytes> bytes, the same bytes on every run, for timing the tool end to end.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/perf/input_generator.h"

namespace {

bool readCount(std::string_view text, std::size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool writeFile(const char* path, const std::string& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t discs = 0;
  std::size_t artists = 0;
  std::size_t baseBytes = 0;
  if (argc != 6 || !readCount(argv[1], discs) || !readCount(argv[2], artists) ||
      !readCount(argv[3], baseBytes) || artists == 0 || discs < artists) {
    std::fputs(
        "usage: carousix-gen-inputs <discs> <artists> <base CSF bytes> <cd list out> "
        "<base CSF out>\n(discs >= artists >= 1)\n",
        stderr);
    return 2;
  }
  if (!writeFile(argv[4], carousix::generateCdList(discs, artists))) {
    std::fprintf(stderr, "cannot write %s\n", argv[4]);
    return 1;
  }
  if (!writeFile(argv[5], carousix::generateBaseCsf(baseBytes))) {
    std::fprintf(stderr, "cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
