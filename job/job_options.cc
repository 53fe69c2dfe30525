/*
 * Checks a model or encoding given by name and stores it in the compile options. Both setters look
 * the name up first and report an unknown one, so a failed call leaves the options as they were.
 */
#include "job/job_options.h"

#include <optional>

#include "ccf/ccf_models.h"
#include "text/report.h"

namespace carousix::job {
namespace {

int size(std::string_view text) { return static_cast<int>(text.size()); }

}  // namespace

bool setModelOption(std::string_view name, mapping::CompileOptions& options) {
  if (!ccf::findModel(name)) {
    text::reportError("Unknown model %.*s: the models are %s (letter case ignored)", size(name),
                      name.data(), modelNames().c_str());
    return false;
  }
  // The name is stored as it was typed, not in the table's spelling.
  options.model = std::string(name);
  return true;
}

bool setEncodingOption(std::string_view name, mapping::CompileOptions& options) {
  const std::optional<mapping::TextEncoding> encoding = mapping::textEncodingByName(name);
  if (!encoding) {
    text::reportError("Unknown encoding %.*s: utf-8 or cp1252", size(name), name.data());
    return false;
  }
  options.encoding = *encoding;
  return true;
}

std::string modelNames() {
  std::string names;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    if (!names.empty()) names += ", ";
    // Follows the model table, so a model added there also appears in the error message of
    // setModelOption.
    names += model.name;
  }
  return names;
}

}  // namespace carousix::job
