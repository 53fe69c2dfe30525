#include "job/cdlist_job.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "csf/csf_node.h"
#include "csf/csf_statement.h"
#include "io/exit_status.h"
#include "io/file_message.h"
#include "job/compiled_ccf.h"
#include "job/default_artwork.h"
#include "job/file_kind.h"
#include "job/list_fit.h"
#include "list/disc_list_input.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/csf_from_ccf.h"
#include "mapping/csf_pictures.h"
#include "mapping/text_encoding.h"
#include "merge/cd_device_hookup.h"
#include "text/console.h"
#include "text/file.h"
#include "text/line_reader.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::job {

using csf::CsfNode;
using csf::parseDeviceHeader;

using io::FileMessages;
using io::JobOutput;
using io::kExitFailure;
using io::kExitSuccess;
using io::printFileError;

namespace {

// How many disc lines the CD list holds.
std::size_t discLineCount(std::string_view text) {
  std::size_t count = 0;
  text::forEachSignificantLine(text, [&count](std::string_view) { ++count; });
  return count;
}

// The devices of the tree's device list, quoted, for a message: "\"Amplifier\", \"CD Changer\"".
std::string deviceNames(const CsfNode& root) {
  std::string names;
  for (const CsfNode* child : root.children()) {
    std::string name;
    if (!parseDeviceHeader(*child, &name)) continue;
    names += (names.empty() ? "\"" : ", \"") + name + "\"";
  }
  return names;
}

// After carousix's own error about a missing CD device, where it went: what the device must be
// called, and the devices the file has, among which the changer's usually is under another name.
void explainMissingCdDevice(const CsfNode& root, const std::string& home) {
  const std::string names = deviceNames(root);
  if (names.empty()) {
    text::consolePrintAfterProblem(
        "cdlist plays the discs through the changer's device, which must be named \"CD\"; %s "
        "has no device: add the changer's, named CD, in the editor and run cdlist again\n",
        home.c_str());
    return;
  }
  text::consolePrintAfterProblem(
      "cdlist plays the discs through the changer's device, which must be named \"CD\"; the "
      "devices of %s are %s: rename the changer's to CD in the editor and run cdlist again\n",
      home.c_str(), names.c_str());
}

// The picture folder the CSF names, as the memory holds it: "BMP/<file>".
std::string picturePath(std::string_view file) {
  return std::string(mapping::kPictureFolder) + "/" + std::string(file);
}

// Decompiles the CCF into `root`, its icons into `pictures`. The names of the default pictures
// are kept for them, so that no other icon of the configuration takes the name of one.
[[nodiscard]] bool decompileHome(std::span<const std::uint8_t> bytes, const CdListJob& arguments,
                                 const std::vector<mapping::PictureFile>& artwork, CsfNode& root,
                                 mapping::PictureFiles& pictures) {
  const std::optional<ccf::Configuration> configuration =
      ccf::readCcf(bytes, arguments.configuration.name, arguments.read);
  if (!configuration) return false;
  mapping::PictureNamer namer;
  for (const mapping::PictureFile& picture : artwork) {
    namer.reserve(std::string_view(picture.name).substr(0, picture.name.size() - 4));
  }
  for (mapping::PictureFile& picture :
       mapping::csfFromCcf(*configuration, root, std::move(namer), artwork)) {
    pictures.insert_or_assign(picturePath(picture.name), std::move(picture.bytes));
  }
  return true;
}

// Compiles the tree with its pictures (the CCF file's and the default ones), for the model the
// options ask or the CCF's own. The compiled configuration keeps the tree, to name elements in
// its messages.
[[nodiscard]] bool compileTree(std::unique_ptr<CsfNode> root, const CdListJob& arguments,
                               mapping::CompileOptions options,
                               const mapping::PictureFiles& pictures,
                               mapping::CompiledCsf& compiled) {
  mapping::CsfSource source;
  source.fileName = arguments.configuration.name + " merged with " + arguments.discList.name;
  source.pictures = &pictures;
  // Every text is in Windows-1252 now: the CCF file's as it held them, the CD list's converted.
  options.encoding = mapping::TextEncoding::kCp1252;
  return mapping::compileCsfTree(std::move(root), source, options, compiled);
}

// The lines of `text` that hold a character Windows-1252 lacks.
mapping::LineSample linesWithMissingCharacters(std::string_view text) {
  mapping::LineSample lines;
  std::size_t number = 0;
  std::vector<char32_t> missing;
  text::forEachLine(text, [&](std::string_view line) {
    ++number;
    missing.clear();
    if (mapping::utf8ToCp1252(line, missing) && !missing.empty()) lines.add(number);
  });
  return lines;
}

// The CD list in the remote's character set, Windows-1252, in which the CCF file's texts already
// are: a list that is valid UTF-8 holding more than ASCII (or any list, with --encoding utf-8) is
// converted, after its byte order mark; characters Windows-1252 lacks are an error, or "?" with
// --lossy, naming the lines of `given` (the file as given, whose rows a table's list came from)
// that hold them. Any other list is taken as it is.
std::optional<std::string> cdListForTheRemote(std::string bytes, std::string_view given,
                                              const std::string& path,
                                              const mapping::CompileOptions& options) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const bool utf8 =
      options.encoding == mapping::TextEncoding::kUtf8 ||
      (options.encoding == mapping::TextEncoding::kAuto && !ascii && mapping::isValidUtf8(bytes));
  if (!utf8) return bytes;
  if (!ascii) text::consolePrint("Reading %s as UTF-8\n", path.c_str());
  const std::string_view text = text::withoutByteOrderMark(bytes);
  std::vector<char32_t> missing;
  std::optional<std::string> converted = mapping::utf8ToCp1252(text, missing);
  if (!converted) {
    text::reportError("%s is not valid UTF-8: --encoding cp1252 takes it as Windows-1252",
                      path.c_str());
    return std::nullopt;
  }
  if (missing.empty()) return converted;
  std::string list;
  for (const char32_t character : missing) {
    list += (list.empty() ? "" : ", ") + mapping::describeCharacter(character);
  }
  const std::string lines =
      linesText(linesWithMissingCharacters(text::withoutByteOrderMark(given)));
  if (!options.lossy) {
    text::reportError(
        "%s holds characters the remote cannot show (not in Windows-1252): %s, on %s; "
        "--lossy puts \"?\" in their place",
        path.c_str(), list.c_str(), lines.c_str());
    return std::nullopt;
  }
  text::reportWarning("%s holds characters the remote cannot show: %s, on %s, each stored as \"?\"",
                      path.c_str(), list.c_str(), lines.c_str());
  return converted;
}

// The list as a stream for carousix's stages, read from memory.
text::File memoryStream(std::string& text) {
  // A stream of no bytes cannot be made; a blank line reads the same.
  if (text.empty()) text.push_back('\n');
  return text::File(fmemopen(text.data(), text.size(), "r"));
}

// The inputs of the job, read: what a run of the stages and the compile takes.
struct ReadInputs {
  const CdListJob& arguments;
  std::span<const std::uint8_t> home;
  const std::vector<mapping::PictureFile>& artwork;
  mapping::PictureFiles& pictures;  // the CCF file's icons, filled by the decompile, and the
                                    // default pictures
  std::string_view list;            // the CD list in Windows-1252
};

// The text of the list up to the end of its first `discs` disc lines.
std::string firstDiscLines(std::string_view list, std::size_t discs) {
  std::size_t end = 0;
  std::size_t seen = 0;
  text::forEachSignificantLine(list, [&](std::string_view line) {
    if (seen++ < discs) end = static_cast<std::size_t>(line.data() + line.size() - list.data());
  });
  return std::string(list.substr(0, end)) + "\n";
}

// The whole job on the first `discs` discs of the list, without a word: the bytes of the file it
// makes; none when a stage fails.
std::optional<std::size_t> bytesWithDiscs(const ReadInputs& job, std::size_t discs) {
  const text::ConsoleCapture quiet;
  std::string text = firstDiscLines(job.list, discs);
  const text::File stream = memoryStream(text);
  if (!stream) return std::nullopt;
  auto root = std::make_unique<CsfNode>();
  const app::BaseLoader loadHome = [&job](CsfNode& tree) {
    return decompileHome(job.home, job.arguments, job.artwork, tree, job.pictures);
  };
  mapping::CompiledCsf compiled;
  if (!app::addCdListDevice(stream.get(), loadHome, *root) ||
      !compileTree(std::move(root), job.arguments, job.arguments.options, job.pictures, compiled)) {
    return std::nullopt;
  }
  const std::optional<ccf::MemoryReport> memory = memoryReportOf(compiled);
  if (!memory) return std::nullopt;
  return memory->fileBytes;
}

// The models that hold the whole list, each with the file compiled for its kind, by memory from
// the least; not the one measured against, nor the custom model (no remote's memory), unless the
// file is made for it.
std::vector<const ccf::RemoteModel*> modelsHoldingAll(const ReadInputs& job,
                                                      mapping::CompiledCsf& compiled,
                                                      const ccf::MemoryReport& memory) {
  const std::uint32_t ownKind = compiled.configuration.header.capability;
  const auto custom = [](std::uint32_t capability) {
    return ccf::deviceLayoutOf(capability) == ccf::DeviceLayout::kCustom;
  };
  std::map<std::uint32_t, std::optional<std::size_t>> bytesByKind{{ownKind, memory.fileBytes}};
  std::vector<const ccf::RemoteModel*> models;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    if (model.name == memory.modelName || (custom(model.capability) && !custom(ownKind))) continue;
    if (!bytesByKind.contains(model.capability)) {
      const text::ConsoleCapture quiet;
      mapping::CompileOptions options = job.arguments.options;
      options.model = model.name;
      mapping::CompiledCsf forKind;
      std::optional<std::size_t>& bytes = bytesByKind[model.capability];
      if (compileTree(std::move(compiled.tree), job.arguments, options, job.pictures, forKind)) {
        if (const auto report = memoryReportOf(forKind)) bytes = report->fileBytes;
      }
      compiled.tree = std::move(forKind.tree);
    }
    const std::optional<std::size_t> bytes = bytesByKind[model.capability];
    if (bytes && *bytes <= std::size_t{model.memoryKb} * 1024) models.push_back(&model);
  }
  std::stable_sort(models.begin(), models.end(),
                   [](const auto* a, const auto* b) { return a->memoryKb < b->memoryKb; });
  return models;
}

// What follows the report of a file too large, in the same message: how many discs of the list
// fit the model, and which models hold the whole list.
std::string adviceOnTheList(const ReadInputs& job, std::size_t discs,
                            mapping::CompiledCsf& compiled, const ccf::MemoryReport& memory) {
  const std::string model(memory.modelName);
  const std::optional<std::size_t> fit =
      firstDiscsThatFit(discs, memory.fileBytes, memory.modelBytes,
                        [&job](std::size_t count) { return bytesWithDiscs(job, count); });
  std::string advice =
      fit ? text::formatText("The first %s of the %s discs of %s fit the %s\n",
                             grouped(*fit).c_str(), grouped(discs).c_str(),
                             job.arguments.discList.name.c_str(), model.c_str())
          : text::formatText("Not even without a disc does %s fit the %s\n",
                             job.arguments.configuration.name.c_str(), model.c_str());
  std::string names;
  for (const ccf::RemoteModel* holding : modelsHoldingAll(job, compiled, memory)) {
    names += (names.empty() ? "" : ", ") + std::string(holding->name);
  }
  advice +=
      names.empty()
          ? std::string("No model holds the whole list\n")
          : text::formatText("The whole list fits the %s: --model NAME compiles for one of them\n",
                             names.c_str());
  return advice;
}

[[nodiscard]] bool writeImage(const ccf::CcfImage& image, JobOutput& output) {
  const bool written = output.write(
      std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
  return output.commit() && written;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The disc list as the stages take it: checked for its character sets, imported when it is a
// table, checked line by line (its findings warnings) and put in the remote's character set.
std::optional<std::string> discListForTheStages(const CdListJob& job, std::string_view given) {
  // A list of UTF-8 lines and other lines is refused before anything is read from it, unless
  // --encoding says how to read it.
  if (!checkOneEncoding(given, job.discList.name, job.options)) return std::nullopt;
  std::optional<std::string> discList =
      list::discListFromInput(std::string(given), job.discList.name);
  if (!discList) return std::nullopt;
  return cdListForTheRemote(std::move(*discList), given, job.discList.name, job.options);
}

// The stages on the list and the decompiled configuration, then the compile: the configuration
// for the remote, its CD List device added.
[[nodiscard]] bool compileWithCdListDevice(const CdListJob& job, std::string& list,
                                           std::span<const std::uint8_t> home,
                                           const std::vector<mapping::PictureFile>& artwork,
                                           mapping::PictureFiles& pictures,
                                           mapping::CompiledCsf& compiled) {
  const text::File cdList = memoryStream(list);
  if (!cdList) {
    printFileError("Cannot read from", job.discList.name.c_str(), errno, FileMessages::kWithReason);
    return false;
  }
  auto root = std::make_unique<CsfNode>();
  bool homeRead = false;
  const app::BaseLoader loadHome = [&](CsfNode& tree) {
    homeRead = decompileHome(home, job, artwork, tree, pictures);
    return homeRead;
  };
  if (!app::addCdListDevice(cdList.get(), loadHome, *root)) {
    if (homeRead && merge::findCdDevice(*root) == nullptr) {
      explainMissingCdDevice(*root, job.configuration.name);
    }
    return false;
  }
  return compileTree(std::move(root), job, job.options, pictures, compiled);
}

int runJob(const CdListJob& job, JobOutput& output, std::string& memoryReport) {
  const std::optional<std::string_view> given = job.discList.read();
  if (!given || !checkIsDiscList(*given, job.discList.name)) return kExitFailure;
  const std::optional<std::string_view> configuration = job.configuration.read();
  if (!configuration || !checkIsNotCsf(*configuration, job.configuration.name)) {
    return kExitFailure;
  }
  if (!output.isNotAnInput()) return kExitFailure;
  std::optional<std::string> list = discListForTheStages(job, *given);
  if (!list) return kExitFailure;
  // Made before any stage, as carousix makes its output; the old file stands until the whole
  // new one is written.
  if (!output.open()) return kExitFailure;

  const std::vector<mapping::PictureFile> artwork = defaultArtwork();
  mapping::PictureFiles pictures;
  for (const mapping::PictureFile& picture : artwork) {
    pictures.insert_or_assign(picturePath(picture.name), picture.bytes);
  }
  const std::size_t discs = discLineCount(*list);
  mapping::CompiledCsf compiled;
  if (!compileWithCdListDevice(job, *list, bytesOf(*configuration), artwork, pictures, compiled)) {
    return kExitFailure;
  }
  noteOtherKind(compiled, job.options, job.configuration.name);
  const ReadInputs inputs{job, bytesOf(*configuration), artwork, pictures, *list};
  const TooLargeAdvice advise = [&](const ccf::MemoryReport& memory) {
    return adviceOnTheList(inputs, discs, compiled, memory);
  };
  ccf::CcfImage image;
  if (!layOutCompiled(compiled, job.outputName, job.force, image, advise, &memoryReport)) {
    return kExitFailure;
  }
  if (!writeImage(image, output)) return kExitFailure;
  memoryReport = writtenLine(image, job.outputName);
  text::consolePrint("%s", memoryReport.c_str());
  text::consolePrint("Completed.\n");
  return kExitSuccess;
}

}  // namespace

JobInput JobInput::inMemory(std::string name, std::string_view bytes) {
  return JobInput{std::move(name), [bytes] { return std::optional<std::string_view>(bytes); }};
}

CdListOutcome runCdListJob(const CdListJob& job, JobOutput& output) {
  CdListOutcome outcome;
  outcome.status = runJob(job, output, outcome.memoryReport);
  return outcome;
}

}  // namespace carousix::job
