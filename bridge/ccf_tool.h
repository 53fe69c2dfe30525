// The carousix-ccf command line: the command's name picks one of the commands of commands.h,
// which gets the remaining arguments. --help, -h and --version stand alone.
#pragma once

namespace carousix::bridge {

// Exit statuses, as carousix's own.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs the tool as its main() would, printing to the console; returns the exit status.
int runCarousixCcf(int argc, const char* const* argv);

}  // namespace carousix::bridge
