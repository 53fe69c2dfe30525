/*
 * Gives tests scratch directories, whole-file reads and shell commands with captured output. A
 * TempDir owns its directory from constructor to destructor, so paths from write() lead to a file
 * only during its life. The text shellCommand() quotes can go straight to runShellCommand().
 */
#include "tests/support/test_support.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text/console.h"

namespace carousix::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "carousix-XXXXXX").string();
  // mkdtemp() replaces the X's in place, so path_ is set only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Without owner permissions on the directory its entries could not be removed. Errors are
  // swallowed because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view content) const {
  const std::filesystem::path file = path_ / name;
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string shellCommand(const std::string& program, const std::vector<std::string>& arguments) {
  // Quoting keeps spaces and $ literal; no part may itself contain a single quote.
  std::string command = "'" + program + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  return command;
}

CommandRun runShellCommand(const std::string& command) {
  CommandRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  // Output is drained first, since closing the pipe early could end the command by SIGPIPE.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace carousix::testing
