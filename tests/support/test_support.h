// Helpers shared by the unit tests: console capture, scratch files and whole-file reading.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "text/console.h"

namespace carousix::testing {

using carousix::text::ConsoleCapture;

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

// `program` and then each of `arguments`, single-quoted for the shell.
std::string shellCommand(const std::string& program, const std::vector<std::string>& arguments);

// What a shell command gave: its exit status (-1 when it did not exit) and standard output.
struct CommandRun {
  int status = -1;
  std::string out;
};
CommandRun runShellCommand(const std::string& command);

}  // namespace carousix::testing
