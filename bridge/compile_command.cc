// carousix-ccf compile HOME.csf HOME.ccf [--model NAME] [--force] [--encoding utf-8|cp1252]
// [--lossy]: a CSF configuration compiled into a CCF file for a model of the remote.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/ccf_file.h"
#include "bridge/ccf_tool.h"
#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "bridge/compiled_ccf.h"
#include "ccf/ccf_from_csf.h"
#include "ccf/ccf_writer.h"
#include "io/input_file.h"
#include "text/console.h"
#include "text/file_signature.h"

namespace carousix::bridge {
namespace {

struct CompileArguments {
  std::string input;
  std::string output;
  ccf::CompileOptions options;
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

}  // namespace

int runCompileCommand(Arguments arguments) {
  const std::optional<CompileArguments> parsed = parseArguments(arguments);
  if (!parsed) return kExitUsage;
  const std::optional<std::vector<std::uint8_t>> bytes = readWholeInput(parsed->input.c_str());
  if (!bytes) return kExitFailure;
  if (beginsLikeCcf(*bytes)) {
    consolePrint("ERROR: %s is a CCF file, not CSF: run carousix-ccf decompile first\n",
                 parsed->input.c_str());
    return kExitFailure;
  }
  RunInputs inputs{parsed->input.c_str()};
  if (outputIsAnInput(parsed->output.c_str(), inputs)) return kExitFailure;
  const std::filesystem::path input(parsed->input);
  ccf::CsfSource source;
  source.text = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  source.fileName = parsed->input;
  source.pictureFolder = input.has_parent_path() ? input.parent_path() : ".";
  ccf::CompiledCsf compiled;
  if (!ccf::compileCsf(source, parsed->options, compiled)) return kExitFailure;
  // The pictures are known only now, all read before anything is written.
  for (const std::filesystem::path& picture : compiled.pictureFiles) inputs.add(picture.c_str());
  if (outputIsAnInput(parsed->output.c_str(), inputs)) return kExitFailure;

  ccf::CcfImage image;
  if (!layOutCompiled(compiled, parsed->output, parsed->force, image)) return kExitFailure;
  const std::string_view output(reinterpret_cast<const char*>(image.bytes.data()),
                                image.bytes.size());
  if (!writeWholeOutput(parsed->output.c_str(), output)) return kExitFailure;
  printWritten(image, parsed->output);
  return kExitSuccess;
}

}  // namespace carousix::bridge
