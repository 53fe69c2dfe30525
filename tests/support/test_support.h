// Helpers shared by the unit tests: console capture, scratch files and whole-file reading.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "text/console.h"

namespace carousix::testing {

using carousix::ConsoleCapture;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` byte for byte to `name` inside the directory and returns its path.
  std::filesystem::path write(std::string_view name, std::string_view content) const;

 private:
  std::filesystem::path path_;
};

std::string readWholeFile(const std::filesystem::path& path);

}  // namespace carousix::testing
