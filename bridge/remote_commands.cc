// carousix-ccf receive PORT OUT.ccf and carousix-ccf send PORT FILE.ccf: the remote's
// configuration copied off it, and a file put on it with the remote's own copied off first.

#include <optional>
#include <string>

#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "bridge/send_file.h"
#include "io/exit_status.h"
#include "remote/configuration_transfer.h"

namespace carousix::bridge {

using io::kExitUsage;

int runReceiveCommand(Arguments arguments) {
  const std::optional<CommandLine> line = parseCommandLine(arguments, kLinkOption);
  if (!line || line->files.size() != 2) return kExitUsage;
  const remote::LinkOptions link = linkOptions(std::string(line->files[0]), line->link);
  const int status = remote::receiveConfiguration(link, std::string(line->files[1]));
  remote::endIfStopped();
  return status;
}

int runSendCommand(Arguments arguments) {
  const std::optional<CommandLine> line =
      parseCommandLine(arguments, kLinkOption | kForceOption | kIgnoreCrcOption);
  if (!line || line->files.size() != 2) return kExitUsage;
  const remote::LinkOptions link = linkOptions(std::string(line->files[0]), line->link);
  const remote::SendOptions options{line->force, line->link.noBackup, line->link.reboot};
  return sendCheckedFile(std::string(line->files[1]), link, options, line->read);
}

}  // namespace carousix::bridge
