#include "app/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "catalogue/cd_list.h"
#include "csf/csf_line_list.h"
#include "csf/csf_sink.h"
#include "csf/csf_writer.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "text/console.h"
#include "text/file.h"
#include "text/file_signature.h"
#include "text/report.h"
#include "version/program_version.h"

namespace carousix {
namespace {

void printBannerAndUsage() {
  consolePrint("\n");
  consolePrint("Carousix CD Megachanger list creator for Pronto\n");
  consolePrint("Copyright (C) 2000 the Carousix authors. Free software under the MIT licence.\n");
  consolePrint("Version %s\n", kProgramVersion);
  consolePrint("\n");
  consolePrint("usage:\n");
  consolePrint("carousix <cd list> <base input csf> <output csf>\n");
  consolePrint("\n");
  consolePrint("Mail comments and suggestions to %s\n", kContactEmail);
  consolePrint("Updates appear at %s\n", kHomePage);
  consolePrint("Updates are also posted at %s\n", kUpdatesSite);
}

bool asksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "--version";
}

// Whether `file` begins as the remote's CCF files do. Only a regular file is looked at, without
// moving its stream.
bool isCcfFile(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::array<std::uint8_t, kCcfIdentificationEnd> head{};
  const ssize_t got = pread(fileno(file), head.data(), head.size(), 0);
  return got == static_cast<ssize_t>(head.size()) && beginsLikeCcf(head);
}

// commit() finds and reports any error the stream met and puts the file in place of the output;
// a failed merge leaves the old output as it was. The disk writes each piece while the next is
// made.
bool mergeAndWrite(const CsfNode& root, CdListRun& run, OutputFile& output) {
  CsfTextWriter writer(output.stream(), [&output] { output.startWriteback(); });
  if (!writeWithCdListDevice(root, run, writer)) return false;
  consolePrint("Merge done\n");
  const bool written = writer.finish();
  return output.commit() && written;
}

// Draws the device into the tree, the merge as carousix-ccf needs it.
bool mergeIntoTree(CdListRun& run) {
  CsfTreeSink block(*run.device.statement());
  if (!run.device.render(*run.layout, block)) return false;
  consolePrint("Merge done\n");
  return true;
}

// For an output written in place (a pipe, a terminal, a device), where what is written cannot
// be taken back: the device is drawn into the tree first, so that a merge that fails writes
// nothing there at all.
bool mergeThenWrite(const CsfNode& root, CdListRun& run, OutputFile& output) {
  if (!mergeIntoTree(run)) return false;
  const bool written = root.write(output.stream(), 0);
  return output.commit() && written;
}

int runStages(std::FILE* cdList, std::FILE* baseCsf, OutputFile& output) {
  CsfNode root;
  CdListRun run;
  const auto loadBase = [baseCsf, &run](CsfNode& tree) {
    return loadBaseCsf(baseCsf, tree, &run.baseNumbers.emplace());
  };
  if (!prepareCdListDevice(cdList, loadBase, root, run)) return kExitFailure;
  const bool written =
      output.writesInPlace() ? mergeThenWrite(root, run, output) : mergeAndWrite(root, run, output);
  if (!written) return kExitFailure;
  consolePrint("CSF output\n");
  consolePrint("Completed.\n");
  return kExitSuccess;
}

}  // namespace

bool loadBaseCsf(std::FILE* baseCsf, CsfNode& root, ButtonNumbers* numbers) {
  CsfLineList lines;
  if (!lines.readLines(baseCsf)) return false;
  std::size_t cursor = 0;
  if (!root.parse(lines, cursor)) return false;
  // The lines the tree took, read while they are at hand rather than by a walk of the tree.
  if (numbers != nullptr) numbers->noteLines(std::span(lines.lines()).first(cursor));
  const std::size_t ignored = lines.size() - cursor;
  if (ignored > 0) {
    reportWarning("%zu line%s after the end of the root statement ignored", ignored,
                  ignored == 1 ? "" : "s");
  }
  return true;
}

bool prepareCdListDevice(std::FILE* cdList, const BaseLoader& loadBase, CsfNode& root,
                         CdListRun& run) {
  if (!loadCdList(cdList, run.catalogue)) return false;
  consolePrint("CD list read\n");
  if (!loadBase(root)) return false;
  consolePrint("Base CSF read\n");
  run.layout = std::make_unique<CdListLayout>();
  run.layout->layOut(run.catalogue);
  consolePrint("Layout done\n");
  return run.device.attach(root, run.baseNumbers ? &*run.baseNumbers : nullptr);
}

bool writeWithCdListDevice(const CsfNode& root, CdListRun& run, CsfTextWriter& writer) {
  bool merged = false;
  writer.write(root, 0, *run.device.statement(),
               [&run, &merged](CsfSink& block) { merged = run.device.render(*run.layout, block); });
  return merged;
}

bool addCdListDevice(std::FILE* cdList, const BaseLoader& loadBase, CsfNode& root) {
  CdListRun run;
  return prepareCdListDevice(cdList, loadBase, root, run) && mergeIntoTree(run);
}

int runCarousix(int argc, const char* const* argv) {
  if (argc != 4) {
    printBannerAndUsage();
    return argc == 2 && asksForHelp(argv[1]) ? kExitSuccess : kExitUsage;
  }
  const char* cdListPath = argv[1];
  const char* baseCsfPath = argv[2];
  const char* outputPath = argv[3];
  const File cdList = openInput(cdListPath);
  if (!cdList) return kExitFailure;
  const File baseCsf = openInput(baseCsfPath);
  if (!baseCsf) return kExitFailure;
  if (isCcfFile(baseCsf.get())) {
    reportError(
        "%s is a CCF file, not CSF: run carousix-ccf cdlist, or carousix-ccf decompile first",
        baseCsfPath);
    return kExitFailure;
  }
  RunInputs inputs;
  inputs.add(cdList.get());
  inputs.add(baseCsf.get());
  if (outputIsAnInput(outputPath, inputs)) return kExitFailure;
  // The output is made now, before any stage, so that a run that cannot write it says so at
  // once; the old file stands until the whole new text is written.
  OutputFile output;
  if (!output.open(outputPath)) return kExitFailure;
  return runStages(cdList.get(), baseCsf.get(), output);
}

}  // namespace carousix
