// The carousix-ccf command line: the command's name picks one of the commands of commands.h,
// which gets the remaining arguments. --help, -h and --version stand alone.
#pragma once

#include "io/exit_status.h"

namespace carousix::bridge {

// Runs the tool as its main() would, printing to the console; returns the exit status.
int runCarousixCcf(int argc, const char* const* argv);

}  // namespace carousix::bridge
