#include "bridge/command_line.h"

#include <algorithm>

#include "ccf/ccf_models.h"
#include "text/report.h"

namespace carousix::bridge {
namespace {

int size(std::string_view text) { return static_cast<int>(text.size()); }

struct Flag {
  std::string_view name;
  unsigned option;
};

constexpr Flag kFlags[] = {
    {"--ignore-crc", kIgnoreCrcOption}, {"--force", kForceOption}, {"--lossy", kLossyOption}};

// Sets the flag `argument` names; false when it names none the command takes.
bool setFlag(std::string_view argument, unsigned accepted, CommandLine& line) {
  const auto* flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                  [argument](const Flag& each) { return each.name == argument; });
  if (flag == std::end(kFlags) || (accepted & flag->option) == 0) return false;
  if (flag->option == kIgnoreCrcOption) line.read.ignoreCrc = true;
  if (flag->option == kForceOption) line.force = true;
  if (flag->option == kLossyOption) line.options.lossy = true;
  return true;
}

bool setModel(std::string_view name, CommandLine& line) {
  if (!ccf::findModel(name)) {
    reportError("Unknown model %.*s: the models are %s (letter case ignored)", size(name),
                name.data(), modelNames().c_str());
    return false;
  }
  line.options.model = std::string(name);
  return true;
}

bool setEncoding(std::string_view name, CommandLine& line) {
  const std::optional<mapping::TextEncoding> encoding = mapping::textEncodingByName(name);
  if (!encoding) {
    reportError("Unknown encoding %.*s: utf-8 or cp1252", size(name), name.data());
    return false;
  }
  line.options.encoding = *encoding;
  return true;
}

bool isOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

bool asksForHelp(Arguments arguments) {
  return std::any_of(arguments.begin(), arguments.end(), [](std::string_view argument) {
    return argument == "--help" || argument == "-h";
  });
}

std::optional<CommandLine> parseCommandLine(Arguments arguments, unsigned accepted) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool model = argument == "--model" && (accepted & kModelOption) != 0;
    const bool encoding = argument == "--encoding" && (accepted & kEncodingOption) != 0;
    if ((model || encoding) && i + 1 == arguments.size()) {
      reportError("%.*s needs a value", size(argument), argument.data());
      return std::nullopt;
    }
    if (model || encoding) {
      const std::string_view value = arguments[++i];
      if (!(model ? setModel(value, line) : setEncoding(value, line))) return std::nullopt;
    } else if (isOption(argument)) {
      if (!setFlag(argument, accepted, line)) {
        reportError("Unknown option %.*s", size(argument), argument.data());
        return std::nullopt;
      }
    } else {
      line.files.push_back(argument);
    }
  }
  return line;
}

std::string modelNames() {
  std::string names;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    if (!names.empty()) names += ", ";
    names += model.name;
  }
  return names;
}

}  // namespace carousix::bridge
