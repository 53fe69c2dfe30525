// The commands of carousix-ccf, one function each, each in a file of its own
// (<command>_command.cc), listed in the command table of ccf_tool.cc. A command gets the
// arguments after its name, prints everything it has to say, and returns the exit status;
// kExitUsage makes the tool print its usage after the command's own message, if any.
#pragma once

#include <span>
#include <string_view>

namespace carousix::bridge {

using Arguments = std::span<const std::string_view>;

// carousix-ccf info [--ignore-crc] HOME.ccf
int runInfoCommand(Arguments arguments);
// carousix-ccf decompile HOME.ccf HOME.csf [--ignore-crc] [--force]
int runDecompileCommand(Arguments arguments);

// carousix-ccf compile HOME.csf HOME.ccf [--model NAME] [--force] [--encoding utf-8|cp1252]
// [--lossy]
int runCompileCommand(Arguments arguments);

// carousix-ccf cdlist CDS.txt HOME.ccf OUT.ccf [--ignore-crc] [--model NAME] [--force]
// [--encoding utf-8|cp1252] [--lossy]
int runCdListCommand(Arguments arguments);

// carousix-ccf receive PORT OUT.ccf [--verbose] [--rtscts]
int runReceiveCommand(Arguments arguments);

// carousix-ccf send PORT FILE.ccf [--force] [--no-backup] [--reboot] [--verbose] [--rtscts]
int runSendCommand(Arguments arguments);

}  // namespace carousix::bridge
