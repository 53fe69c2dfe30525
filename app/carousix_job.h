// carousix's whole job on open inputs: the base checked for a CSF file, the output made ready,
// then the stages of a run in order, CD list, base CSF, layout, merge and output, with the
// progress line of each one that succeeds. The first stage that fails ends the job. The command
// line gives it its files; the browser page gives it the bytes it was handed.
#pragma once

#include <cstdio>
#include <string_view>

#include "io/job_output.h"

namespace carousix::app {

// The inputs of one job: the CD list and the base CSF as streams read from where they stand,
// and the name the messages give the base.
struct CarousixJob {
  std::FILE* cdList = nullptr;
  std::FILE* baseCsf = nullptr;
  std::string_view baseCsfName;
};

// Runs the job, printing to the console; gives the exit status. A base that is the remote's
// CCF file is refused, naming the commands that take one; the output is asked whether it is an
// input and opened before any stage.
int runCarousixJob(const CarousixJob& job, io::JobOutput& output);

// The same on inputs held in memory.
int runCarousixJob(std::string_view cdList, std::string_view baseCsf, std::string_view baseCsfName,
                   io::JobOutput& output);

}  // namespace carousix::app
