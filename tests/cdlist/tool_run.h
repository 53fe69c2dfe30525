// The real carousix-ccf (or carousix) binary run as a user runs it, for the end-to-end tests.
#pragma once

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
  const CommandRun command =
      runShellCommand(shellCommand(tool, arguments) + " 2>'" + std::string(errorsPath) + "'");
  run.status = command.status;
  run.out = command.out;
  run.err = readWholeFile(errorsPath);
  std::remove(errorsPath);
  return run;
}

}  // namespace carousix::testing
