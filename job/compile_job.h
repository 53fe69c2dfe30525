// A CSF configuration compiled into a CCF file for a model of the remote, as carousix-ccf
// compile does: its pictures read from the CSF file's folder, or held in memory.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "io/job_output.h"
#include "job/cdlist_job.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/csf_pictures.h"

namespace carousix::job {

struct CompileJob {
  JobInput csf;
  // Where the pictures the CSF names are: its folder, or (when not null) these files.
  std::filesystem::path pictureFolder;
  const mapping::PictureFiles* pictures = nullptr;
  std::string outputName;  // as the messages name the file made
  mapping::CompileOptions options;
  bool force = false;  // a file too large for the model's memory is written anyway
  // Called after the compiler's error, with the CSF text, to say more about it.
  std::function<void(std::string_view text)> explainCompileError;
};

struct CompileOutcome {
  int status = 0;
  std::string memoryReport;  // as CdListOutcome's
};

// Runs the job, printing to the console as carousix-ccf compile does. The output is asked
// whether it is an input before the compile and again once the pictures are read, and opened
// only when the file is laid out.
CompileOutcome runCompileJob(const CompileJob& job, io::JobOutput& output);

}  // namespace carousix::job
