#include "app/carousix_job.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/driver.h"
#include "csf/csf_node.h"
#include "csf/csf_writer.h"
#include "io/exit_status.h"
#include "text/console.h"
#include "text/file.h"
#include "text/file_signature.h"
#include "text/report.h"

namespace carousix::app {

using io::JobOutput;
using io::kExitFailure;
using io::kExitSuccess;

using text::beginsLikeCcf;
using text::consolePrint;
using text::File;
using text::kCcfIdentificationEnd;
using text::reportError;

namespace {

using HeadBytes = std::array<std::uint8_t, kCcfIdentificationEnd>;

// The first bytes of a file, as many as tell a CCF file, read without moving the stream: from a
// regular file where they lie, from a stream in memory by reading and going back. A pipe, a
// terminal or a device is not looked at.
std::optional<HeadBytes> headOf(std::FILE* file) {
  HeadBytes head{};
  const int descriptor = fileno(file);
  if (descriptor >= 0) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const ssize_t got = pread(descriptor, head.data(), head.size(), 0);
    if (got != static_cast<ssize_t>(head.size())) return std::nullopt;
    return head;
  }
  const long start = std::ftell(file);
  if (start < 0) return std::nullopt;
  const std::size_t got = std::fread(head.data(), 1, head.size(), file);
  std::clearerr(file);
  if (std::fseek(file, start, SEEK_SET) != 0 || got != head.size()) return std::nullopt;
  return head;
}

// Whether `file` begins as the remote's CCF files do.
bool isCcfFile(std::FILE* file) {
  const std::optional<HeadBytes> head = headOf(file);
  return head && beginsLikeCcf(*head);
}

// commit() finds and reports any error the stream met and puts the file in place of the output;
// a failed merge leaves the old output as it was. The disk writes each piece while the next is
// made.
bool mergeAndWrite(const csf::CsfNode& root, CdListRun& run, JobOutput& output) {
  csf::CsfTextWriter writer(output.stream(), [&output] { output.pieceWritten(); });
  if (!writeWithCdListDevice(root, run, writer)) return false;
  consolePrint("Merge done\n");
  const bool written = writer.finish();
  return output.commit() && written;
}

// For an output written in place (a pipe, a terminal, a device), where what is written cannot
// be taken back: the device is drawn into the tree first, so that a merge that fails writes
// nothing there at all.
bool mergeThenWrite(const csf::CsfNode& root, CdListRun& run, JobOutput& output) {
  if (!mergeIntoTree(run)) return false;
  const bool written = root.write(output.stream(), 0);
  return output.commit() && written;
}

int runStages(std::FILE* cdList, std::FILE* baseCsf, JobOutput& output) {
  csf::CsfNode root;
  CdListRun run;
  const auto loadBase = [baseCsf, &run](csf::CsfNode& tree) {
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

// A stream that reads `bytes` where they lie. A stream of no bytes cannot be made; a blank
// line reads the same.
File memoryStream(std::string_view bytes) {
  if (bytes.empty()) bytes = "\n";
  // Opened for reading only: the bytes are never written to.
  return File(fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r"));
}

}  // namespace

int runCarousixJob(const CarousixJob& job, JobOutput& output) {
  if (isCcfFile(job.baseCsf)) {
    reportError(
        "%.*s is a CCF file, not CSF: run carousix-ccf cdlist, or carousix-ccf decompile "
        "first",
        static_cast<int>(job.baseCsfName.size()), job.baseCsfName.data());
    return kExitFailure;
  }
  if (!output.isNotAnInput()) return kExitFailure;
  // The output is made now, before any stage, so that a run that cannot write it says so at
  // once; the old file stands until the whole new text is written.
  if (!output.open()) return kExitFailure;
  return runStages(job.cdList, job.baseCsf, output);
}

int runCarousixJob(std::string_view cdList, std::string_view baseCsf, std::string_view baseCsfName,
                   JobOutput& output) {
  const File cdListStream = memoryStream(cdList);
  const File baseStream = memoryStream(baseCsf);
  if (!cdListStream || !baseStream) {
    reportError("Out of memory");
    return kExitFailure;
  }
  return runCarousixJob(CarousixJob{cdListStream.get(), baseStream.get(), baseCsfName}, output);
}

}  // namespace carousix::app
