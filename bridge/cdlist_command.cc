// carousix-ccf cdlist CDS.txt HOME.ccf OUT.ccf [--model NAME] [--force] [--encoding E] [--lossy]:
// the whole job from the disc list to the remote in one run. The CCF saved from the editor is
// decompiled into a CSF tree, carousix's stages add the CD List device to it, and the tree is
// compiled back into a CCF file with the default pictures of that device, all in memory.

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "bridge/ccf_tool.h"
#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "bridge/compiled_ccf.h"
#include "bridge/decompile_command.h"
#include "bridge/default_artwork.h"
#include "bridge/list_fit.h"
#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "csf/csf_node.h"
#include "csf/csf_statement.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "list/disc_list_input.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/csf_from_ccf.h"
#include "mapping/csf_pictures.h"
#include "mapping/text_encoding.h"
#include "merge/cd_device_hookup.h"
#include "text/console.h"
#include "text/file.h"
#include "text/file_signature.h"
#include "text/line_reader.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::bridge {
namespace {

struct CdListArguments {
  std::string cdList;
  std::string home;
  std::string output;
  ccf::ReadOptions read;
  mapping::CompileOptions options;
  bool force = false;
};

std::optional<CdListArguments> parseArguments(Arguments arguments) {
  const std::optional<CommandLine> line = parseCommandLine(
      arguments, kIgnoreCrcOption | kModelOption | kForceOption | kEncodingOption | kLossyOption);
  if (!line || line->files.size() != 3) return std::nullopt;
  return CdListArguments{std::string(line->files[0]),
                         std::string(line->files[1]),
                         std::string(line->files[2]),
                         line->read,
                         line->options,
                         line->force};
}

// The CCF file the editor saved, whole; a CSF file in its place is named as such.
std::optional<std::vector<std::uint8_t>> readHome(const std::string& path) {
  std::optional<std::vector<std::uint8_t>> bytes =
      readWholeInput(path.c_str(), FileMessages::WithReason);
  if (!bytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!beginsLikeCcf(*bytes) && looksLikeCsf(text)) {
    reportError("%s is a CSF file, not CCF: run carousix on it, or carousix-ccf compile first",
                path.c_str());
    return std::nullopt;
  }
  return bytes;
}

// What the disc lines of a CD list look like from the outside: how many there are, and the first.
struct DiscLines {
  std::size_t count = 0;
  std::string_view first;
};

DiscLines discLinesOf(std::string_view text) {
  DiscLines lines;
  forEachSignificantLine(text, [&lines](std::string_view line) {
    if (lines.count++ == 0) lines.first = line;
  });
  return lines;
}

// A CCF or CSF file given as the CD list, as when the first two files are swapped, is named as
// such instead of being read as discs. A CSF file is taken for one only when its first line
// could not be a disc line, which has at least three "~".
[[nodiscard]] bool checkIsCdList(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const char* kind = nullptr;
  if (beginsLikeCcf(bytes)) {
    kind = "CCF";
  } else if (looksLikeCsf(text)) {
    const std::string_view first = discLinesOf(text).first;
    if (std::count(first.begin(), first.end(), '~') < 3) kind = "CSF";
  }
  if (kind == nullptr) return true;
  reportError(
      "%s is a %s file, not a CD list: the CD list comes first, then the CCF file "
      "(carousix-ccf cdlist CDS.txt HOME.ccf OUT.ccf)",
      path.c_str(), kind);
  return false;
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
    consolePrintAfterProblem(
        "cdlist plays the discs through the changer's device, which must be named \"CD\"; %s "
        "has no device: add the changer's, named CD, in the editor and run cdlist again\n",
        home.c_str());
    return;
  }
  consolePrintAfterProblem(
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
[[nodiscard]] bool decompileHome(const std::vector<std::uint8_t>& bytes,
                                 const CdListArguments& arguments,
                                 const std::vector<mapping::PictureFile>& artwork, CsfNode& root,
                                 mapping::PictureFiles& pictures) {
  const std::optional<ccf::Configuration> configuration =
      ccf::readCcf(bytes, arguments.home, arguments.read);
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
[[nodiscard]] bool compileTree(std::unique_ptr<CsfNode> root, const CdListArguments& arguments,
                               mapping::CompileOptions options,
                               const mapping::PictureFiles& pictures,
                               mapping::CompiledCsf& compiled) {
  mapping::CsfSource source;
  source.fileName = arguments.home + " merged with " + arguments.cdList;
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
  forEachLine(text, [&](std::string_view line) {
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
  if (!ascii) consolePrint("Reading %s as UTF-8\n", path.c_str());
  const std::string_view text = withoutByteOrderMark(bytes);
  std::vector<char32_t> missing;
  std::optional<std::string> converted = mapping::utf8ToCp1252(text, missing);
  if (!converted) {
    reportError("%s is not valid UTF-8: --encoding cp1252 takes it as Windows-1252", path.c_str());
    return std::nullopt;
  }
  if (missing.empty()) return converted;
  std::string list;
  for (const char32_t character : missing) {
    list += (list.empty() ? "" : ", ") + mapping::describeCharacter(character);
  }
  const std::string lines = linesText(linesWithMissingCharacters(withoutByteOrderMark(given)));
  if (!options.lossy) {
    reportError(
        "%s holds characters the remote cannot show (not in Windows-1252): %s, on %s; "
        "--lossy puts \"?\" in their place",
        path.c_str(), list.c_str(), lines.c_str());
    return std::nullopt;
  }
  reportWarning("%s holds characters the remote cannot show: %s, on %s, each stored as \"?\"",
                path.c_str(), list.c_str(), lines.c_str());
  return converted;
}

// The list as a stream for carousix's stages, read from memory.
File memoryStream(std::string& text) {
  // A stream of no bytes cannot be made; a blank line reads the same.
  if (text.empty()) text.push_back('\n');
  return File(fmemopen(text.data(), text.size(), "r"));
}

// The inputs of the job, read: what a run of the stages and the compile takes.
struct CdListJob {
  const CdListArguments& arguments;
  const std::vector<std::uint8_t>& home;
  const std::vector<mapping::PictureFile>& artwork;
  mapping::PictureFiles& pictures;  // the CCF file's icons, filled by the decompile, and the
                                    // default pictures
  std::string_view list;            // the CD list in Windows-1252
};

// The text of the list up to the end of its first `discs` disc lines.
std::string firstDiscLines(std::string_view list, std::size_t discs) {
  std::size_t end = 0;
  std::size_t seen = 0;
  forEachSignificantLine(list, [&](std::string_view line) {
    if (seen++ < discs) end = static_cast<std::size_t>(line.data() + line.size() - list.data());
  });
  return std::string(list.substr(0, end)) + "\n";
}

// The whole job on the first `discs` discs of the list, without a word: the bytes of the file it
// makes; none when a stage fails.
std::optional<std::size_t> bytesWithDiscs(const CdListJob& job, std::size_t discs) {
  const ConsoleCapture quiet;
  std::string text = firstDiscLines(job.list, discs);
  const File stream = memoryStream(text);
  if (!stream) return std::nullopt;
  auto root = std::make_unique<CsfNode>();
  const BaseLoader loadHome = [&job](CsfNode& tree) {
    return decompileHome(job.home, job.arguments, job.artwork, tree, job.pictures);
  };
  mapping::CompiledCsf compiled;
  if (!addCdListDevice(stream.get(), loadHome, *root) ||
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
std::vector<const ccf::RemoteModel*> modelsHoldingAll(const CdListJob& job,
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
      const ConsoleCapture quiet;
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
std::string adviceOnTheList(const CdListJob& job, std::size_t discs, mapping::CompiledCsf& compiled,
                            const ccf::MemoryReport& memory) {
  const std::string model(memory.modelName);
  const std::optional<std::size_t> fit =
      firstDiscsThatFit(discs, memory.fileBytes, memory.modelBytes,
                        [&job](std::size_t count) { return bytesWithDiscs(job, count); });
  std::string advice =
      fit ? formatText("The first %s of the %s discs of %s fit the %s\n", grouped(*fit).c_str(),
                       grouped(discs).c_str(), job.arguments.cdList.c_str(), model.c_str())
          : formatText("Not even without a disc does %s fit the %s\n", job.arguments.home.c_str(),
                       model.c_str());
  std::string names;
  for (const ccf::RemoteModel* holding : modelsHoldingAll(job, compiled, memory)) {
    names += (names.empty() ? "" : ", ") + std::string(holding->name);
  }
  advice += names.empty()
                ? std::string("No model holds the whole list\n")
                : formatText("The whole list fits the %s: --model NAME compiles for one of them\n",
                             names.c_str());
  return advice;
}

[[nodiscard]] bool writeImage(const ccf::CcfImage& image, OutputFile& output) {
  const bool written = output.write(
      std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
  return output.commit() && written;
}

int runCdList(const CdListArguments& arguments) {
  const std::optional<std::vector<std::uint8_t>> cdListBytes =
      readWholeInput(arguments.cdList.c_str(), FileMessages::WithReason);
  if (!cdListBytes || !checkIsCdList(*cdListBytes, arguments.cdList)) return kExitFailure;
  const std::optional<std::vector<std::uint8_t>> home = readHome(arguments.home);
  if (!home) return kExitFailure;
  if (outputIsAnInput(arguments.output.c_str(),
                      RunInputs{arguments.cdList.c_str(), arguments.home.c_str()})) {
    return kExitFailure;
  }
  const std::string_view given(reinterpret_cast<const char*>(cdListBytes->data()),
                               cdListBytes->size());
  // A list of UTF-8 lines and other lines is refused before anything is read from it, unless
  // --encoding says how to read it.
  if (!checkOneEncoding(given, arguments.cdList, arguments.options)) return kExitFailure;
  // A table is imported first; the list is checked, its findings warnings.
  std::optional<std::string> discList =
      list::discListFromInput(std::string(given), arguments.cdList);
  if (!discList) return kExitFailure;
  std::optional<std::string> cdListText =
      cdListForTheRemote(std::move(*discList), given, arguments.cdList, arguments.options);
  if (!cdListText) return kExitFailure;
  const File cdList = memoryStream(*cdListText);
  if (!cdList) {
    printFileError("Cannot read from", arguments.cdList.c_str(), errno, FileMessages::WithReason);
    return kExitFailure;
  }
  // Made before any stage, as carousix makes its output; the old file stands until the whole
  // new one is written.
  OutputFile output(FileMessages::WithReason);
  if (!output.open(arguments.output.c_str())) return kExitFailure;

  const std::vector<mapping::PictureFile> artwork = defaultArtwork();
  mapping::PictureFiles pictures;
  for (const mapping::PictureFile& picture : artwork) {
    pictures.insert_or_assign(picturePath(picture.name), picture.bytes);
  }
  auto root = std::make_unique<CsfNode>();
  bool homeRead = false;
  const std::size_t discs = discLinesOf(*cdListText).count;
  const BaseLoader loadHome = [&](CsfNode& tree) {
    homeRead = decompileHome(*home, arguments, artwork, tree, pictures);
    return homeRead;
  };
  if (!addCdListDevice(cdList.get(), loadHome, *root)) {
    if (homeRead && findCdDevice(*root) == nullptr) explainMissingCdDevice(*root, arguments.home);
    return kExitFailure;
  }
  mapping::CompiledCsf compiled;
  if (!compileTree(std::move(root), arguments, arguments.options, pictures, compiled)) {
    return kExitFailure;
  }
  noteOtherKind(compiled, arguments.options, arguments.home);
  const CdListJob job{arguments, *home, artwork, pictures, *cdListText};
  const TooLargeAdvice advise = [&](const ccf::MemoryReport& memory) {
    return adviceOnTheList(job, discs, compiled, memory);
  };
  ccf::CcfImage image;
  if (!layOutCompiled(compiled, arguments.output, arguments.force, image, advise)) {
    return kExitFailure;
  }
  if (!writeImage(image, output)) return kExitFailure;
  printWritten(image, arguments.output);
  consolePrint("Completed.\n");
  return kExitSuccess;
}

}  // namespace

int runCdListCommand(Arguments arguments) {
  const std::optional<CdListArguments> parsed = parseArguments(arguments);
  if (!parsed) return kExitUsage;
  return runCdList(*parsed);
}

}  // namespace carousix::bridge
