/*
 * Turns the argument list of carousix-ccf into the run of one command and an exit status. A
 * constant table ties each command's name to its usage text, its option help and its function; the
 * dispatch and the help texts both read that table. runCarousixCcf answers the tool's own help and
 * version requests first, then looks the name up, answers a help request among the command's
 * arguments itself, and otherwise hands over the arguments after the name. When a command returns
 * kExitUsage the usage is printed here, after whatever message the command gave.
 */
#include "bridge/ccf_tool.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "job/job_options.h"
#include "text/console.h"
#include "text/report.h"
#include "version/program_version.h"

namespace carousix::bridge {

using io::kExitSuccess;
using io::kExitUsage;

using text::consolePrint;
using text::reportError;

namespace {

// The precision of "%.*s" must be an int, while a string_view counts in size_t; passed uncast
// through a variadic call it would be read wrongly. The views are printed with a length because a
// string_view need not end in a null character.
int size(std::string_view text) { return static_cast<int>(text.size()); }

// One line of a help's option list: the option as typed, what it does.
struct OptionHelp {
  // Left empty on a row that continues the text of the row above: the padding of printOptions then
  // puts the text in the same column. At most 12 characters keep that column straight.
  std::string_view option;
  std::string_view text;
};

constexpr OptionHelp kIgnoreCrc{"--ignore-crc",
                                "read a file whose checksum does not match (a warning)"};
constexpr OptionHelp kLossy{"--lossy",
                            "\"?\" for characters the remote cannot show, instead of an error"};
constexpr OptionHelp kForceToFit{"--force", "write a file that does not fit the model's memory"};
// printOptions compares the option with the exact text "--model NAME" to decide where the model
// names go, so a new wording here has to be made there and in the rows of kCdListOptions too.
constexpr OptionHelp kModel{"--model NAME",
                            "compile for that model (default: the CSF's Model(...), else TSU2000)"};

constexpr OptionHelp kVerbose{"--verbose",
                              "log every byte exchanged with the remote on standard error"};
constexpr OptionHelp kRtsCts{"--rtscts", "hardware flow control (RTS/CTS) on the serial line"};
constexpr OptionHelp kNoBackup{"--no-backup", "do not copy the remote's configuration off first"};
constexpr OptionHelp kReboot{"--reboot", "restart the remote once the file is on it"};
constexpr std::array kReceiveOptions{kVerbose, kRtsCts};
// Send has a --force row of its own since kForceToFit speaks of the model's memory, and here the
// option is about a configuration changed on the remote.
constexpr std::array kSendOptions{
    OptionHelp{"--force", "send over a configuration changed on the remote and not copied off"},
    kNoBackup,
    kReboot,
    kVerbose,
    kRtsCts,
    kIgnoreCrc};
constexpr std::array kInfoOptions{kIgnoreCrc};
constexpr std::array kDecompileOptions{
    kIgnoreCrc,
    OptionHelp{"--force", "replace picture files that hold other pictures, and symbolic links"},
    OptionHelp{"", "in their place (the link itself, never what it names)"}};
constexpr std::array kCompileOptions{
    kModel, kForceToFit,
    OptionHelp{"--encoding E", "the CSF's texts are utf-8 or cp1252 (default: utf-8 when the"},
    OptionHelp{"", "file is valid UTF-8, else cp1252)"}, kLossy};
// The rows for --model and --encoding are written out instead of shared with compile, because the
// defaults differ: the model comes from HOME.ccf, and the encoding rule is about the CD list.
constexpr std::array kCdListOptions{
    kIgnoreCrc,
    OptionHelp{"--model NAME", "compile for that model (default: the model of HOME.ccf)"},
    kForceToFit,
    OptionHelp{"--encoding E", "the CD list is utf-8 or cp1252 (default: utf-8 when it is valid"},
    OptionHelp{"", "UTF-8 beyond ASCII, else cp1252)"},
    kLossy,
    OptionHelp{"--send PORT", "then send OUT.ccf to the remote on PORT, as send does; --force"},
    OptionHelp{"", "also sends over a configuration changed on the remote"},
    kNoBackup,
    kReboot,
    kVerbose,
    kRtsCts};
// The tool's help lists every option once.
constexpr std::array kAllOptions{
    OptionHelp{"--ignore-crc",
               "info, decompile, cdlist: read a file whose checksum does not "
               "match (a warning)"},
    kModel,
    OptionHelp{"--force", "decompile: replace picture files that hold other pictures, and"},
    OptionHelp{"", "symbolic links in their place (the link itself, never what it names);"},
    OptionHelp{"", "compile, cdlist: write a file that does not fit the model's memory"},
    OptionHelp{"--encoding E", "the CSF's texts (cdlist: the CD list's) are utf-8 or cp1252"},
    OptionHelp{"", "(default: utf-8 when valid UTF-8, else cp1252)"},
    kLossy,
    OptionHelp{"--force", "send, cdlist --send: send over a configuration changed on the"},
    OptionHelp{"", "remote and not copied off"},
    OptionHelp{"--send PORT", "cdlist: then send OUT.ccf to the remote on PORT"},
    kNoBackup,
    kReboot,
    kVerbose,
    kRtsCts};

// One row of the command table. The views and the span own nothing: they refer to string literals
// and to the constant option arrays above, which live as long as the program.
struct Command {
  std::string_view name;
  std::string_view arguments;  // as the usage shows them
  std::string_view summary;
  std::span<const OptionHelp> options;
  // Gets the arguments after the command's name and returns the exit status; kExitUsage makes
  // runCarousixCcf print the usage.
  int (*run)(Arguments);
};

// One line a command, in the order the usage lists them.
constexpr std::array kCommands{
    Command{"info", "[--ignore-crc] HOME.ccf",
            "print the header, the objects and the memory a CCF file takes", kInfoOptions,
            runInfoCommand},
    Command{"decompile", "HOME.ccf HOME.csf [--ignore-crc] [--force]",
            "write a CCF file as CSF, its icons as BMP pictures in BMP beside it",
            kDecompileOptions, runDecompileCommand},
    Command{"compile",
            "HOME.csf HOME.ccf [--model NAME] [--force] [--encoding utf-8|cp1252] [--lossy]",
            "compile a CSF configuration into a CCF file for a model of the remote",
            kCompileOptions, runCompileCommand},
    Command{"cdlist",
            "CDS.txt HOME.ccf OUT.ccf [--ignore-crc] [--model NAME] [--force] "
            "[--encoding utf-8|cp1252] [--lossy] [--send PORT ...]",
            "add the CD List device of a disc list to a CCF file, with its pictures, in one run",
            kCdListOptions, runCdListCommand},
    Command{"receive", "PORT OUT.ccf [--verbose] [--rtscts]",
            "copy the configuration of the remote on serial port PORT to a CCF file",
            kReceiveOptions, runReceiveCommand},
    Command{"send", "PORT FILE.ccf [--force] [--no-backup] [--reboot] [--verbose] [--rtscts]",
            "send a CCF file to the remote on PORT, its own configuration backed up first",
            kSendOptions, runSendCommand},
};

void printVersion() { consolePrint("carousix-ccf %s\n", version::kProgramVersion); }

void printUsageLine(const Command& command) {
  consolePrint("carousix-ccf %.*s %.*s\n", size(command.name), command.name.data(),
               size(command.arguments), command.arguments.data());
}

void printUsage() {
  consolePrint("usage:\n");
  for (const Command& command : kCommands) printUsageLine(command);
  consolePrint("carousix-ccf COMMAND --help | help [COMMAND]\n");
  consolePrint("carousix-ccf --help | -h | --version\n");
}

// The names --model takes, after the indent of an option's text, in lines of at most 96
// characters.
void printModelNames() {
  // The column where printOptions starts an option's text: 2 spaces, 12 for the option, 2 more.
  // The two have to change together.
  constexpr std::size_t kIndent = 16;
  constexpr std::size_t kWidth = 96;
  std::string line(kIndent, ' ');
  line += "models:";
  // The names are split at spaces, so the remark about letter case is wrapped word by word like
  // the names themselves.
  const std::string names = job::modelNames() + " (letter case ignored)";
  std::size_t start = 0;
  while (start < names.size()) {
    std::size_t end = names.find(' ', start);
    if (end == std::string::npos) end = names.size();
    const std::string_view word = std::string_view(names).substr(start, end - start);
    // The 1 is the space put before the word. With 90 characters in the line, a word of 5 still
    // fits (96) and one of 6 starts a new line (97).
    if (line.size() + 1 + word.size() > kWidth) {
      consolePrint("%s\n", line.c_str());
      // One space short of the indent, as the space added before each word supplies the last one.
      line.assign(kIndent - 1, ' ');
    }
    line += ' ';
    line += word;
    // After the last word, end is names.size(), so start passes the size and the loop ends; the
    // line still being filled is printed below it.
    start = end + 1;
  }
  consolePrint("%s\n", line.c_str());
}

void printOptions(std::span<const OptionHelp> options) {
  consolePrint("\nOptions:\n");
  for (const OptionHelp& option : options) {
    // "%-12.*s" pads a short option to 12 characters but cuts none, so a longer one would push its
    // text to the right.
    consolePrint("  %-12.*s  %.*s\n", size(option.option), option.option.data(), size(option.text),
                 option.text.data());
    if (option.option == "--model NAME") printModelNames();
  }
}

// The help of the whole tool, for --help, -h and a bare "help". It prints kAllOptions, a list kept
// by hand beside the lists of the commands: a new option has to be entered in both.
void printHelp() {
  consolePrint("carousix-ccf: the Pronto remote's own CCF files, read and written\n");
  printVersion();
  consolePrint("\n");
  printUsage();
  consolePrint("\ncommands:\n");
  for (const Command& command : kCommands) {
    consolePrint("  %-10.*s %.*s\n", size(command.name), command.name.data(), size(command.summary),
                 command.summary.data());
  }
  printOptions(kAllOptions);
  consolePrint("\nERROR and WARNING lines go to standard error, everything else to standard\n");
  consolePrint(
      "output. Exit status: 0 done, 1 failed (the message says why), 2 wrong arguments.\n");
}

void printCommandHelp(const Command& command) {
  consolePrint("usage: ");
  printUsageLine(command);
  consolePrint("%.*s\n", size(command.summary), command.summary.data());
  printOptions(command.options);
}

// Matches the name exactly, letter case included. The result points into kCommands and so stays
// valid; null means that there is no such command.
const Command* findCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Prints the usage itself and is returned straight from runCarousixCcf, ahead of the check that
// prints the usage for a command, so it appears once. It takes the argv pointer since "%s" needs a
// string ending in a null character.
int unknownCommand(const char* name) {
  reportError("Unknown command %s", name);
  printUsage();
  return kExitUsage;
}

// carousix-ccf help [COMMAND]
int runHelp(int argc, const char* const* argv) {
  // argv[1] is "help" here, so 2 means no command was named and 3 means one was.
  if (argc == 2) {
    printHelp();
    return kExitSuccess;
  }
  const Command* command = argc == 3 ? findCommand(argv[2]) : nullptr;
  // Two cases end here: "help nosuch" reports the unknown name, while "help info send" has too
  // many arguments and gets the usage alone. The comma expression prints the usage and yields
  // kExitUsage.
  if (!command) return argc == 3 ? unknownCommand(argv[2]) : (printUsage(), kExitUsage);
  printCommandHelp(*command);
  return kExitSuccess;
}

}  // namespace

// The order of the checks matters: argv[1] is read only once argc is known to be at least 2, and
// the tool's own options are tried before the command table.
int runCarousixCcf(int argc, const char* const* argv) {
  if (argc < 2) {
    printUsage();
    return kExitUsage;
  }
  const std::string_view first = argv[1];
  // With anything after it, --help is not taken here but looked up as a command, and so reported
  // as unknown.
  if (argc == 2 && (first == "--help" || first == "-h")) {
    printHelp();
    return kExitSuccess;
  }
  if (argc == 2 && first == "--version") {
    printVersion();
    return kExitSuccess;
  }
  if (first == "help") return runHelp(argc, argv);
  const Command* command = findCommand(first);
  if (!command) return unknownCommand(argv[1]);
  // The views refer to the caller's argv, and the command gets a span over this vector, which
  // outlives the run. With argc 2 the range is empty, and the command sees no arguments.
  const std::vector<std::string_view> arguments(argv + 2, argv + argc);
  // Asked before the command parses anything, so "compile --fast --help" shows the help and
  // succeeds instead of failing on the unknown option.
  if (asksForHelp(arguments)) {
    printCommandHelp(*command);
    return kExitSuccess;
  }
  const int status = command->run(arguments);
  if (status == kExitUsage) printUsage();
  return status;
}

}  // namespace carousix::bridge
