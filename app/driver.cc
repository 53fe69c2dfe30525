/*
 * Turns the command line into one run and supplies the stages that the job then calls. runCarousix
 * opens the two inputs, sets up the output and passes them to runCarousixJob, which comes back
 * here for prepareCdListDevice. A CdListRun carries the results from stage to stage. Once
 * preparation has succeeded, the device's block is drawn either into the text or into the tree;
 * both ways use the layout and the attached statement, so neither can come first.
 */
#include "app/driver.h"

#include <memory>
#include <span>
#include <string_view>

#include "app/carousix_job.h"
#include "catalogue/cd_list.h"
#include "csf/csf_line_list.h"
#include "csf/csf_sink.h"
#include "io/input_file.h"
#include "io/job_output.h"
#include "text/console.h"
#include "text/file.h"
#include "text/report.h"
#include "version/program_version.h"

namespace carousix::app {

using csf::CsfLineList;
using csf::CsfNode;
using csf::CsfSink;
using csf::CsfTextWriter;
using csf::CsfTreeSink;

using text::consolePrint;
using text::File;
using text::reportWarning;

namespace {

void printBannerAndUsage() {
  consolePrint("\n");
  consolePrint("Carousix CD Megachanger list creator for Pronto\n");
  consolePrint("Copyright (C) 2000 the Carousix authors. Free software under the MIT licence.\n");
  consolePrint("Version %s\n", version::kProgramVersion);
  consolePrint("\n");
  consolePrint("usage:\n");
  consolePrint("carousix <cd list> <base input csf> <output csf>\n");
  consolePrint("\n");
  consolePrint("Mail comments and suggestions to %s\n", version::kContactEmail);
  consolePrint("Updates appear at %s\n", version::kHomePage);
  consolePrint("Updates are also posted at %s\n", version::kUpdatesSite);
}

bool asksForHelp(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "--version";
}

}  // namespace

bool loadBaseCsf(std::FILE* baseCsf, CsfNode& root, merge::ButtonNumbers* numbers) {
  CsfLineList lines;
  if (!lines.readLines(baseCsf)) return false;
  std::size_t cursor = 0;
  // parse moves `cursor` past the lines the root statement took. With 12 lines and the cursor left
  // at 10, the warning below counts 2, and the load still succeeds.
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
  if (!catalogue::loadCdList(cdList, run.catalogue)) return false;
  consolePrint("CD list read\n");
  if (!loadBase(root)) return false;
  consolePrint("Base CSF read\n");
  run.layout = std::make_unique<layout::CdListLayout>();
  run.layout->layOut(run.catalogue);
  consolePrint("Layout done\n");
  return run.device.attach(root, run.baseNumbers ? &*run.baseNumbers : nullptr);
}

bool writeWithCdListDevice(const CsfNode& root, CdListRun& run, CsfTextWriter& writer) {
  bool merged = false;
  // `merged` starts false, so the result is true only if the writer reached the device's statement
  // and render succeeded there.
  writer.write(root, 0, *run.device.statement(),
               [&run, &merged](CsfSink& block) { merged = run.device.render(*run.layout, block); });
  return merged;
}

bool mergeIntoTree(CdListRun& run) {
  // The statement is part of the tree that attach was given, so drawing into it changes the
  // caller's root.
  CsfTreeSink block(*run.device.statement());
  if (!run.device.render(*run.layout, block)) return false;
  consolePrint("Merge done\n");
  return true;
}

bool addCdListDevice(std::FILE* cdList, const BaseLoader& loadBase, CsfNode& root) {
  CdListRun run;
  return prepareCdListDevice(cdList, loadBase, root, run) && mergeIntoTree(run);
}

int runCarousix(int argc, const char* const* argv) {
  if (argc != 4) {
    printBannerAndUsage();
    // Help counts as success only as the sole argument: `carousix --help` exits with kExitSuccess,
    // `carousix --help x` prints the same text but exits with kExitUsage.
    return argc == 2 && asksForHelp(argv[1]) ? io::kExitSuccess : io::kExitUsage;
  }
  const char* cdListPath = argv[1];
  const char* baseCsfPath = argv[2];
  const char* outputPath = argv[3];
  const File cdList = io::openInput(cdListPath);
  if (!cdList) return io::kExitFailure;
  const File baseCsf = io::openInput(baseCsfPath);
  if (!baseCsf) return io::kExitFailure;
  io::RunInputs inputs;
  // The output's check is given the open streams, not the paths they were opened by.
  inputs.add(cdList.get());
  inputs.add(baseCsf.get());
  io::FileJobOutput output(outputPath, inputs, io::FileMessages::kPathOnly);
  return runCarousixJob(CarousixJob{cdList.get(), baseCsf.get(), baseCsfPath}, output);
}

}  // namespace carousix::app
