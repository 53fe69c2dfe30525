/*
 * Sends the carousix-list command line to its import or check command and turns the outcome into
 * an exit status. Help and version are answered directly; a command gets the arguments after its
 * name as views into argv. An import reads the table, converts it in memory, checks the result and
 * writes the output last, while a check prints its findings and a closing tally. Either command
 * returns kExitUsage for arguments it cannot use, and runCarousixList then prints the usage for
 * both.
 */
#include "list/list_tool.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/exit_status.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "list/list_check.h"
#include "list/table_import.h"
#include "text/arena.h"
#include "text/console.h"
#include "text/decimal.h"
#include "text/report.h"
#include "version/program_version.h"

namespace carousix::list {

using io::kExitFailure;
using io::kExitSuccess;
using io::kExitUsage;
using io::outputIsAnInput;
using io::readWholeInput;
using io::writeWholeOutput;

namespace {

constexpr std::string_view kFirst = "--first";

void printVersion() { text::consolePrint("carousix-list %s\n", version::kProgramVersion); }

// kUsage in list_tool_test.cc repeats this text and is compared with it exactly, so the two change
// together.
void printUsage() {
  text::consolePrint("usage:\n");
  text::consolePrint("carousix-list import [--first N] TABLE OUT.txt\n");
  text::consolePrint("carousix-list check CDS.txt\n");
  text::consolePrint("carousix-list --help | -h | --version\n");
}

void printHelp() {
  text::consolePrint(
      "carousix-list: disc lists made from the tables collectors keep, and checked\n");
  // The test of the help looks for the version line, an empty line and the usage directly after
  // one another.
  printVersion();
  text::consolePrint("\n");
  printUsage();
  text::consolePrint("\ncommands:\n");
  text::consolePrint(
      "  import     write the disc list carousix reads from a comma-, semicolon- or "
      "tab-separated\n"
      "             table whose first row names the columns\n");
  text::consolePrint(
      "  check      report what carousix would take silently in a disc list, or stop at "
      "(exit status 1)\n");
  text::consolePrint("\nOptions:\n");
  text::consolePrint(
      "  --first N  import: number the discs of a table without a disc number column from N "
      "(default 1)\n");
}

// Checks the list just made and names rows of the table instead of lines of the list, since the
// table is where a mistake has to be mended. The findings are warnings here and do not change the
// exit status.
void printFindingsAsWarnings(const ImportedList& list, const char* path) {
  const PlaceName row = [&list](std::size_t line) {
    return "row " + std::to_string(list.rowOfLine[line - 1]);
  };
  for (const Finding& finding : checkDiscList(list.text).findings) {
    text::reportWarning("%s", findingText(finding, path, row).c_str());
  }
}

// The files keep their order on the command line: the table first, the output second.
struct ImportArguments {
  std::vector<const char*> files;
  ImportOptions options;
};

// --first N may stand anywhere among the two files.
std::optional<ImportArguments> parseImportArguments(const std::vector<std::string_view>& args) {
  ImportArguments parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != kFirst) {
      // data() serves as a C string only because each view spans a whole argv string, whose
      // terminating zero follows it. A view of part of an argument would not do here.
      parsed.files.push_back(args[i].data());
      continue;
    }
    // A --first at the very end has no number after it; it becomes nullopt and gets the same
    // message as a bad number.
    const std::optional<text::Decimal> first =
        i + 1 < args.size() ? text::readDecimal(args[i + 1], text::DecimalSign::kForbidden,
                                                std::numeric_limits<std::int32_t>::max())
                            : std::nullopt;
    // The digits are checked separately, so "7b" is refused even if a number can be read from its
    // start. args[i + 1] is reached only when first holds a value, and so only when that argument
    // exists.
    const bool whole = first && args[i + 1].find_first_not_of("0123456789") == std::string::npos;
    if (!whole || first->beyondLimit || first->magnitude == 0) {
      text::reportError("--first takes a disc number from 1 to 2147483647");
      return std::nullopt;
    }
    parsed.options.firstNumber = static_cast<std::int32_t>(first->magnitude);
    parsed.options.firstNumberGiven = true;
    // Steps over the number, which would otherwise be taken for a file. A second --first replaces
    // the value of the one before.
    ++i;
  }
  // No message for a wrong number of files: the caller returns kExitUsage, and the usage that
  // follows is the answer.
  if (parsed.files.size() != 2) return std::nullopt;
  return parsed;
}

int runImport(const std::vector<std::string_view>& args) {
  const std::optional<ImportArguments> parsed = parseImportArguments(args);
  if (!parsed) return kExitUsage;
  const char* tablePath = parsed->files[0];
  const char* outputPath = parsed->files[1];
  text::Arena arena;
  const std::optional<std::string_view> table = readWholeInput(tablePath, arena);
  if (!table) return kExitFailure;
  // Asked before the conversion and well before the write, which would replace the table with the
  // list made from it.
  if (outputIsAnInput(outputPath, {tablePath})) return kExitFailure;
  const std::optional<ImportedList> list = importTable(*table, tablePath, parsed->options);
  if (!list) return kExitFailure;
  printImportSummary(*list, tablePath, parsed->options);
  printFindingsAsWarnings(*list, tablePath);
  // Whatever can refuse the table has run by now, so a refused table leaves an earlier output file
  // as it was.
  if (!writeWholeOutput(outputPath, list->text)) return kExitFailure;
  text::consolePrint("Wrote %zu disc%s to %s\n", list->discs, list->discs == 1 ? "" : "s",
                     outputPath);
  return kExitSuccess;
}

int runCheck(const std::vector<std::string_view>& args) {
  if (args.size() != 1) return kExitUsage;
  const char* path = args[0].data();
  text::Arena arena;
  const std::optional<std::string_view> text = readWholeInput(path, arena);
  if (!text) return kExitFailure;
  // A table given by mistake is answered with the import command that converts it, instead of
  // findings about missing "~" signs.
  if (looksLikeTable(*text)) {
    text::reportError("%s is a table, not a disc list: carousix-list import %s CDS.txt makes one",
                      path, path);
    return kExitFailure;
  }
  const CheckReport report = checkDiscList(*text);
  // The findings are the result of this command and go out as ordinary output, unlike the warnings
  // of an import.
  for (const Finding& finding : report.findings) {
    text::consolePrint("%s\n", findingText(finding, path, lineName).c_str());
  }
  const std::size_t count = report.findings.size();
  const std::string findings = count == 0   ? std::string("no findings")
                               : count == 1 ? std::string("1 finding")
                                            : std::to_string(count) + " findings";
  text::consolePrint("%s: %zu line%s, %zu disc%s: %s\n", path, report.lines,
                     report.lines == 1 ? "" : "s", report.discs, report.discs == 1 ? "" : "s",
                     findings.c_str());
  // A single finding is enough for the failure status, so a script can test a list by the status
  // alone.
  return count == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace

int runCarousixList(int argc, const char* const* argv) {
  if (argc < 2) {
    printUsage();
    return kExitUsage;
  }
  const std::string_view command = argv[1];
  // With more arguments behind it, "--help" falls through to the commands and is reported as an
  // unknown one.
  if (argc == 2 && (command == "--help" || command == "-h")) {
    printHelp();
    return kExitSuccess;
  }
  if (argc == 2 && command == "--version") {
    printVersion();
    return kExitSuccess;
  }
  // argc is at least 2 here, so the range is valid, and empty when the command stands alone.
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  // Starting from kExitUsage lets an unknown command end with the usage printed below its error.
  int status = kExitUsage;
  if (command == "import") {
    status = runImport(args);
  } else if (command == "check") {
    status = runCheck(args);
  } else {
    text::reportError("Unknown command %s", argv[1]);
  }
  if (status == kExitUsage) printUsage();
  return status;
}

}  // namespace carousix::list
