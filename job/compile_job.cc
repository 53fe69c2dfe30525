/*
 * Turns CSF text into a CCF image in memory and writes it out as the last step. A run passes
 * through reading, compiling, layout and output in that order, and the first step that fails ends
 * it with the failure status. Up to the layout, no failure has opened the output. The report
 * string is filled along the way, so the outcome can carry one even when the status is a failure.
 */
#include "job/compile_job.h"

#include <optional>
#include <span>

#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "io/exit_status.h"
#include "job/compiled_ccf.h"
#include "text/console.h"
#include "text/file_signature.h"
#include "text/report.h"

namespace carousix::job {

using io::JobOutput;
using io::kExitFailure;
using io::kExitSuccess;

namespace {

// The precision of "%.*s" must be an int, and a string_view need not end in a null.
int size(std::string_view text) { return static_cast<int>(text.size()); }

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[nodiscard]] bool checkIsNotCcf(std::string_view bytes, std::string_view name) {
  if (!text::beginsLikeCcf(bytesOf(bytes))) return true;
  text::reportError("%.*s is a CCF file, not CSF: run carousix-ccf decompile first", size(name),
                    name.data());
  return false;
}

[[nodiscard]] bool compile(const CompileJob& job, std::string_view text, JobOutput& output,
                           mapping::CompiledCsf& compiled) {
  mapping::CsfSource source;
  source.text = text;
  source.fileName = job.csf.name;
  source.pictureFolder = job.pictureFolder;
  source.pictures = job.pictures;
  if (!checkOneEncoding(source.text, job.csf.name, job.options)) return false;
  if (!mapping::compileCsf(source, job.options, compiled)) {
    // The callback is optional: calling an empty std::function would throw.
    if (job.explainCompileError) job.explainCompileError(source.text);
    return false;
  }
  // The pictures are known only now, all read before anything is written.
  for (const std::filesystem::path& picture : compiled.pictureFiles) {
    output.noteInput(picture.c_str());
  }
  // Repeats runJob's earlier check, now with the pictures counted among the inputs.
  return output.isNotAnInput();
}

int runJob(const CompileJob& job, JobOutput& output, std::string& memoryReport) {
  const std::optional<std::string_view> text = job.csf.read();
  if (!text || !checkIsNotCcf(*text, job.csf.name)) return kExitFailure;
  if (!output.isNotAnInput()) return kExitFailure;
  mapping::CompiledCsf compiled;
  if (!compile(job, *text, output, compiled)) return kExitFailure;
  noteOtherKind(compiled, job.options, job.csf.name);
  ccf::CcfImage image;
  if (!layOutCompiled(compiled, job.outputName, job.force, image, {}, &memoryReport)) {
    return kExitFailure;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(image.bytes.data()),
                               image.bytes.size());
  if (!output.open()) return kExitFailure;
  const bool written = output.write(bytes);
  // The commit comes first in the condition so that it runs even after a failed write; either
  // failure fails the job.
  if (!output.commit() || !written) return kExitFailure;
  // Replaces whatever report the layout left.
  memoryReport = writtenLine(image, job.outputName);
  text::consolePrint("%s", memoryReport.c_str());
  return kExitSuccess;
}

}  // namespace

CompileOutcome runCompileJob(const CompileJob& job, JobOutput& output) {
  CompileOutcome outcome;
  outcome.status = runJob(job, output, outcome.memoryReport);
  return outcome;
}

}  // namespace carousix::job
