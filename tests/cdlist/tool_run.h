// The real carousix-ccf (or carousix) binary run as a user runs it, for the end-to-end tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace carousix::testing {

struct ToolRun {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `tool` with `arguments` (each single-quoted for the shell), its standard output and
// standard error kept apart.
inline ToolRun runBinary(const std::string& tool, const std::vector<std::string>& arguments) {
  ToolRun run;
  char errorsPath[] = "/tmp/carousix-stderr-XXXXXX";
  const int errors = mkstemp(errorsPath);
  if (errors < 0) return run;
  close(errors);
  std::string command = "'" + tool + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " 2>'" + std::string(errorsPath) + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe != nullptr) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  run.err = readWholeFile(errorsPath);
  std::remove(errorsPath);
  return run;
}

}  // namespace carousix::testing
