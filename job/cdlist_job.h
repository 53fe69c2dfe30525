// The whole job from the disc list to the remote in one run, in memory: the CCF file the editor
// saved is decompiled into a CSF tree, carousix's stages add the CD List device to it, and the
// tree is compiled back into a CCF file with the default pictures of that device. carousix-ccf
// cdlist gives it its files; the browser page the bytes it was handed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ccf/ccf_reader.h"
#include "io/job_output.h"
#include "mapping/ccf_from_csf.h"

namespace carousix::job {

// An input of a job: the name its messages give it, and its bytes, read when the job gets to it
// (after the checks of the inputs before it); none after the message of an input that cannot be
// read. The bytes stay valid for the rest of the job.
struct JobInput {
  std::string name;
  std::function<std::optional<std::string_view>()> read;

  // An input already in memory; `bytes` must outlive the job.
  static JobInput inMemory(std::string name, std::string_view bytes);
};

struct CdListJob {
  JobInput discList;       // a disc list or a table of discs
  JobInput configuration;  // the CCF file the editor saved
  std::string outputName;  // as the messages name the file made
  ccf::ReadOptions read;
  mapping::CompileOptions options;
  bool force = false;  // a file too large for the model's memory is written anyway
};

// What a cdlist job leaves beside its output and its messages.
struct CdListOutcome {
  int status = 0;  // the exit status
  // The memory report of the file made for its model: the line saying how much it takes of the
  // model's memory, or the lines of the report of a file too large for it; empty when the job
  // did not get so far.
  std::string memoryReport;
};

// Runs the job, printing to the console as carousix-ccf cdlist does; the CCF file goes to
// `output`, opened before the stages.
CdListOutcome runCdListJob(const CdListJob& job, io::JobOutput& output);

}  // namespace carousix::job
