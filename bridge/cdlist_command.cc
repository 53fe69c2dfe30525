// carousix-ccf cdlist CDS.txt HOME.ccf OUT.ccf [--model NAME] [--force] [--encoding E] [--lossy]:
// the job of job/cdlist_job.h on the files the command line names.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "bridge/send_file.h"
#include "io/exit_status.h"
#include "io/input_file.h"
#include "io/job_output.h"
#include "job/cdlist_job.h"
#include "text/report.h"

namespace carousix::bridge {

using io::kExitSuccess;
using text::reportError;

using io::FileJobOutput;
using io::FileMessages;
using io::kExitUsage;
using io::readWholeInput;
using io::RunInputs;

namespace {

// What the command line comes to: the job that makes OUT.ccf, and the settings for sending it
// afterwards, which the job itself does not get.
struct Parsed {
  job::CdListJob job;
  LinkLine link;
};

// Gives none for a usage error. A wrong number of files has no message of its own: the usage the
// tool prints on kExitUsage is the answer.
std::optional<Parsed> parseArguments(Arguments arguments) {
  const std::optional<CommandLine> line =
      parseCommandLine(arguments, kIgnoreCrcOption | kModelOption | kForceOption | kEncodingOption |
                                      kLossyOption | kLinkOption | kSendOption);
  if (!line || line->files.size() != 3) return std::nullopt;
  const LinkLine& link = line->link;
  // parseCommandLine accepts the link flags without a port, so their dependence on --send is
  // checked here. --force is not in the test because it also has a meaning without --send: writing
  // a file that does not fit.
  if (!link.sendPort && (link.noBackup || link.reboot || link.verbose || link.rtsCts)) {
    reportError("--no-backup, --reboot, --verbose and --rtscts go with --send PORT");
    return std::nullopt;
  }
  job::CdListJob parsed;
  // The files are views of the arguments; the job keeps strings of its own.
  parsed.discList.name = std::string(line->files[0]);
  parsed.configuration.name = std::string(line->files[1]);
  parsed.outputName = std::string(line->files[2]);
  parsed.read = line->read;
  parsed.options = line->options;
  parsed.force = line->force;
  return Parsed{std::move(parsed), link};
}

// The input read whole from the file it names, when the job asks for it; the bytes stay in
// `bytes`.
void readFromFile(job::JobInput& input, std::optional<std::vector<std::uint8_t>>& bytes) {
  // The callback holds references to `input` and `bytes`, so both must stay where they are until
  // the job has run. The view it returns points into `bytes` and lasts until that vector changes.
  input.read = [&input, &bytes]() -> std::optional<std::string_view> {
    bytes = readWholeInput(input.name.c_str(), FileMessages::kWithReason);
    if (!bytes) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  };
}

}  // namespace

int runCdListCommand(Arguments arguments) {
  std::optional<Parsed> command = parseArguments(arguments);
  if (!command) return kExitUsage;
  // A pointer into `command`, not a copy: the read callbacks set below refer to the inputs inside
  // this very job, and moving or copying it afterwards would leave them referring to the old one.
  job::CdListJob* parsed = &command->job;
  std::optional<std::vector<std::uint8_t>> discList;
  std::optional<std::vector<std::uint8_t>> configuration;
  readFromFile(parsed->discList, discList);
  readFromFile(parsed->configuration, configuration);
  RunInputs inputs{parsed->discList.name.c_str(), parsed->configuration.name.c_str()};
  FileJobOutput output(parsed->outputName.c_str(), inputs, FileMessages::kWithReason);
  const int status = job::runCdListJob(*parsed, output).status;
  const LinkLine& link = command->link;
  // The file is sent only after the job succeeded; without --send, or after a failure, the job's
  // status is the command's. Past this line sendPort is known to hold a value.
  if (status != kExitSuccess || !link.sendPort) return status;
  // One --force serves both steps: it was given to the job for the memory limit, and here it lets
  // the send replace a configuration changed on the remote.
  const remote::SendOptions options{parsed->force, link.noBackup, link.reboot};
  return sendCheckedFile(parsed->outputName, linkOptions(*link.sendPort, link), options,
                         parsed->read);
}

}  // namespace carousix::bridge
