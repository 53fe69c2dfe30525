// carousix-bmpgen <artwork folder> <output folder>: turns the text grids of the pictures that
// the generated "CD List" device names into the BMP files the remote's editor loads. The
// artwork folder holds sizes.txt and one <name>.txt grid per listed picture; each becomes
// <name>.bmp in the output folder, which is made if missing.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/bmpgen/artwork_list.h"
#include "tools/bmpgen/bmp_file.h"
#include "tools/bmpgen/gray_picture.h"
#include "tools/bmpgen/report.h"

namespace carousix {
namespace {

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    reportArtworkError("cannot open %s", path.c_str());
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    reportArtworkError("cannot read %s", path.c_str());
    return std::nullopt;
  }
  return text;
}

[[nodiscard]] bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reportArtworkError("cannot create %s", path.c_str());
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    reportArtworkError("cannot write %s", path.c_str());
    return false;
  }
  return true;
}

std::optional<GrayPicture> readPicture(const ArtworkSize& entry,
                                       const std::filesystem::path& from) {
  const std::optional<std::string> grid = readFile(from / (entry.name + ".txt"));
  if (!grid) return std::nullopt;
  return readGrayGrid(*grid, entry.name + ".txt", entry.width, entry.height);
}

// Every grid is read and checked, each fault reported, before any file is written, so a broken
// grid leaves the previous set untouched.
[[nodiscard]] bool generateSet(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::optional<std::string> sizes = readFile(from / "sizes.txt");
  if (!sizes) return false;
  const std::optional<std::vector<ArtworkSize>> list = readArtworkList(*sizes);
  if (!list) return false;
  std::vector<GrayPicture> pictures;
  for (const ArtworkSize& entry : *list) {
    std::optional<GrayPicture> picture = readPicture(entry, from);
    if (picture) pictures.push_back(std::move(*picture));
  }
  if (pictures.size() != list->size()) return false;
  std::error_code error;
  std::filesystem::create_directories(to, error);
  if (error) {
    reportArtworkError("cannot make %s: %s", to.c_str(), error.message().c_str());
    return false;
  }
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!writeFile(to / ((*list)[i].name + ".bmp"), encodeBmp(pictures[i]))) return false;
  }
  return true;
}

}  // namespace
}  // namespace carousix

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: carousix-bmpgen <artwork folder> <output folder>\n", stderr);
    return 2;
  }
  return carousix::generateSet(argv[1], argv[2]) ? 0 : 1;
}
