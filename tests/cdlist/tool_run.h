// The real carousix-ccf (or carousix) binary run as a user runs it, for the end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace carousix::testing {

struct ToolRun {
  int status = -1;
  std::string console;
};

// Runs `tool` with `arguments` (each single-quoted for the shell), its standard error joined to
// the console text.
inline ToolRun runBinary(const std::string& tool, const std::vector<std::string>& arguments) {
  std::string command = "'" + tool + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += " 2>&1";
  ToolRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.console.append(buffer, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace carousix::testing
