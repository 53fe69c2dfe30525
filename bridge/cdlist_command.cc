// carousix-ccf cdlist CDS.txt HOME.ccf OUT.ccf [--model NAME] [--force] [--encoding E] [--lossy]:
// the whole job from the disc list to the remote in one run. The CCF saved from the editor is
// decompiled into a CSF tree, carousix's stages add the CD List device to it, and the tree is
// compiled back into a CCF file with the default pictures of that device, all in memory.

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "bridge/ccf_file.h"
#include "bridge/ccf_tool.h"
#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "bridge/compiled_ccf.h"
#include "bridge/decompile_command.h"
#include "bridge/default_artwork.h"
#include "ccf/ccf_from_csf.h"
#include "ccf/ccf_reader.h"
#include "ccf/csf_from_ccf.h"
#include "ccf/csf_pictures.h"
#include "ccf/text_encoding.h"
#include "csf/csf_node.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "list/disc_list_input.h"
#include "text/console.h"
#include "text/file.h"
#include "text/file_signature.h"

namespace carousix::bridge {
namespace {

struct CdListArguments {
  std::string cdList;
  std::string home;
  std::string output;
  ccf::ReadOptions read;
  ccf::CompileOptions options;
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
  std::optional<std::vector<std::uint8_t>> bytes = readWholeInput(path.c_str());
  if (!bytes) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!beginsLikeCcf(*bytes) && looksLikeCsf(text)) {
    consolePrint(
        "ERROR: %s is a CSF file, not CCF: run carousix on it, or carousix-ccf compile "
        "first\n",
        path.c_str());
    return std::nullopt;
  }
  return bytes;
}

// The picture folder the CSF names, as the memory holds it: "BMP/<file>".
std::string picturePath(std::string_view file) {
  return std::string(ccf::kPictureFolder) + "/" + std::string(file);
}

// Decompiles the CCF into `root`, its icons into `pictures`. The names of the default pictures
// are taken first, so that no icon of the configuration takes the name of one.
[[nodiscard]] bool decompileHome(const std::vector<std::uint8_t>& bytes,
                                 const CdListArguments& arguments,
                                 const std::vector<ccf::PictureFile>& artwork, CsfNode& root,
                                 ccf::PictureFiles& pictures) {
  const std::optional<ccf::Configuration> configuration =
      ccf::readCcf(bytes, arguments.home, arguments.read);
  if (!configuration) return false;
  ccf::PictureNamer namer;
  for (const ccf::PictureFile& picture : artwork) {
    (void)namer.take(std::string_view(picture.name).substr(0, picture.name.size() - 4));
  }
  for (ccf::PictureFile& picture : ccf::csfFromCcf(*configuration, root, std::move(namer))) {
    pictures.insert_or_assign(picturePath(picture.name), std::move(picture.bytes));
  }
  return true;
}

// Compiles the tree with its pictures and the default ones, for the model asked or the CCF's own.
// The compiled configuration keeps the tree, to name elements in its messages.
[[nodiscard]] bool compileTree(std::unique_ptr<CsfNode> root, const CdListArguments& arguments,
                               std::vector<ccf::PictureFile> artwork, ccf::PictureFiles& pictures,
                               ccf::CompiledCsf& compiled) {
  for (ccf::PictureFile& picture : artwork) {
    pictures.insert_or_assign(picturePath(picture.name), std::move(picture.bytes));
  }
  ccf::CsfSource source;
  source.fileName = arguments.home + " merged with " + arguments.cdList;
  source.pictures = &pictures;
  // Every text is in Windows-1252 now: the CCF file's as it held them, the CD list's converted.
  ccf::CompileOptions options = arguments.options;
  options.encoding = ccf::TextEncoding::kCp1252;
  return ccf::compileCsfTree(std::move(root), source, options, compiled);
}

// The CD list in the remote's character set, Windows-1252, in which the CCF file's texts already
// are: a list that is valid UTF-8 holding more than ASCII (or any list, with --encoding utf-8) is
// converted, after its byte order mark; characters Windows-1252 lacks are an error, or "?" with
// --lossy. Any other list is taken as it is.
std::optional<std::string> cdListForTheRemote(std::string bytes, const std::string& path,
                                              const ccf::CompileOptions& options) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const bool utf8 =
      options.encoding == ccf::TextEncoding::kUtf8 ||
      (options.encoding == ccf::TextEncoding::kAuto && !ascii && ccf::isValidUtf8(bytes));
  if (!utf8) return bytes;
  if (!ascii) consolePrint("Reading %s as UTF-8\n", path.c_str());
  const std::string_view text = std::string_view(bytes).starts_with(kByteOrderMark)
                                    ? std::string_view(bytes).substr(kByteOrderMark.size())
                                    : std::string_view(bytes);
  std::vector<char32_t> missing;
  std::optional<std::string> converted = ccf::utf8ToCp1252(text, missing);
  if (!converted) {
    consolePrint("ERROR: %s is not valid UTF-8: --encoding cp1252 takes it as Windows-1252\n",
                 path.c_str());
    return std::nullopt;
  }
  std::string list;
  for (const char32_t character : missing) {
    list += (list.empty() ? "" : ", ") + ccf::describeCharacter(character);
  }
  if (!missing.empty() && !options.lossy) {
    consolePrint(
        "ERROR: %s holds characters the remote cannot show (not in Windows-1252): %s; --lossy "
        "puts \"?\" in their place\n",
        path.c_str(), list.c_str());
    return std::nullopt;
  }
  if (!missing.empty()) {
    consolePrint("WARNING: %s holds characters the remote cannot show: %s, each stored as \"?\"\n",
                 path.c_str(), list.c_str());
  }
  return converted;
}

// The list as a stream for carousix's stages, read from memory.
File memoryStream(std::string& text) {
  // A stream of no bytes cannot be made; a blank line reads the same.
  if (text.empty()) text = "\n";
  return File(fmemopen(text.data(), text.size(), "r"));
}

[[nodiscard]] bool writeImage(const ccf::CcfImage& image, OutputFile& output) {
  const bool written = output.write(
      std::string_view(reinterpret_cast<const char*>(image.bytes.data()), image.bytes.size()));
  return output.commit() && written;
}

int runCdList(const CdListArguments& arguments) {
  const std::optional<std::vector<std::uint8_t>> cdListBytes =
      readWholeInput(arguments.cdList.c_str());
  if (!cdListBytes) return kExitFailure;
  const std::optional<std::vector<std::uint8_t>> home = readHome(arguments.home);
  if (!home) return kExitFailure;
  if (outputIsAnInput(arguments.output.c_str(),
                      RunInputs{arguments.cdList.c_str(), arguments.home.c_str()})) {
    return kExitFailure;
  }
  // Made before any stage, as carousix makes its output; the old file stands until the whole
  // new one is written.
  // A table is imported first; the list is checked, its findings warnings.
  std::optional<std::string> discList = list::discListFromInput(
      std::string(cdListBytes->begin(), cdListBytes->end()), arguments.cdList);
  if (!discList) return kExitFailure;
  std::optional<std::string> cdListText =
      cdListForTheRemote(std::move(*discList), arguments.cdList, arguments.options);
  if (!cdListText) return kExitFailure;
  const File cdList = memoryStream(*cdListText);
  if (!cdList) {
    printFileError("Cannot read from", arguments.cdList.c_str(), errno, FileMessages::WithReason);
    return kExitFailure;
  }
  OutputFile output(FileMessages::WithReason);
  if (!output.open(arguments.output.c_str())) return kExitFailure;

  std::vector<ccf::PictureFile> artwork = defaultArtwork();
  ccf::PictureFiles pictures;
  auto root = std::make_unique<CsfNode>();
  const BaseLoader loadHome = [&](CsfNode& tree) {
    return decompileHome(*home, arguments, artwork, tree, pictures);
  };
  if (!addCdListDevice(cdList.get(), loadHome, *root)) return kExitFailure;
  ccf::CompiledCsf compiled;
  if (!compileTree(std::move(root), arguments, std::move(artwork), pictures, compiled)) {
    return kExitFailure;
  }
  ccf::CcfImage image;
  if (!layOutCompiled(compiled, arguments.output, arguments.force, image)) return kExitFailure;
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
