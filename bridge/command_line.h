// The options of carousix-ccf's commands, read the same way by each: the files in order, and the
// options a command takes anywhere among them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/commands.h"
#include "ccf/ccf_reader.h"
#include "mapping/ccf_from_csf.h"

namespace carousix::bridge {

// The options a command may be given, as bits.
enum OptionSet : unsigned {
  kIgnoreCrcOption = 1u << 0,  // --ignore-crc: a CCF file is read
  kForceOption = 1u << 1,      // --force
  kModelOption = 1u << 2,      // --model NAME
  kEncodingOption = 1u << 3,   // --encoding utf-8|cp1252
  kLossyOption = 1u << 4,      // --lossy
  // --no-backup, --reboot, --verbose, --rtscts: the remote's configuration is sent
  kLinkOption = 1u << 5,
  kSendOption = 1u << 6,  // --send PORT
};

// What a command that talks to the remote is told of the line and of a send.
struct LinkLine {
  std::optional<std::string> sendPort;  // --send PORT
  bool noBackup = false;
  bool reboot = false;
  bool verbose = false;
  bool rtsCts = false;
};

struct CommandLine {
  std::vector<std::string_view> files;
  ccf::ReadOptions read;
  mapping::CompileOptions options;
  bool force = false;
  LinkLine link;
};

// Whether `arguments` ask for the command's help: --help or -h among them.
bool asksForHelp(Arguments arguments);

// The files and options of `arguments`, taking the options in `accepted`; none after the message
// of an option the command does not take, a value missing or one not known (a model, an
// encoding): a usage error.
std::optional<CommandLine> parseCommandLine(Arguments arguments, unsigned accepted);

}  // namespace carousix::bridge
