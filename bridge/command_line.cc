/*
 * Parses the arguments of a command into a CommandLine in a single pass. Each command passes the
 * set of option bits it accepts. Options with a value are handled in the loop of parseCommandLine,
 * options without one go through the kFlags table in setFlag, and what is left counts as a file.
 * An option outside the accepted set ends the parse with the same message as one that does not
 * exist.
 */
#include "bridge/command_line.h"

#include <algorithm>

#include "job/job_options.h"
#include "text/report.h"

namespace carousix::bridge {
namespace {

int size(std::string_view text) { return static_cast<int>(text.size()); }

struct Flag {
  std::string_view name;
  unsigned option;
};

// The last four share one bit, so a command takes all of them or none; setFlag tells them apart by
// name. Options with a value are not listed, which is why --model given to a command without it
// ends up as an unknown option.
constexpr Flag kFlags[] = {{"--ignore-crc", kIgnoreCrcOption}, {"--force", kForceOption},
                           {"--lossy", kLossyOption},          {"--no-backup", kLinkOption},
                           {"--reboot", kLinkOption},          {"--verbose", kLinkOption},
                           {"--rtscts", kLinkOption}};

// Sets the flag `argument` names; false when it names none the command takes.
bool setFlag(std::string_view argument, unsigned accepted, CommandLine& line) {
  const auto* flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                  [argument](const Flag& each) { return each.name == argument; });
  if (flag == std::end(kFlags) || (accepted & flag->option) == 0) return false;
  if (flag->option == kIgnoreCrcOption) line.read.ignoreCrc = true;
  if (flag->option == kForceOption) line.force = true;
  if (flag->option == kLossyOption) line.options.lossy = true;
  if (argument == "--no-backup") line.link.noBackup = true;
  if (argument == "--reboot") line.link.reboot = true;
  if (argument == "--verbose") line.link.verbose = true;
  if (argument == "--rtscts") line.link.rtsCts = true;
  return true;
}

// A lone "-" and an empty argument count as files. The size is tested first, since front() needs a
// character to look at.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

bool asksForHelp(Arguments arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
    return argument == "--help" || argument == "-h";
  });
}

std::optional<CommandLine> parseCommandLine(Arguments arguments, unsigned accepted) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool model = argument == "--model" && (accepted & kModelOption) != 0;
    const bool encoding = argument == "--encoding" && (accepted & kEncodingOption) != 0;
    const bool send = argument == "--send" && (accepted & kSendOption) != 0;
    // Checked before the value is fetched, so that ++i below cannot run past the end. Only the
    // last position counts as missing: any following argument is taken as the value, even one that
    // starts with a dash.
    if ((model || encoding || send) && i + 1 == arguments.size()) {
      text::reportError("%.*s needs a value", size(argument), argument.data());
      return std::nullopt;
    }
    if (send) {
      line.link.sendPort = std::string(arguments[++i]);
    } else if (model || encoding) {
      const std::string_view value = arguments[++i];
      const bool set = model ? job::setModelOption(value, line.options)
                             : job::setEncodingOption(value, line.options);
      // Nothing is printed here for a value that was refused, only the parse ended.
      if (!set) return std::nullopt;
    } else if (isOption(argument)) {
      if (!setFlag(argument, accepted, line)) {
        text::reportError("Unknown option %.*s", size(argument), argument.data());
        return std::nullopt;
      }
    } else {
      // Files keep their order, whatever options stand between them. Their number is for the
      // command to check, and the views last only as long as the caller's arguments.
      line.files.push_back(argument);
    }
  }
  return line;
}

}  // namespace carousix::bridge
