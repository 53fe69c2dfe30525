#include "bridge/decompile_command.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "bridge/ccf_file.h"
#include "bridge/ccf_tool.h"
#include "bridge/commands.h"
#include "bridge/default_artwork.h"
#include "ccf/ccf_reader.h"
#include "ccf/csf_from_ccf.h"
#include "csf/csf_node.h"
#include "io/input_file.h"
#include "text/ascii.h"
#include "text/console.h"

namespace carousix::bridge {
namespace {

struct DecompileArguments {
  std::string input;
  std::string output;
  bool force = false;
};

std::optional<DecompileArguments> parseArguments(Arguments arguments) {
  DecompileArguments parsed;
  std::vector<std::string_view> paths;
  for (const std::string_view argument : arguments) {
    if (argument == "--force") {
      parsed.force = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      consolePrint("ERROR: Unknown option %.*s\n", static_cast<int>(argument.size()),
                   argument.data());
      return std::nullopt;
    } else {
      paths.push_back(argument);
    }
  }
  if (paths.size() != 2) return std::nullopt;
  parsed.input = std::string(paths[0]);
  parsed.output = std::string(paths[1]);
  return parsed;
}

// The pictures that must be written: those whose file is missing or, with `force`, holds other
// bytes. Prints every file that holds other bytes when not forced, and gives none then.
std::optional<std::vector<const ccf::PictureFile*>> picturesToWrite(
    const std::vector<ccf::PictureFile>& pictures, const std::filesystem::path& folder,
    bool force) {
  std::vector<const ccf::PictureFile*> toWrite;
  bool ok = true;
  for (const ccf::PictureFile& picture : pictures) {
    const std::string path = (folder / picture.name).string();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
      toWrite.push_back(&picture);
      continue;
    }
    const std::optional<std::vector<std::uint8_t>> existing = readWholeInput(path.c_str());
    if (!existing) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(existing->data()), existing->size()) ==
        picture.bytes) {
      continue;
    }
    if (!force) {
      consolePrint("ERROR: %s holds another picture: use --force to replace it\n", path.c_str());
      ok = false;
      continue;
    }
    toWrite.push_back(&picture);
  }
  if (!ok) return std::nullopt;
  return toWrite;
}

[[nodiscard]] bool writePictures(const std::vector<const ccf::PictureFile*>& pictures,
                                 const std::filesystem::path& folder) {
  if (pictures.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    consolePrint("ERROR: Cannot create folder %s\n", folder.string().c_str());
    return false;
  }
  for (const ccf::PictureFile* picture : pictures) {
    if (!writeWholeOutput((folder / picture->name).string().c_str(), picture->bytes)) {
      return false;
    }
  }
  return true;
}

bool decompile(const DecompileArguments& arguments) {
  const std::optional<std::vector<std::uint8_t>> bytes = readWholeInput(arguments.input.c_str());
  if (!bytes) return false;
  const std::span<const std::uint8_t> data(*bytes);
  if (!ccf::looksLikeCcf(data)) {
    if (looksLikeCsf(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
      consolePrint(
          "ERROR: %s is a CSF file, not CCF: run carousix-ccf compile to make a CCF of "
          "it\n",
          arguments.input.c_str());
    } else {
      consolePrint("ERROR: %s is not a CCF file\n", arguments.input.c_str());
    }
    return false;
  }
  if (outputIsAnInput(arguments.output.c_str(), {arguments.input.c_str()})) return false;
  const std::optional<ccf::Configuration> configuration = ccf::readCcf(data, arguments.input);
  if (!configuration) return false;

  const std::filesystem::path outputFolder = std::filesystem::path(arguments.output).parent_path();
  std::error_code error;
  if (!outputFolder.empty() && !std::filesystem::is_directory(outputFolder, error)) {
    consolePrint("ERROR: Cannot write to %s\n", arguments.output.c_str());
    return false;
  }
  CsfNode root;
  const std::vector<ccf::PictureFile> pictures =
      ccf::csfFromCcf(*configuration, root, {}, defaultArtwork());
  const std::filesystem::path folder = outputFolder / ccf::kPictureFolder;
  const auto toWrite = picturesToWrite(pictures, folder, arguments.force);
  if (!toWrite || !writePictures(*toWrite, folder)) return false;
  if (!writeWholeOutput(arguments.output.c_str(), root.toText())) return false;
  consolePrint("Wrote %s and %zu pictures in %s (%zu new or replaced)\n", arguments.output.c_str(),
               pictures.size(), folder.string().c_str(), toWrite->size());
  return true;
}

}  // namespace

int runDecompileCommand(Arguments arguments) {
  const std::optional<DecompileArguments> parsed = parseArguments(arguments);
  if (!parsed) return kExitUsage;
  return decompile(*parsed) ? kExitSuccess : kExitFailure;
}

bool looksLikeCsf(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    while (!line.empty() && isCSpace(static_cast<unsigned char>(line.front()))) {
      line.remove_prefix(1);
    }
    if (line.empty() || line.substr(0, 2) == "//") continue;
    if (!isAsciiLetter(static_cast<unsigned char>(line.front()))) return false;
    std::size_t i = 1;
    while (i < line.size() && (isAsciiLetter(static_cast<unsigned char>(line[i])) ||
                               isAsciiDigit(static_cast<unsigned char>(line[i])) ||
                               line[i] == '+' || line[i] == '-')) {
      ++i;
    }
    return i < line.size() && line[i] == '(';
  }
  return false;
}

}  // namespace carousix::bridge
