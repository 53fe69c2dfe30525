// One job as the browser page asks for it: the files it was handed as bytes, the options by
// name, and everything the job gives back, its output, the pictures beside it, its messages line
// by line and the preview's data of the result. Each command is the command line's own job, so
// that the same inputs give the same bytes and the same messages.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::job {

enum class Command { kCdList, kCarousix, kCompile, kDecompile, kPreview };

// A picture file by its name relative to the configuration's folder, "BMP/Play.bmp".
struct NamedPicture {
  std::string name;
  std::string bytes;
};

struct JobRequest {
  Command command = Command::kCdList;
  std::string discList;  // cdlist, carousix
  std::string discListName;
  std::string configuration;  // the .ccf or .csf
  std::string configurationName;
  std::vector<NamedPicture> pictures;  // a .csf's pictures
  std::string model;                   // empty: the file's own
  bool force = false;
  bool ignoreCrc = false;
  bool lossy = false;
  std::string encoding;  // empty, "utf-8" or "cp1252"
};

// Standard output or standard error: where the command line prints a line.
enum class Stream { kOut, kErr };

struct JobMessage {
  Stream stream = Stream::kOut;
  std::string text;  // one line, without its line end
};

struct JobResult {
  int status = 0;  // the command line's exit status
  std::vector<JobMessage> messages;
  std::string output;  // empty on failure
  std::string outputName;
  std::vector<NamedPicture> pictures;
  std::string memoryReport;  // its lines, without the last line end; empty when none
  std::string preview;       // the preview page's data; empty on failure
};

// Called with each line for standard output as it is printed.
using ProgressLine = std::function<void(std::string_view line)>;

// Runs the job. A failed allocation ends it as "ERROR: Out of memory" (status 1), the job's
// memory given back.
JobResult runJob(const JobRequest& request, const ProgressLine& onProgress = {});

// "home" + "-with-cds.ccf": the name of the file a command makes from `configurationName`.
std::string outputNameFor(Command command, std::string_view configurationName);

}  // namespace carousix::job
