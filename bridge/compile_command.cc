// carousix-ccf compile HOME.csf HOME.ccf [--model NAME] [--force] [--encoding utf-8|cp1252]
// [--lossy]: a CSF configuration compiled into a CCF file for a model of the remote.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/ccf_tool.h"
#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "io/input_file.h"
#include "io/job_output.h"
#include "job/compile_job.h"
#include "job/compiled_ccf.h"
#include "job/default_artwork.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/csf_from_ccf.h"
#include "mapping/csf_pictures.h"
#include "text/console.h"

namespace carousix::bridge {

using io::FileJobOutput;
using io::FileMessages;
using io::kExitUsage;
using io::readWholeInput;
using io::RunInputs;

namespace {

struct CompileArguments {
  std::string input;
  std::string output;
  mapping::CompileOptions options;
  bool force = false;
};

// The arguments, or none for a usage error (after its message, if it has one).
std::optional<CompileArguments> parseArguments(Arguments arguments) {
  const std::optional<CommandLine> line =
      parseCommandLine(arguments, kModelOption | kForceOption | kEncodingOption | kLossyOption);
  if (!line || line->files.size() != 2) return std::nullopt;
  return CompileArguments{std::string(line->files[0]), std::string(line->files[1]), line->options,
                          line->force};
}

// The default pictures the CSF names (as carousix writes them, "BMP\\ArtistHeader.bmp") that
// its folder lacks.
std::vector<std::string> missingDefaultPictures(std::string_view text,
                                                const std::filesystem::path& folder) {
  std::vector<std::string> missing;
  for (const mapping::PictureFile& picture : job::defaultArtwork()) {
    const std::string name = std::string(mapping::kPictureFolder) + "\\" + picture.name;
    if (text.find(name) == std::string_view::npos) continue;
    text::ConsoleCapture quiet;  // a picture not found says so; here only the answer counts
    if (!mapping::resolvePicture(folder, name, [] { return std::string(); })) {
      missing.push_back(name);
    }
  }
  return missing;
}

// The folders that hold the default pictures as files: the installed one and the build's, those
// that are there; the installed one when neither is.
std::string defaultPictureFolders() {
  std::string folders;
  for (const char* folder : {CAROUSIX_INSTALLED_BMP_DIR, CAROUSIX_BUILD_BMP_DIR}) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) continue;
    folders += (folders.empty() ? "" : " or ") + std::string(folder);
  }
  return folders.empty() ? std::string(CAROUSIX_INSTALLED_BMP_DIR) : folders;
}

// After a compile that failed: when the CSF is carousix's output and the default pictures of
// its CD List device are not beside it, where they are, and the command that needs none.
void explainMissingDefaultPictures(std::string_view text, const std::filesystem::path& folder,
                                   const std::string& input) {
  const std::vector<std::string> missing = missingDefaultPictures(text, folder);
  if (missing.empty()) return;
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < std::min(missing.size(), kNamed); ++i) {
    names += (i == 0 ? "" : ", ") + missing[i];
  }
  if (missing.size() > kNamed) names += " and " + std::to_string(missing.size() - kNamed) + " more";
  // It follows the compiler's error, and goes where that went.
  text::consolePrintAfterProblem(
      "%s names default pictures of carousix's CD List device that are not beside it (%s): they "
      "are in %s; copy that BMP folder beside %s. carousix-ccf cdlist, which goes from the CD "
      "list and the editor's CCF file to the remote's in one run, adds them by itself\n",
      input.c_str(), names.c_str(), defaultPictureFolders().c_str(), input.c_str());
}

}  // namespace

int runCompileCommand(Arguments arguments) {
  const std::optional<CompileArguments> parsed = parseArguments(arguments);
  if (!parsed) return kExitUsage;
  std::optional<std::vector<std::uint8_t>> bytes;
  const std::filesystem::path input(parsed->input);
  job::CompileJob compile;
  compile.csf.name = parsed->input;
  compile.csf.read = [&bytes, &parsed]() -> std::optional<std::string_view> {
    bytes = readWholeInput(parsed->input.c_str(), FileMessages::kWithReason);
    if (!bytes) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  };
  compile.pictureFolder = input.has_parent_path() ? input.parent_path() : ".";
  compile.outputName = parsed->output;
  compile.options = parsed->options;
  compile.force = parsed->force;
  compile.explainCompileError = [&compile, &parsed](std::string_view text) {
    explainMissingDefaultPictures(text, compile.pictureFolder, parsed->input);
  };
  RunInputs inputs{parsed->input.c_str()};
  FileJobOutput output(parsed->output.c_str(), inputs, FileMessages::kWithReason);
  return job::runCompileJob(compile, output).status;
}

}  // namespace carousix::bridge
