// The compiler's header section: the root's title, the model, the date, the screen and the
// header's numbers.
#include <array>
#include <cstdio>

#include "mapping/ccf_from_csf_internal.h"
#include "text/report.h"

namespace carousix::mapping::compiler {

using csf::CsfNode;
using csf::splitStatement;
using csf::Statement;
using csf::StatementFields;
using csf::statementKeyword;

// ---- The header ----

bool Compiler::readHeader(const CsfNode& root) {
  // The root may have any name, as carousix reads it (editors write Pronto): its argument, the
  // whole list as Pronto's one argument, is the title.
  const char* why = "";
  // A root that does not split is no failure here: the reason in why is dropped and the title
  // stays unset.
  const std::optional<StatementFields> fields = splitStatement(statementText(root), why, 1);
  std::optional<std::string_view> title;
  if (fields && !fields->arguments.empty()) title = fields->arguments[0].text;
  if (!storeOptionalText(root, title, config_.header.version)) return false;

  // A model given in the options wins over the file's Model statement. modelNode then stays null,
  // which tells chooseModel that no line of the file can be blamed.
  std::string_view modelName = options_.model;
  const CsfNode* modelNode = nullptr;
  std::optional<std::uint32_t> capability;
  for (const CsfNode* node : root.children()) {
    const std::optional<Statement> kind =
        csf::findStatement(statementKeyword(statementText(*node)));
    // Other root statements are passed over here. A Model statement is still split and its
    // argument count checked when the options override it, and of repeated statements the last one
    // counts.
    if (kind == Statement::kModel || kind == Statement::kCapability) {
      StatementFields statement;
      if (!split(*node, statement) || !expectArguments(*node, statement, 1, 1)) return false;
      if (kind == Statement::kCapability) {
        std::uint32_t value = 0;
        if (!numberArgument(*node, statement, 0, 0xFFFFFFFFu, value)) return false;
        capability = value;
      } else if (options_.model.empty()) {
        modelName = statement.arguments[0].text;
        modelNode = node;
      }
    }
  }
  return chooseModel(modelName, modelNode, capability);
}

// Picks the model by name, else by capability, else TSU2000; an empty name counts as none. It sets
// capability_, which namedColour reads, so it has to run before any colour is compiled.
bool Compiler::chooseModel(std::string_view modelName, const CsfNode* modelNode,
                           std::optional<std::uint32_t> capability) {
  const RemoteModel* model = nullptr;
  if (!modelName.empty()) {
    model = findModel(modelName);
    if (!model) {
      std::string known;
      for (const RemoteModel& each : remoteModels())
        known += std::string(known.empty() ? "" : ", ") + std::string(each.name);
      if (!modelNode) {
        text::reportError("unknown model \"%.*s\"; the models are %s", size(modelName),
                          modelName.data(), known.c_str());
        return false;
      }
      return fail(*modelNode, "unknown model \"%.*s\"; the models are %s", size(modelName),
                  modelName.data(), known.c_str());
    }
  } else if (capability) {
    model = modelForCapability(*capability);
  } else {
    model = findModel("TSU2000");
  }
  // A named model brings its own capability and overrides a Capability statement. Without a name,
  // the number in the file is kept as written, even if modelForCapability found a model for it.
  // With neither, findModel must know TSU2000, since capability is then empty.
  capability_ = model && !(modelName.empty() && capability) ? model->capability : *capability;
  // A capability that matches no model is accepted: the memory size is borrowed from TS1000.
  const RemoteModel* memoryModel = model ? model : findModel("TS1000");
  out_.memoryBytes = memoryModel->memoryKb * 1024;
  if (model) {
    out_.modelName = std::string(model->name);
  } else {
    // With no model to name, the number stands in: 0x1234 gives "0x00001234", ten characters and
    // the terminator.
    char word[16];
    std::snprintf(word, sizeof word, "0x%08X", capability_);
    out_.modelName = word;
  }
  config_.header.capability = capability_;
  layout_ = deviceLayoutOf(capability_);
  return true;
}

// The header is written only after all six fields have been read, so a failing statement leaves
// its date unchanged.
bool Compiler::readDate(const CsfNode& node, const StatementFields& fields) {
  if (!expectArguments(node, fields, 6, 6)) return false;
  // Editors do not check the date: each field is kept as the file holds it.
  static constexpr std::array<std::uint32_t, 6> kMost{0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // kMost is what the header's field can hold, so the casts below lose nothing; kDefined only
  // decides what is noted. Month 13 is within 255 but above 12, and is still stored as 13.
  static constexpr std::array<std::uint32_t, 6> kDefined{0xFFFF, 12, 31, 23, 59, 59};
  static constexpr std::array<const char*, 6> kField{"year", "month",  "day",
                                                     "hour", "minute", "second"};
  std::array<std::uint32_t, 6> value{};
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!numberArgument(node, fields, i, kMost[i], value[i])) return false;
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    noteUndefinedValue(node, fields, kField[i], value[i], kDefined[i]);
  }
  Header& header = config_.header;
  header.year = static_cast<std::uint16_t>(value[0]);
  header.month = static_cast<std::uint8_t>(value[1]);
  header.day = static_cast<std::uint8_t>(value[2]);
  header.hour = static_cast<std::uint8_t>(value[3]);
  header.minute = static_cast<std::uint8_t>(value[4]);
  header.second = static_cast<std::uint8_t>(value[5]);
  return true;
}

bool Compiler::readScreen(const CsfNode& node, const StatementFields& fields) {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!expectArguments(node, fields, 2, 2) ||
      !numberArgument(node, fields, 0, kMaxCoordinate, width) ||
      !numberArgument(node, fields, 1, kMaxCoordinate, height)) {
    return false;
  }
  // Width takes the high 16 bits and height the low 16; kMaxCoordinate keeps each within its half.
  // 240 by 220 gives 0x00F000DC. screenWidth_ and screenHeight_ are not touched here.
  config_.header.screenSize = width << 16 | height;
  return true;
}

bool Compiler::readHeaderNumber(const CsfNode& node, const StatementFields& fields,
                                Statement statement) {
  // The header attributes have three bits: factory, read-only, home read-only.
  const std::uint32_t most = statement == Statement::kAttributes ? 0x7 : 0xFF;
  // The limit chosen above keeps the one-byte casts below lossless; attributes are stored without
  // a cast.
  std::uint32_t value = 0;
  if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, most, value)) {
    return false;
  }
  Header& header = config_.header;
  if (statement == Statement::kAttributes) header.attributes = value;
  if (statement == Statement::kChannelId) header.channelId = static_cast<std::uint8_t>(value);
  if (statement == Statement::kTransparentColour) {
    header.transparentColour = static_cast<std::uint8_t>(value);
  }
  return true;
}

}  // namespace carousix::mapping::compiler
