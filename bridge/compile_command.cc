// carousix-ccf compile HOME.csf HOME.ccf [--model NAME] [--force] [--encoding utf-8|cp1252]
// [--lossy]: a CSF configuration compiled into a CCF file for a model of the remote.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/ccf_file.h"
#include "bridge/ccf_tool.h"
#include "bridge/commands.h"
#include "ccf/ccf_from_csf.h"
#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "ccf/memory_report.h"
#include "text/console.h"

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
  CompileArguments parsed;
  std::vector<std::string_view> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool valued = argument == "--model" || argument == "--encoding";
    if (valued && i + 1 == arguments.size()) {
      consolePrint("ERROR: %.*s needs a value\n", static_cast<int>(argument.size()),
                   argument.data());
      return std::nullopt;
    }
    if (argument == "--model") {
      parsed.options.model = arguments[++i];
    } else if (argument == "--encoding") {
      const std::string_view name = arguments[++i];
      const std::optional<ccf::TextEncoding> encoding = ccf::textEncodingByName(name);
      if (!encoding) {
        consolePrint("ERROR: Unknown encoding %.*s: utf-8 or cp1252\n",
                     static_cast<int>(name.size()), name.data());
        return std::nullopt;
      }
      parsed.options.encoding = *encoding;
    } else if (argument == "--lossy") {
      parsed.options.lossy = true;
    } else if (argument == "--force") {
      parsed.force = true;
    } else if (argument.starts_with("-") && argument.size() > 1) {
      consolePrint("ERROR: Unknown option %.*s\n", static_cast<int>(argument.size()),
                   argument.data());
      return std::nullopt;
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 2) return std::nullopt;
  parsed.input = files[0];
  parsed.output = files[1];
  return parsed;
}

// 1234567 as "1,234,567".
std::string grouped(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The share of the model's memory the generated CD List device takes, when there is one.
void printCdListShare(const ccf::MemoryReport& memory, const ccf::CompiledCsf& compiled) {
  for (const ccf::DeviceMemory& device : memory.perDevice) {
    if (device.device == ccf::kNone || device.device != compiled.cdListDevice) continue;
    consolePrint(
        "The generated CD List device takes %s bytes, %.1f%% of the %s's memory\n",
        grouped(device.total()).c_str(),
        100.0 * static_cast<double>(device.total()) / static_cast<double>(memory.modelBytes),
        std::string(memory.modelName).c_str());
  }
}

}  // namespace

int runCompileCommand(Arguments arguments) {
  const std::optional<CompileArguments> parsed = parseArguments(arguments);
  if (!parsed) return kExitUsage;
  const std::optional<std::vector<std::uint8_t>> bytes = readWholeInput(parsed->input.c_str());
  if (!bytes) return kExitFailure;
  if (ccf::looksLikeCcf(*bytes)) {
    consolePrint("ERROR: %s is a CCF file, not CSF: run carousix-ccf decompile first\n",
                 parsed->input.c_str());
    return kExitFailure;
  }
  std::error_code error;
  if (std::filesystem::equivalent(parsed->input, parsed->output, error)) {
    consolePrint("ERROR: Output file %s is also an input file\n", parsed->output.c_str());
    return kExitFailure;
  }
  const std::filesystem::path input(parsed->input);
  ccf::CsfSource source;
  source.text = std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  source.fileName = parsed->input;
  source.pictureFolder = input.has_parent_path() ? input.parent_path() : ".";
  ccf::CompiledCsf compiled;
  if (!ccf::compileCsf(source, parsed->options, compiled)) return kExitFailure;

  ccf::WriterOptions writerOptions;
  writerOptions.capability = compiled.configuration.header.capability;
  writerOptions.model = ccf::findModel(compiled.modelName);
  writerOptions.describe = [&compiled](ccf::ElementRef element) {
    return ccf::describeCompiledElement(compiled, element);
  };
  ccf::CcfImage image;
  if (!ccf::writeCcf(compiled.configuration, writerOptions, image)) return kExitFailure;
  const ccf::MemoryReport& memory = image.memory;
  if (!memory.fits()) {
    consolePrint("%s: %s", parsed->force ? "WARNING" : "ERROR",
                 ccf::formatMemoryReport(memory, parsed->output).c_str());
    printCdListShare(memory, compiled);
    if (!parsed->force) {
      consolePrint("Nothing written: --force writes it anyway\n");
      return kExitFailure;
    }
  }
  const std::string_view output(reinterpret_cast<const char*>(image.bytes.data()),
                                image.bytes.size());
  if (!writeWholeOutput(parsed->output.c_str(), output)) return kExitFailure;
  consolePrint("Wrote %s: %s bytes, %.1f%% of the %s bytes of a %s%s\n", parsed->output.c_str(),
               grouped(memory.fileBytes).c_str(), memory.percentOfModel(),
               grouped(memory.modelBytes).c_str(), std::string(memory.modelName).c_str(),
               memory.fits() ? "" : " (forced: it does not fit)");
  return kExitSuccess;
}

}  // namespace carousix::bridge
