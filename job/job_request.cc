/*
 * Runs one job wholly in memory, from a request holding the files' bytes to a result holding the
 * output, pictures, messages and preview data. runJob names the output, installs a MessageLines
 * sink that collects the console's lines, and lets dispatch choose the function for the command.
 * Each of these sets the status and, on success, fills in the rest. The sink must stay installed
 * for the whole job, and runJob clears the output and pictures of one that failed.
 */
#include "job/job_request.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "app/carousix_job.h"
#include "io/exit_status.h"
#include "io/job_output.h"
#include "job/cdlist_job.h"
#include "job/compile_job.h"
#include "job/decompile_job.h"
#include "job/default_artwork.h"
#include "job/job_options.h"
#include "mapping/csf_from_ccf.h"
#include "mapping/csf_pictures.h"
#include "preview/preview_data.h"
#include "text/console.h"
#include "text/file_signature.h"

namespace carousix::job {

using preview::PreviewDocument;
using preview::previewOfCcf;
using preview::previewOfCsf;

using io::kExitFailure;
using io::kExitSuccess;
using io::kExitUsage;
using io::MemoryJobOutput;

using text::beginsLikeCcf;
using text::ConsoleCapture;
using text::consolePrint;
using text::ConsoleSink;
using text::setConsoleSink;

namespace {

// The console's messages while a job runs, cut into lines, each on the stream the command line
// prints it on; the lines for standard output also go to `onProgress` as they come.
class MessageLines final : public ConsoleSink {
 public:
  // Installing the sink is the last initialisation, because previous_ is declared last; the other
  // members are ready before a message can arrive. The callback and the list are held by reference
  // and must outlive this object.
  MessageLines(bool problemsToError, const ProgressLine& onProgress, std::vector<JobMessage>& lines)
      : problemsToError_(problemsToError),
        onProgress_(onProgress),
        lines_(lines),
        previous_(setConsoleSink(this)) {}
  // Puts the earlier sink back however the scope is left, so that the console does not keep a
  // pointer to a dead object.
  ~MessageLines() { setConsoleSink(previous_); }
  MessageLines(const MessageLines&) = delete;
  MessageLines& operator=(const MessageLines&) = delete;

  void receive(std::string_view text, bool problem) override {
    const Stream stream = problem && problemsToError_ ? Stream::kErr : Stream::kOut;
    // Each call is cut by itself: "a\nb\n" gives "a" and "b", a lone "\n" gives one empty line,
    // and text without a newline at its end still becomes a line of its own.
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view line = text.substr(0, end);
      lines_.push_back({stream, std::string(line)});
      // The view points into the text being received, so a callback that keeps the line must copy
      // it.
      if (stream == Stream::kOut && onProgress_) onProgress_(line);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
  }

 private:
  bool problemsToError_;
  const ProgressLine& onProgress_;
  std::vector<JobMessage>& lines_;
  ConsoleSink* previous_;
};

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string withoutLastLineEnd(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string picturePath(std::string_view file) {
  return std::string(mapping::kPictureFolder) + "/" + std::string(file);
}

mapping::PictureFiles pictureFilesOf(const std::vector<NamedPicture>& pictures) {
  mapping::PictureFiles files;
  // Of two pictures with the same name the later one wins.
  for (const NamedPicture& picture : pictures) files.insert_or_assign(picture.name, picture.bytes);
  return files;
}

// Takes the list by value so that the picture bytes can be moved and not copied.
std::vector<NamedPicture> inPictureFolder(std::vector<mapping::PictureFile> pictures) {
  std::vector<NamedPicture> named;
  named.reserve(pictures.size());
  for (mapping::PictureFile& picture : pictures) {
    named.push_back({picturePath(picture.name), std::move(picture.bytes)});
  }
  return named;
}

// The compile options the request names; none after the message of a name not known.
std::optional<mapping::CompileOptions> compileOptionsOf(const JobRequest& request) {
  mapping::CompileOptions options;
  options.lossy = request.lossy;
  // An empty name means that the option was not given, and the default stays.
  if (!request.model.empty() && !setModelOption(request.model, options)) return std::nullopt;
  if (!request.encoding.empty() && !setEncodingOption(request.encoding, options)) {
    return std::nullopt;
  }
  return options;
}

ccf::ReadOptions readOptionsOf(const JobRequest& request) {
  ccf::ReadOptions read;
  read.ignoreCrc = request.ignoreCrc;
  return read;
}

// The preview's data of a result, without a word of its own: its messages would be about the
// job's own output.
std::string quietPreviewOfCcf(std::string_view bytes, std::string_view name) {
  const ConsoleCapture quiet;
  const std::optional<PreviewDocument> document = previewOfCcf(bytesOf(bytes), name);
  // A preview that cannot be made gives an empty string and does not change the status of the job.
  return document ? document->json : std::string();
}

std::string quietPreviewOfCsf(std::string_view text, const mapping::PictureFiles& pictures,
                              std::string_view name) {
  const ConsoleCapture quiet;
  const std::optional<PreviewDocument> document = previewOfCsf(text, pictures, name);
  return document ? document->json : std::string();
}

// What a job that writes a CCF file gives the page: its status and memory report, and when it
// succeeded the file and the preview's data for it.
template <class Outcome>
void takeCompiledCcf(const Outcome& outcome, MemoryJobOutput& output, JobResult& result) {
  result.status = outcome.status;
  // Set before the status is looked at, so that the report of a file too large for its model
  // reaches the page although the job failed.
  result.memoryReport = withoutLastLineEnd(outcome.memoryReport);
  if (outcome.status != kExitSuccess) return;
  result.output = output.takeBytes();
  // Reads the bytes from result.output, so it must come after they are taken from the job's
  // output.
  result.preview = quietPreviewOfCcf(result.output, result.outputName);
}

void runCdList(const JobRequest& request, const mapping::CompileOptions& options,
               JobResult& result) {
  CdListJob job;
  job.discList = JobInput::inMemory(request.discListName, request.discList);
  job.configuration = JobInput::inMemory(request.configurationName, request.configuration);
  job.outputName = result.outputName;
  job.read = readOptionsOf(request);
  job.options = options;
  job.force = request.force;
  MemoryJobOutput output;
  // The job runs while the arguments are evaluated, so the output is complete when takeCompiledCcf
  // begins.
  takeCompiledCcf(runCdListJob(job, output), output, result);
}

void runCarousix(const JobRequest& request, JobResult& result) {
  MemoryJobOutput output;
  result.status = app::runCarousixJob(request.discList, request.configuration,
                                      request.configurationName, output);
  if (result.status != kExitSuccess) return;
  result.output = output.takeBytes();
  result.pictures = inPictureFolder(defaultArtwork());
  mapping::PictureFiles pictures = pictureFilesOf(request.pictures);
  // The defaults go in after the request's pictures and replace those of the same name. Their
  // names already carry the folder, so a request's picture must carry it too to be matched.
  for (const NamedPicture& picture : result.pictures) {
    pictures.insert_or_assign(picture.name, picture.bytes);
  }
  result.preview = quietPreviewOfCsf(result.output, pictures, result.outputName);
}

void runCompile(const JobRequest& request, const mapping::CompileOptions& options,
                JobResult& result) {
  const mapping::PictureFiles pictures = pictureFilesOf(request.pictures);
  CompileJob job;
  job.csf = JobInput::inMemory(request.configurationName, request.configuration);
  // The job keeps only a pointer, so the map has to live until runCompileJob returns.
  job.pictures = &pictures;
  job.outputName = result.outputName;
  job.options = options;
  job.force = request.force;
  MemoryJobOutput output;
  takeCompiledCcf(runCompileJob(job, output), output, result);
}

// The CSF and its pictures go into a new folder: every picture is new.
void runDecompile(const JobRequest& request, JobResult& result) {
  // Failure is set beforehand, so the early returns below need only leave.
  result.status = kExitFailure;
  if (!checkIsCcf(request.configuration, request.configurationName)) return;
  std::optional<DecompiledCcf> decompiled =
      decompileCcf(request.configuration, request.configurationName, readOptionsOf(request));
  if (!decompiled) return;
  // Counted now, because the list is moved away further down.
  const std::size_t count = decompiled->pictures.size();
  consolePrint("%s",
               decompiledLine(result.outputName, count, mapping::kPictureFolder, count).c_str());
  result.status = kExitSuccess;
  result.output = std::move(decompiled->csf);
  result.pictures = inPictureFolder(std::move(decompiled->pictures));
  // The preview is made from the CCF that was given, not from the new CSF text.
  result.preview = quietPreviewOfCcf(request.configuration, request.configurationName);
}

// Only the preview's data, of a CCF file or of a CSF file with its pictures; the reader's
// messages are the job's.
void runPreview(const JobRequest& request, JobResult& result) {
  std::optional<PreviewDocument> document;
  if (beginsLikeCcf(bytesOf(request.configuration))) {
    document = previewOfCcf(bytesOf(request.configuration), request.configurationName,
                            readOptionsOf(request));
  } else {
    // Whatever does not begin like a CCF is handled as CSF text, and its reader decides whether it
    // is one.
    document = previewOfCsf(request.configuration, pictureFilesOf(request.pictures),
                            request.configurationName);
  }
  result.status = document ? kExitSuccess : kExitFailure;
  if (document) result.preview = std::move(document->json);
}

void dispatch(const JobRequest& request, JobResult& result) {
  // These three commands take no compile options, so they branch off before a model or encoding
  // name in the request is checked.
  if (request.command == Command::kCarousix) return runCarousix(request, result);
  if (request.command == Command::kDecompile) return runDecompile(request, result);
  if (request.command == Command::kPreview) return runPreview(request, result);
  const std::optional<mapping::CompileOptions> options = compileOptionsOf(request);
  if (!options) {
    // An unknown name counts as wrong usage, which keeps it apart from a job that ran and failed.
    result.status = kExitUsage;
    return;
  }
  if (request.command == Command::kCdList) return runCdList(request, *options, result);
  runCompile(request, *options, result);
}

}  // namespace

std::string outputNameFor(Command command, std::string_view configurationName) {
  // Folder and extension are dropped: "remotes/HOME.ccf" gives the stem "HOME", and a cdlist job
  // then names its output "HOME-with-cds.ccf".
  const std::string stem = std::filesystem::path(configurationName).stem().string();
  switch (command) {
    case Command::kCdList:
      return stem + "-with-cds.ccf";
    case Command::kCarousix:
      return stem + "-with-cds.csf";
    case Command::kCompile:
      return stem + ".ccf";
    case Command::kDecompile:
      return stem + ".csf";
    case Command::kPreview:
      // A preview writes no file, so it has no output name.
      return "";
  }
  return "";
}

JobResult runJob(const JobRequest& request, const ProgressLine& onProgress) {
  JobResult result;
  // Must come before dispatch, since the jobs take their output name from the result.
  result.outputName = outputNameFor(request.command, request.configurationName);
  // carousix prints everything on standard output, the other tools their problems on standard
  // error.
  const MessageLines lines(request.command != Command::kCarousix, onProgress, result.messages);
  // The top of a job, as main() is of a program: a failed allocation ends it, and the memory
  // the job took goes with it.
  try {
    dispatch(request, result);
  } catch (const std::bad_alloc&) {
    // The job may have stopped halfway through filling these, so all three are emptied. The
    // messages collected so far stay.
    result.output.clear();
    result.pictures.clear();
    result.preview.clear();
    result.status = kExitFailure;
    consolePrint("ERROR: Out of memory\n");
  }
  // The memory report is kept, as it tells why a file did not fit. The preview needs no clearing
  // here, because the jobs fill it only when they succeed.
  if (result.status != kExitSuccess) {
    result.output.clear();
    result.pictures.clear();
  }
  return result;
}

}  // namespace carousix::job
