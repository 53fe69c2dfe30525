/*
 * Dispatches one run of the carousix-ccf command line. runCarousixCcf deals with the options that
 * stand alone, then looks the first argument up in kCommands and hands the rest to that entry's
 * function, whose return value becomes the exit status. printUsage and printHelp walk the same
 * table, so an entry added there can be run and is listed at once. The usage that follows a
 * kExitUsage status is printed here, after whatever message the command gave.
 */
#include "bridge/ccf_tool.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/commands.h"
#include "text/console.h"
#include "version/program_version.h"

namespace carousix::bridge {
namespace {

struct Command {
  std::string_view name;
  std::string_view arguments;  // as the usage shows them
  std::string_view summary;
  int (*run)(Arguments);
};

// One line a command, in the order the usage lists them.
constexpr std::array kCommands{
    Command{"info", "[--ignore-crc] HOME.ccf",
            "print the header, the objects and the memory a CCF file takes", runInfoCommand},
    Command{"decompile", "HOME.ccf HOME.csf [--force]",
            "write a CCF file as CSF, its icons as BMP pictures in BMP beside it",
            runDecompileCommand},
    Command{
        "compile", "HOME.csf HOME.ccf [--model NAME] [--force] [--encoding utf-8|cp1252] [--lossy]",
        "compile a CSF configuration into a CCF file for a model of the remote", runCompileCommand},
    Command{"cdlist",
            "CDS.txt HOME.ccf OUT.ccf [--model NAME] [--force] [--encoding utf-8|cp1252] [--lossy]",
            "add the CD List device of a disc list to a CCF file, with its pictures, in one run",
            runCdListCommand},
};

void printVersion() { consolePrint("carousix-ccf %s\n", kProgramVersion); }

void printUsage() {
  consolePrint("usage:\n");
  for (const Command& command : kCommands) {
    // A string_view carries no promise of a closing null, so the length goes along as the
    // precision of "%.*s", which printf takes as an int.
    consolePrint("carousix-ccf %.*s %.*s\n", static_cast<int>(command.name.size()),
                 command.name.data(), static_cast<int>(command.arguments.size()),
                 command.arguments.data());
  }
  consolePrint("carousix-ccf --help | -h | --version\n");
}

void printHelp() {
  consolePrint("carousix-ccf: the Pronto remote's own CCF files, read and written\n");
  printVersion();
  consolePrint("\n");
  printUsage();
  consolePrint("\ncommands:\n");
  for (const Command& command : kCommands) {
    consolePrint("  %-10.*s %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                 static_cast<int>(command.summary.size()), command.summary.data());
  }
  consolePrint("\nOptions:\n");
  consolePrint("  --ignore-crc  read a file whose checksum does not match (a warning)\n");
  consolePrint(
      "  --model NAME  compile for that model (default: the CSF's Model(...), else "
      "TSU2000)\n");
  consolePrint("  --force       decompile: replace picture files that hold other pictures;\n");
  consolePrint(
      "                compile, cdlist: write a file that does not fit the model's memory\n");
  consolePrint(
      "  --encoding E  the CSF's texts are utf-8 or cp1252 (default: utf-8 when the "
      "file is valid UTF-8, else cp1252)\n");
  consolePrint(
      "  --lossy       \"?\" for characters the remote cannot show, instead of an "
      "error\n");
}

const Command* findCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

int runCarousixCcf(int argc, const char* const* argv) {
  // Without this check argv[1] below would not be an argument.
  if (argc < 2) {
    printUsage();
    return kExitUsage;
  }
  const std::string_view first = argv[1];
  // The options count only when nothing follows them: "--help info" goes on to findCommand, which
  // has no such name, and ends as an unknown command.
  if (argc == 2 && (first == "--help" || first == "-h")) {
    printHelp();
    return kExitSuccess;
  }
  if (argc == 2 && first == "--version") {
    printVersion();
    return kExitSuccess;
  }
  const Command* command = findCommand(first);
  if (!command) {
    consolePrint("ERROR: Unknown command %s\n", argv[1]);
    printUsage();
    return kExitUsage;
  }
  // With argc at 2 both ends are equal and the command gets an empty list. The views point into
  // argv, and the vector lives until the command returns.
  const std::vector<std::string_view> arguments(argv + 2, argv + argc);
  const int status = command->run(arguments);
  if (status == kExitUsage) printUsage();
  return status;
}

}  // namespace carousix::bridge
