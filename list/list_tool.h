// The carousix-list command line: import a table as a disc list, or check a disc list.
// --help, -h and --version stand alone.
#pragma once

namespace carousix::list {

// Runs the tool as its main() would, printing to the console; returns the exit status.
int runCarousixList(int argc, const char* const* argv);

}  // namespace carousix::list
