#include "mapping/ccf_from_csf.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ccf/ccf_models.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "csf/gray_names.h"
#include "mapping/ccf_palette.h"
#include "mapping/csf_pictures.h"
#include "mapping/csf_source_lines.h"
#include "mapping/statement_fields.h"
#include "text/ascii.h"
#include "text/console.h"
#include "text/file.h"

namespace carousix::mapping {

using ccf::Action;
using ccf::ActionList;
using ccf::ActionType;
using ccf::Button;
using ccf::Child;
using ccf::ColourPair;
using ccf::Configuration;
using ccf::Device;
using ccf::DeviceLayout;
using ccf::deviceLayoutOf;
using ccf::ElementKind;
using ccf::ElementRef;
using ccf::findModel;
using ccf::Frame;
using ccf::HardKey;
using ccf::hardKeyByName;
using ccf::hardKeyName;
using ccf::Header;
using ccf::Index;
using ccf::IrCode;
using ccf::isColour;
using ccf::isNewMarantz;
using ccf::isUdb;
using ccf::kButtonStateCount;
using ccf::kDeviceHasSeparator;
using ccf::kDeviceNeedsProgramming;
using ccf::kDeviceReadOnly;
using ccf::kDeviceTemplate;
using ccf::kDeviceTimerGroup;
using ccf::keyCode;
using ccf::kHardKeyCount;
using ccf::kMaxFrameDepth;
using ccf::kNone;
using ccf::modelForCapability;
using ccf::Panel;
using ccf::recordKeys;
using ccf::RemoteModel;
using ccf::remoteModels;
using ccf::screenFor;
using ccf::SoftKey;
using ccf::softKeyOf;
using ccf::SpecialJump;
using ccf::Timer;

namespace {

constexpr std::size_t kMaxCount = 255;  // children of a panel or frame, actions of a list
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxIrObject = 0xFFFF;
constexpr std::uint32_t kMaxCoordinate = 0xFFFF;
constexpr std::uint32_t kDummyActionValue = 5;
constexpr std::string_view kCdListDevice = "CD List";
constexpr std::string_view kThis = "this";
constexpr std::string_view kTemplatePanelName = "macro";
constexpr std::array<std::uint8_t, 7> kFontPoints{0, 8, 10, 12, 14, 16, 18};
constexpr std::uint8_t kDefaultFont = 4;  // 14 points
constexpr std::uint8_t kWordWrap = 0x80;

int size(std::string_view text) { return static_cast<int>(text.size()); }

// Names (keywords, colours, alignments) compare without regard to letter case; most files
// spell them as the editor writes them, which a plain comparison settles at once.
[[gnu::always_inline]] inline bool sameName(std::string_view text, std::string_view name) {
  return text.size() == name.size() && (text == name || equalsFolded(text, name));
}

// The look of the elements: a panel's statements give the defaults of its frames and buttons.
struct Look {
  std::uint8_t font = kDefaultFont;
  std::uint8_t text = 0;  // frames
  std::uint8_t back = 0;
  std::array<ColourPair, kButtonStateCount> pairs{};
  std::uint8_t textOptions = 0;
  bool backSet = false;
};

// Where an action is stored, for setting its targets once every statement has been read.
struct ActionPlace {
  enum class Owner : std::uint8_t { kButton, kOnSelect, kKey, kTimerStart, kTimerEnd };
  Owner owner = Owner::kButton;
  Index index = kNone;
  std::uint8_t key = 0;
  std::uint32_t position = 0;
};

// An action whose target is named: resolved when the whole configuration is known.
struct PendingReference {
  enum class Kind : std::uint8_t { kButton, kPanel, kKey, kDevice, kTimer };
  Kind kind = Kind::kDevice;
  ActionPlace place;
  const CsfNode* node = nullptr;
  Index holder = kNone;  // the device holding the statement; none in a timer
  std::string_view device;
  std::string_view panel;
  std::string_view button;
  std::uint32_t number = 0;
  bool hasNumber = false;
};

// A panel by its device and name.
using PanelKey = std::pair<Index, std::string_view>;
// The golden ratio as a fraction of 2 to the width of a size_t: an odd multiplier that spreads
// the device's index over all the bits.
constexpr std::size_t kGoldenRatio =
    sizeof(std::size_t) >= 8 ? static_cast<std::size_t>(0x9E3779B97F4A7C15u) : 0x9E3779B9u;
struct PanelKeyHash {
  std::size_t operator()(const PanelKey& key) const {
    return std::hash<std::string_view>{}(key.second) ^ (std::size_t{key.first} * kGoldenRatio);
  }
};

struct ButtonEntry {
  Index button = kNone;
  Index device = kNone;
  Index panel = kNone;
  std::optional<std::string_view> name;
  const CsfNode* node = nullptr;
};

// A frame or panel that takes children, and the place of its origin on the screen.
struct ElementParent {
  bool isFrame = false;
  Index index = kNone;
  const CsfNode* node = nullptr;
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct ElementTask {
  const CsfNode* node = nullptr;
  ElementParent parent;
  std::size_t depth = 1;  // 1 on the panel, one more in each frame
};

// The statements of one block that give a part of its element (a hard key, an action list, a
// picture), each of which stands once: the first of each name met so far. The names are a few
// fixed ones (a device's keys and three more at most), kept in place: a block of every button
// has one.
class GivenOnce {
 public:
  // The statement of this name met before in the block, or null when this is the first.
  const CsfNode* note(std::string_view name, const CsfNode& node) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (sameName(seen_[i].first, name)) return seen_[i].second;
    }
    if (count_ < seen_.size()) seen_[count_++] = {name, &node};
    return nullptr;
  }

 private:
  std::array<std::pair<std::string_view, const CsfNode*>, kHardKeyCount + 4> seen_{};
  std::size_t count_ = 0;
};

class Compiler {
 public:
  Compiler(const CsfSource& source, const CompileOptions& options, TextEncoding encoding,
           const CsfSourceLines& lines, CompiledCsf& out)
      : source_(source),
        options_(options),
        encoding_(encoding),
        lines_(lines),
        out_(out),
        config_(out.configuration) {}

  [[nodiscard]] bool run(const CsfNode& root);

 private:
  // Messages.
  std::string where(const CsfNode& node) const {
    return source_.fileName + ":" + std::to_string(lines_.lineOf(node));
  }
  [[gnu::format(printf, 3, 4)]] bool fail(const CsfNode& node, const char* format, ...) const;
  [[gnu::format(printf, 3, 4)]] void warn(const CsfNode& node, const char* format, ...) const;
  // A statement's text without the "//" comment after it.
  std::string_view statementText(const CsfNode& node) const {
    return withoutLineComment(node.text().value_or(""));
  }
  // False, after the message naming both lines, when `node` is the second statement `name` of
  // its block; `holder` describes the element whose block it is ("device \"TV\"").
  template <typename Describe>
  [[nodiscard]] bool givenOnce(GivenOnce& once, std::string_view name, const CsfNode& node,
                               Describe holder) const {
    const CsfNode* first = once.note(name, node);
    if (!first) return true;
    return fail(node, "%s gives %.*s twice, on lines %u and %u", holder().c_str(), size(name),
                name.data(), lines_.lineOf(*first), lines_.lineOf(node));
  }
  std::string quoted(const char* kind, std::optional<std::string_view> name) const {
    return std::string(kind) + " \"" + std::string(name.value_or("")) + "\"";
  }

  // Statements and their arguments.
  [[nodiscard]] bool split(const CsfNode& node, StatementFields& fields) const;
  [[nodiscard]] bool expectArguments(const CsfNode& node, const StatementFields& fields,
                                     std::size_t least, std::size_t most) const;
  [[nodiscard]] bool numberArgument(const CsfNode& node, const StatementFields& fields,
                                    std::size_t at, std::uint32_t most, std::uint32_t& value) const;
  // A field the file holds whatever its value, which the remote defines only up to `defined`.
  void noteUndefinedValue(const CsfNode& node, const StatementFields& fields, const char* field,
                          std::uint32_t value, std::uint32_t defined) const;
  [[nodiscard]] bool storeText(const CsfNode& node, std::string_view raw, std::string& out) const;
  [[nodiscard]] bool storeOptionalText(const CsfNode& node, std::optional<std::string_view> raw,
                                       std::optional<std::string>& out) const;
  [[nodiscard]] bool picture(const CsfNode& node, std::string_view name, Index& icon);

  // The header.
  [[nodiscard]] bool readHeader(const CsfNode& root);
  [[nodiscard]] bool readHeaderStatement(const CsfNode& node, const StatementFields& fields,
                                         bool& handled);
  [[nodiscard]] bool chooseModel(std::string_view modelName, const CsfNode* modelNode,
                                 std::optional<std::uint32_t> capability);
  [[nodiscard]] bool readDate(const CsfNode& node, const StatementFields& fields);

  // The lists of the root.
  [[nodiscard]] bool compileRootStatement(const CsfNode& node);
  void addTemplatePanel();
  [[nodiscard]] bool compileDeviceList(const CsfNode& node, std::vector<Index>& list);
  [[nodiscard]] bool compileDevice(const CsfNode& node, Index& index);
  [[nodiscard]] bool compileDeviceStatement(const CsfNode& node, Index device, GivenOnce& once);
  [[nodiscard]] bool compileHardKey(const CsfNode& node, const StatementFields& fields, HardKey key,
                                    Index device);
  [[nodiscard]] bool compileTimer(const CsfNode& node);
  [[nodiscard]] bool compileTimerAction(const CsfNode& node, Index timer, bool start);

  // Panels and their elements.
  [[nodiscard]] bool compilePanel(const CsfNode& node, Index device, Index& index);
  [[nodiscard]] bool readLook(const CsfNode& node, const StatementFields& fields, Look& look,
                              bool inPanel, bool& handled) const;
  [[nodiscard]] bool colourArgument(const CsfNode& node, const Argument& argument,
                                    std::uint8_t& colour) const;
  [[nodiscard]] bool compileElement(const ElementTask& task, Index device, Index panel,
                                    const Look& defaults, std::vector<ElementTask>& stack);
  [[nodiscard]] bool compileFrame(const ElementTask& task, const Look& defaults,
                                  std::vector<ElementTask>& stack);
  [[nodiscard]] bool compileButton(const ElementTask& task, Index device, Index panel,
                                   const Look& defaults);
  [[nodiscard]] bool compileButtonStatement(const CsfNode& node, const StatementFields& fields,
                                            Index button, Index device);
  [[nodiscard]] bool addChild(const ElementParent& parent, Child child);
  void checkOnScreen(const CsfNode& node, const char* kind, std::int64_t x, std::int64_t y,
                     std::uint32_t width, std::uint32_t height) const;
  std::vector<Child>& childrenOf(const ElementParent& parent) {
    return parent.isFrame ? config_.frames[parent.index].children
                          : config_.panels[parent.index].children;
  }

  // Actions.
  [[nodiscard]] bool compileActions(const CsfNode& block, ActionPlace place, Index holder,
                                    ActionList& list);
  [[nodiscard]] bool compileAction(const CsfNode& node, ActionPlace place, Index holder,
                                   StatementFields& fields, std::optional<Action>& action);
  [[nodiscard]] bool compileIr(const CsfNode& node, const StatementFields& fields, Action& action);
  [[nodiscard]] bool compileBeep(const CsfNode& node, const StatementFields& fields,
                                 Action& action);
  [[nodiscard]] bool refer(const CsfNode& node, const StatementFields& fields,
                           PendingReference::Kind kind, ActionPlace place, Index holder);
  Action& actionAt(const ActionPlace& place);

  // References.
  [[nodiscard]] bool resolve(const PendingReference& reference);
  [[nodiscard]] bool resolveDevice(const PendingReference& reference, Index& device) const;
  [[nodiscard]] bool resolveButton(const PendingReference& reference, Action& action) const;
  [[nodiscard]] bool resolvePanel(const PendingReference& reference, Index device,
                                  Action& action) const;
  void applyMarantzJumps();

  std::uint8_t namedColour(std::uint8_t level) const {
    return isColour(capability_) ? kNamedColourIndices[level] : level;
  }
  Look defaultLook() const;
  void noteLine(ElementKind kind, const CsfNode* node) {
    out_.statements[static_cast<std::size_t>(kind)].push_back(node);
  }

  const CsfSource& source_;
  const CompileOptions& options_;
  TextEncoding encoding_;
  const CsfSourceLines& lines_;
  CompiledCsf& out_;
  Configuration& config_;

  std::uint32_t capability_ = 0;
  DeviceLayout layout_ = DeviceLayout::kGray;
  std::uint16_t screenWidth_ = 240;
  std::uint16_t screenHeight_ = 220;
  std::optional<PictureStore> pictures_;

  std::vector<std::optional<std::string_view>> deviceNames_;  // as the CSF writes them
  std::vector<std::optional<std::string_view>> panelNames_;
  std::unordered_map<std::string_view, Index> deviceByName_;
  std::unordered_map<PanelKey, Index, PanelKeyHash> panelByName_;
  std::unordered_map<std::uint32_t, ButtonEntry> buttonByNumber_;
  std::unordered_map<std::uint32_t, Index> timerByNumber_;
  std::map<std::string, Index> irByContent_;
  std::vector<PendingReference> references_;
  // The statements of panels, frames and buttons, and of action lists, split into storage kept
  // from one statement to the next. Neither kind of loop nests in its own kind.
  StatementFields elementFields_;
  StatementFields actionFields_;
};

bool Compiler::fail(const CsfNode& node, const char* format, ...) const {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  consolePrint("ERROR: %s: %s\n", where(node).c_str(), message);
  return false;
}

void Compiler::warn(const CsfNode& node, const char* format, ...) const {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  consolePrint("WARNING: %s: %s\n", where(node).c_str(), message);
}

// The most arguments a statement whose last argument is a string takes: that string is then the
// rest of the list, and may hold quotes and commas. SIZE_MAX for the others.
std::size_t mostArguments(std::string_view keyword) {
  static constexpr std::array<std::pair<std::string_view, std::size_t>, 19> kMost{{
      {"Pronto", 1},
      {"Device", 1},
      {"Panel", 1},
      {"TemplatePanel", 1},
      {"Model", 1},
      {"Left", 1},
      {"Right", 1},
      {"FarLeft", 1},
      {"FarRight", 1},
      {"IdTag", 1},
      {"Icon", 1},
      {"AliasDevice", 1},
      {"IR", 2},
      {"IRCode", 2},
      {"JumpDevicePanel", 2},
      {"AliasDeviceKey", 2},
      {"DeviceIcons", 2},
      {"InactiveIcons", 2},
      {"ActiveIcons", 2},
  }};
  // Most statements are none of these: their length and first letter rule them out at once.
  // kFirstLetters[length] has bit i set where a name of that length begins with letter i.
  static constexpr std::array<std::uint32_t, 32> kFirstLetters = [] {
    std::array<std::uint32_t, 32> letters{};
    for (const auto& entry : kMost) {
      letters[entry.first.size()] |=
          std::uint32_t{1} << (asciiLower(static_cast<unsigned char>(entry.first[0])) - 'a');
    }
    return letters;
  }();
  if (keyword.empty() || keyword.size() >= kFirstLetters.size()) return SIZE_MAX;
  const unsigned char first = asciiLower(static_cast<unsigned char>(keyword.front()));
  if (!isAsciiLower(first) || (kFirstLetters[keyword.size()] >> (first - 'a') & 1u) == 0) {
    return SIZE_MAX;
  }
  for (const auto& [name, most] : kMost) {
    if (sameName(keyword, name)) return most;
  }
  return SIZE_MAX;
}

bool Compiler::split(const CsfNode& node, StatementFields& fields) const {
  const char* why = "";
  if (splitStatementInto(statementText(node), mostArguments, fields, why)) return true;
  return fail(node, "%.*s %s", size(fields.keyword), fields.keyword.data(), why);
}

bool Compiler::expectArguments(const CsfNode& node, const StatementFields& fields,
                               std::size_t least, std::size_t most) const {
  const std::size_t count = fields.arguments.size();
  if (count >= least && count <= most) return true;
  const std::string_view keyword = fields.keyword;
  if (least == most) {
    return fail(node, "%.*s takes %zu argument%s, not %zu", size(keyword), keyword.data(), least,
                least == 1 ? "" : "s", count);
  }
  return fail(node, "%.*s takes %zu to %zu arguments, not %zu", size(keyword), keyword.data(),
              least, most, count);
}

bool Compiler::numberArgument(const CsfNode& node, const StatementFields& fields, std::size_t at,
                              std::uint32_t most, std::uint32_t& value) const {
  const Argument& argument = fields.arguments[at];
  const std::optional<std::uint32_t> number = parseNumber(argument.text);
  if (number && !argument.quoted && *number <= most) {
    value = *number;
    return true;
  }
  return fail(node, "%.*s: argument %zu (\"%.*s\") must be a number from 0 to %u",
              size(fields.keyword), fields.keyword.data(), at + 1, size(argument.text),
              argument.text.data(), most);
}

void Compiler::noteUndefinedValue(const CsfNode& node, const StatementFields& fields,
                                  const char* field, std::uint32_t value,
                                  std::uint32_t defined) const {
  if (value <= defined) return;
  warn(node, "%.*s: the %s %u is above %u, which the remote does not define; written as it is",
       size(fields.keyword), fields.keyword.data(), field, value, defined);
}

bool Compiler::storeText(const CsfNode& node, std::string_view raw, std::string& out) const {
  if (encoding_ == TextEncoding::kUtf8) {
    std::vector<char32_t> missing;
    std::optional<std::string> converted = utf8ToCp1252(raw, missing);
    if (!converted) return fail(node, "text \"%.*s\" is not valid UTF-8", size(raw), raw.data());
    std::string list;
    for (const char32_t character : missing) {
      if (!list.empty()) list += ", ";
      list += describeCharacter(character);
    }
    if (!missing.empty() && options_.lossy) {
      warn(node, "text \"%.*s\" holds characters the remote cannot show: %s, each stored as \"?\"",
           size(raw), raw.data(), list.c_str());
    } else if (!missing.empty()) {
      return fail(node,
                  "text \"%.*s\" holds characters the remote cannot show (not in Windows-1252): "
                  "%s; --lossy puts \"?\" in their place",
                  size(raw), raw.data(), list.c_str());
    }
    out = std::move(*converted);
  } else {
    out.assign(raw);
  }
  if (out.size() > kMaxText) {
    return fail(node, "text \"%.*s...\" is %zu bytes long; the remote stores at most %zu", 32,
                out.data(), out.size(), kMaxText);
  }
  return true;
}

bool Compiler::storeOptionalText(const CsfNode& node, std::optional<std::string_view> raw,
                                 std::optional<std::string>& out) const {
  out.reset();
  if (!raw) return true;
  std::string text;
  if (!storeText(node, *raw, text)) return false;
  out = std::move(text);
  return true;
}

bool Compiler::picture(const CsfNode& node, std::string_view name, Index& icon) {
  const std::size_t known = config_.icons.size();
  if (!pictures_->iconFor(
          name, [&] { return where(node); }, icon))
    return false;
  if (config_.icons.size() > known) noteLine(ElementKind::kIcon, &node);
  return true;
}

// ---- The header ----

bool Compiler::readHeader(const CsfNode& root) {
  // The root may have any name, as carousix reads it (editors write Pronto): its argument, the
  // whole list as Pronto's one argument, is the title.
  const char* why = "";
  const std::optional<StatementFields> fields = splitStatement(statementText(root), why, 1);
  std::optional<std::string_view> title;
  if (fields && !fields->arguments.empty()) title = fields->arguments[0].text;
  if (!storeOptionalText(root, title, config_.header.version)) return false;

  std::string_view modelName = options_.model;
  const CsfNode* modelNode = nullptr;
  std::optional<std::uint32_t> capability;
  for (const CsfNode* node : root.children()) {
    const std::string_view keyword = statementKeyword(statementText(*node));
    if (sameName(keyword, "Model") || sameName(keyword, "Capability")) {
      StatementFields statement;
      if (!split(*node, statement) || !expectArguments(*node, statement, 1, 1)) return false;
      if (sameName(keyword, "Capability")) {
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
        consolePrint("ERROR: unknown model \"%.*s\"; the models are %s\n", size(modelName),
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
  capability_ = model && !(modelName.empty() && capability) ? model->capability : *capability;
  const RemoteModel* memoryModel = model ? model : findModel("TS1000");
  out_.memoryBytes = memoryModel->memoryKb * 1024;
  if (model) {
    out_.modelName = std::string(model->name);
  } else {
    char word[16];
    std::snprintf(word, sizeof word, "0x%08X", capability_);
    out_.modelName = word;
  }
  config_.header.capability = capability_;
  layout_ = deviceLayoutOf(capability_);
  return true;
}

bool Compiler::readDate(const CsfNode& node, const StatementFields& fields) {
  if (!expectArguments(node, fields, 6, 6)) return false;
  // Editors do not check the date: each field is kept as the file holds it.
  static constexpr std::array<std::uint32_t, 6> kMost{0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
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

bool Compiler::readHeaderStatement(const CsfNode& node, const StatementFields& fields,
                                   bool& handled) {
  handled = true;
  const std::string_view keyword = fields.keyword;
  Header& header = config_.header;
  std::uint32_t value = 0;
  if (sameName(keyword, "Model") || sameName(keyword, "Capability")) return true;
  if (sameName(keyword, "Date")) return readDate(node, fields);
  if (sameName(keyword, "NoTimersHeader")) {
    // The timers header is always written: editors and remotes read it for every model.
    return expectArguments(node, fields, 0, 0);
  }
  if (sameName(keyword, "Screen")) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!expectArguments(node, fields, 2, 2) ||
        !numberArgument(node, fields, 0, kMaxCoordinate, width) ||
        !numberArgument(node, fields, 1, kMaxCoordinate, height)) {
      return false;
    }
    header.screenSize = width << 16 | height;
    return true;
  }
  // The header attributes have three bits: factory, read-only, home read-only.
  const std::uint32_t most = sameName(keyword, "Attributes") ? 0x7 : 0xFF;
  if (!sameName(keyword, "Attributes") && !sameName(keyword, "ChannelId") &&
      !sameName(keyword, "TransparentColour")) {
    handled = false;
    return true;
  }
  if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, most, value)) {
    return false;
  }
  if (sameName(keyword, "Attributes")) header.attributes = value;
  if (sameName(keyword, "ChannelId")) header.channelId = static_cast<std::uint8_t>(value);
  if (sameName(keyword, "TransparentColour")) {
    header.transparentColour = static_cast<std::uint8_t>(value);
  }
  return true;
}

// ---- The root's lists ----

bool Compiler::run(const CsfNode& root) {
  if (!readHeader(root)) return false;
  const auto screen = screenFor(capability_, config_.header.screenSize);
  screenWidth_ = screen.first;
  screenHeight_ = screen.second;
  pictures_.emplace(source_.pictureFolder, source_.pictures, capability_, config_);
  for (const CsfNode* node : root.children()) {
    if (!compileRootStatement(*node)) return false;
  }
  if (config_.templatePanels.empty()) addTemplatePanel();
  if (layout_ == DeviceLayout::kCustom) {
    const auto custom = screenFor(capability_, config_.header.screenSize);
    screenWidth_ = custom.first;
    screenHeight_ = custom.second;
  }
  for (const PendingReference& reference : references_) {
    if (!resolve(reference)) return false;
  }
  applyMarantzJumps();
  for (const Index device : config_.deviceList) {
    if (deviceNames_[device] == kCdListDevice) out_.cdListDevice = device;
  }
  out_.pictureFiles = pictures_->filesRead();
  return true;
}

// Every file an editor saves has a template panel, an empty one named "macro" unless the user
// filled it; an editor adds it back to a file without one.
void Compiler::addTemplatePanel() {
  Panel panel;
  panel.name = std::string(kTemplatePanelName);
  config_.templatePanels.push_back(static_cast<Index>(config_.panels.size()));
  config_.panels.push_back(std::move(panel));
  noteLine(ElementKind::kPanel, nullptr);
  panelNames_.push_back(kTemplatePanelName);
}

bool Compiler::compileRootStatement(const CsfNode& node) {
  StatementFields fields;
  if (!split(node, fields)) return false;
  const std::string_view keyword = fields.keyword;
  bool handled = false;
  if (!readHeaderStatement(node, fields, handled)) return false;
  if (handled) return true;
  if (sameName(keyword, "Device")) {
    Index device = kNone;
    if (!compileDevice(node, device)) return false;
    config_.deviceList.push_back(device);
    return true;
  }
  if (sameName(keyword, "Home")) return compileDeviceList(node, config_.home);
  if (sameName(keyword, "Macros")) return compileDeviceList(node, config_.macros);
  if (sameName(keyword, "Timer")) return compileTimer(node);
  if (sameName(keyword, "TemplatePanel")) {
    Index panel = kNone;
    if (!compilePanel(node, kNone, panel)) return false;
    config_.templatePanels.push_back(panel);
    return true;
  }
  return fail(node, "unknown statement %.*s in the configuration", size(keyword), keyword.data());
}

bool Compiler::compileDeviceList(const CsfNode& node, std::vector<Index>& list) {
  for (const CsfNode* child : node.children()) {
    if (!sameName(statementKeyword(statementText(*child)), "Device")) {
      return fail(*child, "only Device statements stand in %.*s()",
                  size(statementKeyword(statementText(node))),
                  statementKeyword(statementText(node)).data());
    }
    Index device = kNone;
    if (!compileDevice(*child, device)) return false;
    list.push_back(device);
  }
  return true;
}

bool Compiler::compileDevice(const CsfNode& node, Index& index) {
  StatementFields fields;
  if (!split(node, fields) || !expectArguments(node, fields, 0, 1)) return false;
  index = static_cast<Index>(config_.devices.size());
  Device device;
  std::optional<std::string_view> name;
  if (!fields.arguments.empty()) name = fields.arguments[0].text;
  if (!storeOptionalText(node, name, device.name)) return false;
  config_.devices.push_back(std::move(device));
  noteLine(ElementKind::kDevice, &node);
  deviceNames_.push_back(name);
  if (name) deviceByName_.emplace(*name, index);
  GivenOnce once;
  for (const CsfNode* child : node.children()) {
    if (!compileDeviceStatement(*child, index, once)) return false;
  }
  return true;
}

bool Compiler::compileDeviceStatement(const CsfNode& node, Index index, GivenOnce& once) {
  StatementFields fields;
  if (!split(node, fields)) return false;
  const std::string_view keyword = fields.keyword;
  const std::optional<HardKey> key = hardKeyByName(keyword);
  if (key || sameName(keyword, "OnSelect") || sameName(keyword, "DeviceIcons") ||
      sameName(keyword, "RfExtender")) {
    const std::string_view name = key ? hardKeyName(*key) : keyword;
    if (!givenOnce(once, name, node, [&] { return quoted("device", deviceNames_[index]); })) {
      return false;
    }
  }
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kFlags{{
      {"ReadOnly", kDeviceReadOnly},
      {"TimerGroup", kDeviceTimerGroup},
      {"NeedsProgramming", kDeviceNeedsProgramming},
      {"Separator", kDeviceHasSeparator},
      {"Template", kDeviceTemplate},
  }};
  for (const auto& [flag, bit] : kFlags) {
    if (!sameName(keyword, flag)) continue;
    if (!expectArguments(node, fields, 0, 0)) return false;
    config_.devices[index].attributes |= bit;
    return true;
  }
  std::uint32_t value = 0;
  if (sameName(keyword, "DeviceAttributes")) {
    if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, 0xFF, value)) {
      return false;
    }
    config_.devices[index].attributes |= static_cast<std::uint8_t>(value);
    return true;
  }
  if (sameName(keyword, "RfExtender")) {
    if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, 0xFF, value)) {
      return false;
    }
    noteUndefinedValue(node, fields, "extender id", value, 15);
    config_.devices[index].rfExtender = static_cast<std::uint8_t>(value);
    return true;
  }
  if (sameName(keyword, "DeviceIcons")) {
    if (!expectArguments(node, fields, 1, 2)) return false;
    const std::string_view selected = fields.arguments.back().text;
    Index unselectedIcon = kNone;
    Index selectedIcon = kNone;
    if (!picture(node, fields.arguments[0].text, unselectedIcon) ||
        !picture(node, selected, selectedIcon)) {
      return false;
    }
    config_.devices[index].iconUnselected = unselectedIcon;
    config_.devices[index].iconSelected = selectedIcon;
    return true;
  }
  if (sameName(keyword, "OnSelect")) {
    ActionList list;
    const ActionPlace place{ActionPlace::Owner::kOnSelect, index, 0, 0};
    if (!expectArguments(node, fields, 0, 0) || !compileActions(node, place, index, list)) {
      return false;
    }
    config_.devices[index].onSelect = std::move(list);
    return true;
  }
  if (sameName(keyword, "Panel")) {
    Index panel = kNone;
    if (!compilePanel(node, index, panel)) return false;
    config_.devices[index].panels.push_back(panel);
    return true;
  }
  if (key) return compileHardKey(node, fields, *key, index);
  return fail(node, "unknown statement %.*s in a device", size(keyword), keyword.data());
}

bool Compiler::compileHardKey(const CsfNode& node, const StatementFields& fields, HardKey key,
                              Index index) {
  const std::span<const HardKey> keys = recordKeys(layout_);
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
    return fail(node, "the %s has no %.*s key", out_.modelName.c_str(), size(hardKeyName(key)),
                hardKeyName(key).data());
  }
  const std::optional<SoftKey> softKey = softKeyOf(key);
  if (!expectArguments(node, fields, 0, softKey ? 1 : 0)) return false;
  if (softKey && !fields.arguments.empty()) {
    std::string label;
    if (!storeText(node, fields.arguments[0].text, label)) return false;
    config_.devices[index].labels[static_cast<std::size_t>(*softKey)] = std::move(label);
  }
  if (!node.hasBlock()) return true;
  ActionList list;
  const ActionPlace place{ActionPlace::Owner::kKey, index, static_cast<std::uint8_t>(key), 0};
  if (!compileActions(node, place, index, list)) return false;
  config_.devices[index].keys[static_cast<std::size_t>(key)] = std::move(list);
  return true;
}

// "hh:mm", minutes after midnight. The file's field holds up to 65535 minutes, which editors do
// not check: hours past 23 are read too.
bool parseTime(std::string_view text, std::uint16_t& minutes) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  const std::optional<std::uint32_t> hours = parseNumber(text.substr(0, colon));
  const std::optional<std::uint32_t> rest = parseNumber(text.substr(colon + 1));
  if (!hours || !rest || *hours > 0xFFFF / 60 || *rest > 59 || text.size() - colon != 3) {
    return false;
  }
  const std::uint32_t total = *hours * 60 + *rest;
  if (total > 0xFFFF) return false;
  minutes = static_cast<std::uint16_t>(total);
  return true;
}

bool Compiler::compileTimer(const CsfNode& node) {
  StatementFields fields;
  std::uint32_t number = 0;
  if (!split(node, fields) || !expectArguments(node, fields, 1, 1) ||
      !numberArgument(node, fields, 0, 0xFFFFFFFFu, number)) {
    return false;
  }
  const auto index = static_cast<Index>(config_.timers.size());
  if (!timerByNumber_.emplace(number, index).second) {
    return fail(node, "timer %u is defined twice", number);
  }
  config_.timers.emplace_back();
  noteLine(ElementKind::kTimer, &node);
  bool hidden = false;
  GivenOnce once;
  const auto timer = [&] { return "timer " + std::to_string(number); };
  for (const CsfNode* child : node.children()) {
    const std::string_view keyword = statementKeyword(statementText(*child));
    if (sameName(keyword, "Hidden")) {
      hidden = true;
    } else if (sameName(keyword, "Start") || sameName(keyword, "End")) {
      if (!givenOnce(once, keyword, *child, timer) ||
          !compileTimerAction(*child, index, sameName(keyword, "Start"))) {
        return false;
      }
    } else {
      return fail(*child, "unknown statement %.*s in a timer", size(keyword), keyword.data());
    }
  }
  if (!hidden) config_.timerChain.push_back(index);
  return true;
}

bool Compiler::compileTimerAction(const CsfNode& node, Index index, bool start) {
  StatementFields fields;
  std::uint32_t days = 0;
  std::uint16_t minutes = 0;
  if (!split(node, fields) || !expectArguments(node, fields, 2, 2) ||
      !numberArgument(node, fields, 0, 0xFF, days)) {
    return false;
  }
  if (!parseTime(fields.arguments[1].text, minutes)) {
    return fail(node, "%.*s: the time \"%.*s\" must be \"hh:mm\", 00:00 to 23:59",
                size(fields.keyword), fields.keyword.data(), size(fields.arguments[1].text),
                fields.arguments[1].text.data());
  }
  if (minutes >= 24 * 60) {
    warn(node,
         "%.*s: the time \"%.*s\" is past 23:59, which the remote does not define; "
         "written as it is",
         size(fields.keyword), fields.keyword.data(), size(fields.arguments[1].text),
         fields.arguments[1].text.data());
  }
  const ActionPlace place{start ? ActionPlace::Owner::kTimerStart : ActionPlace::Owner::kTimerEnd,
                          index, 0, 0};
  ActionList list;
  if (!compileActions(node, place, kNone, list)) return false;
  if (list.size() > 1) {
    return fail(node, "a timer's %.*s holds one action, not %zu", size(fields.keyword),
                fields.keyword.data(), list.size());
  }
  Timer& timer = config_.timers[index];
  Action action;
  action.value = kDummyActionValue;
  if (!list.empty()) action = list.front();
  (start ? timer.startDays : timer.endDays) = static_cast<std::uint8_t>(days);
  (start ? timer.startMinutes : timer.endMinutes) = minutes;
  (start ? timer.startAction : timer.endAction) = action;
  return true;
}

// ---- Panels and elements ----

Look Compiler::defaultLook() const {
  Look look;
  look.text = namedColour(grayIndex(Gray::Black));
  look.back = namedColour(grayIndex(Gray::White));
  look.pairs.fill(
      ColourPair{namedColour(grayIndex(Gray::White)), namedColour(grayIndex(Gray::DarkGray))});
  return look;
}

bool Compiler::colourArgument(const CsfNode& node, const Argument& argument,
                              std::uint8_t& colour) const {
  for (std::size_t level = 0; level < kGrayNames.size(); ++level) {
    if (sameName(argument.text, kGrayNames[level])) {
      colour = namedColour(static_cast<std::uint8_t>(level));
      return true;
    }
  }
  const std::optional<std::uint32_t> index = parseNumber(argument.text);
  if (!index || *index > 0xFF) {
    return fail(node, "\"%.*s\" is no colour: Black, DarkGray, LightGray, White or 0 to 255",
                size(argument.text), argument.text.data());
  }
  const auto entry = static_cast<std::uint8_t>(*index);
  colour = isColour(capability_) ? entry : nearestGrayLevel(paletteRgb(entry));
  return true;
}

bool Compiler::readLook(const CsfNode& node, const StatementFields& fields, Look& look,
                        bool inPanel, bool& handled) const {
  handled = true;
  const std::string_view keyword = fields.keyword;
  static constexpr std::array<std::string_view, kButtonStateCount> kPairs{
      "InactiveUnselectedColor", "InactiveSelectedColor", "ActiveUnselectedColor",
      "ActiveSelectedColor"};
  for (std::size_t state = 0; state < kPairs.size(); ++state) {
    if (!sameName(keyword, kPairs[state])) continue;
    ColourPair& pair = look.pairs[state];
    return expectArguments(node, fields, 2, 2) &&
           colourArgument(node, fields.arguments[0], pair.background) &&
           colourArgument(node, fields.arguments[1], pair.foreground);
  }
  if (sameName(keyword, "TextColor") || sameName(keyword, "BackColor")) {
    const bool back = sameName(keyword, "BackColor");
    if (!expectArguments(node, fields, 1, 1) ||
        !colourArgument(node, fields.arguments[0], back ? look.back : look.text)) {
      return false;
    }
    if (back && inPanel) look.backSet = true;
    return true;
  }
  if (sameName(keyword, "Font")) {
    if (!expectArguments(node, fields, 1, 1)) return false;
    const std::optional<std::uint32_t> number = parseNumber(fields.arguments[0].text);
    const auto* found =
        number ? std::find(kFontPoints.begin(), kFontPoints.end(), *number) : kFontPoints.end();
    if (found == kFontPoints.end()) {
      return fail(node, "Font(%.*s): the sizes are 0 (no text), 8, 10, 12, 14, 16 and 18",
                  size(fields.arguments[0].text), fields.arguments[0].text.data());
    }
    look.font = static_cast<std::uint8_t>(found - kFontPoints.begin());
    return true;
  }
  if (sameName(keyword, "TextAlign")) {
    if (!expectArguments(node, fields, 1, 1)) return false;
    const std::string_view align = fields.arguments[0].text;
    std::uint8_t bits = 0;
    if (sameName(align, "Left")) {
      bits = 1;
    } else if (sameName(align, "Right")) {
      bits = 2;
    } else if (!sameName(align, "Centre") && !sameName(align, "Center")) {
      return fail(node, "TextAlign(%.*s): the alignments are Left, Centre and Right", size(align),
                  align.data());
    }
    look.textOptions = static_cast<std::uint8_t>((look.textOptions & ~3u) | bits);
    return true;
  }
  if (sameName(keyword, "WordWrap")) {
    look.textOptions |= kWordWrap;
    return expectArguments(node, fields, 0, 0);
  }
  const bool fontCode = sameName(keyword, "FontCode");
  if (fontCode || sameName(keyword, "TextOptions")) {
    std::uint32_t value = 0;
    if (!expectArguments(node, fields, 1, 1) || !numberArgument(node, fields, 0, 0xFF, value)) {
      return false;
    }
    (fontCode ? look.font : look.textOptions) = static_cast<std::uint8_t>(value);
    return true;
  }
  handled = false;
  return true;
}

// The statements of a button's block that stand once.
bool givenOnceInButton(std::string_view keyword) {
  return sameName(keyword, "Action") || sameName(keyword, "IdTag") ||
         sameName(keyword, "InactiveIcons") || sameName(keyword, "ActiveIcons");
}

bool isElement(std::string_view keyword) {
  return sameName(keyword, "Frame") || sameName(keyword, "Button");
}

bool Compiler::compilePanel(const CsfNode& node, Index device, Index& index) {
  StatementFields fields;
  if (!split(node, fields) || !expectArguments(node, fields, 0, 1)) return false;
  index = static_cast<Index>(config_.panels.size());
  Panel panel;
  std::optional<std::string_view> name;
  if (!fields.arguments.empty()) name = fields.arguments[0].text;
  if (!storeOptionalText(node, name, panel.name)) return false;
  config_.panels.push_back(std::move(panel));
  noteLine(ElementKind::kPanel, &node);
  panelNames_.push_back(name);
  if (name && device != kNone) panelByName_.emplace(std::make_pair(device, *name), index);

  Look look = defaultLook();
  std::vector<ElementTask> stack;
  const ElementParent parent{false, index, &node, 0, 0};
  StatementFields& statement = elementFields_;
  for (const CsfNode* child : node.children()) {
    if (isElement(statementKeyword(statementText(*child)))) {
      stack.push_back({child, parent});
      continue;
    }
    if (!split(*child, statement)) return false;
    bool handled = false;
    if (sameName(statement.keyword, "Hidden")) {
      config_.panels[index].hidden = true;
    } else if (!readLook(*child, statement, look, true, handled)) {
      return false;
    } else if (!handled) {
      return fail(*child, "unknown statement %.*s in a panel", size(statement.keyword),
                  statement.keyword.data());
    }
  }
  if (look.backSet) {
    // The panel's background: a frame of its colour behind all its elements.
    Frame background;
    background.width = screenWidth_;
    background.height = screenHeight_;
    background.font = 0;
    background.colour = ColourPair{look.text, look.back};
    config_.frames.push_back(std::move(background));
    noteLine(ElementKind::kFrame, &node);
    if (!addChild(parent, Child{0, 0, Child::Kind::kFrame,
                                static_cast<Index>(config_.frames.size() - 1)})) {
      return false;
    }
  }
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const ElementTask task = stack.back();
    stack.pop_back();
    if (!compileElement(task, device, index, look, stack)) return false;
  }
  return true;
}

bool Compiler::addChild(const ElementParent& parent, Child child) {
  std::vector<Child>& children = childrenOf(parent);
  if (children.size() == kMaxCount) {
    const std::optional<std::string>& name =
        parent.isFrame ? config_.frames[parent.index].name : config_.panels[parent.index].name;
    return fail(*parent.node, "%s \"%s\" holds more than %zu elements%s",
                parent.isFrame ? "frame" : "panel", name.value_or("").c_str(), kMaxCount,
                !parent.isFrame && config_.frames.size() > 0 &&
                        children.front().kind == Child::Kind::kFrame &&
                        !config_.frames[children.front().index].name
                    ? " (its BackColor takes one of them)"
                    : "");
  }
  children.push_back(child);
  return true;
}

void Compiler::checkOnScreen(const CsfNode& node, const char* kind, std::int64_t x, std::int64_t y,
                             std::uint32_t width, std::uint32_t height) const {
  if (x + width <= screenWidth_ && y + height <= screenHeight_) return;
  warn(node, "%s at %lld,%lld of %ux%u lies outside the %ux%u screen of the %s", kind,
       static_cast<long long>(x), static_cast<long long>(y), width, height, unsigned{screenWidth_},
       unsigned{screenHeight_}, out_.modelName.c_str());
}

bool Compiler::compileElement(const ElementTask& task, Index device, Index panel,
                              const Look& defaults, std::vector<ElementTask>& stack) {
  const std::string_view keyword = statementKeyword(statementText(*task.node));
  const bool frame = sameName(keyword, "Frame");
  if (task.depth > kMaxFrameDepth) {
    return fail(*task.node,
                "the %s is nested %zu levels deep; frames nest at most %zu levels (a frame on "
                "a panel is level 1)",
                frame ? "frame" : "button", task.depth, kMaxFrameDepth);
  }
  if (frame) return compileFrame(task, defaults, stack);
  return compileButton(task, device, panel, defaults);
}

bool Compiler::compileFrame(const ElementTask& task, const Look& defaults,
                            std::vector<ElementTask>& stack) {
  const CsfNode& node = *task.node;
  const std::optional<HeaderFields> header = splitHeader(statementText(node), 4);
  if (!header) return fail(node, "a frame is Frame(\"name\",x,y,width,height)");
  for (const std::uint64_t number : header->numbers) {
    if (number > kMaxCoordinate) {
      return fail(node, "a frame's place and size are numbers from 0 to %u", kMaxCoordinate);
    }
  }
  const auto index = static_cast<Index>(config_.frames.size());
  Frame frame;
  if (!storeOptionalText(node, header->name, frame.name)) return false;
  frame.width = static_cast<std::uint16_t>(header->numbers[2]);
  frame.height = static_cast<std::uint16_t>(header->numbers[3]);
  config_.frames.push_back(std::move(frame));
  noteLine(ElementKind::kFrame, &node);
  const auto x = static_cast<std::uint16_t>(header->numbers[0]);
  const auto y = static_cast<std::uint16_t>(header->numbers[1]);
  if (!addChild(task.parent, Child{x, y, Child::Kind::kFrame, index})) return false;

  Look look = defaults;
  const ElementParent self{true, index, &node, task.parent.x + x, task.parent.y + y};
  const std::size_t firstChild = stack.size();
  StatementFields& fields = elementFields_;
  GivenOnce once;
  for (const CsfNode* child : node.children()) {
    if (isElement(statementKeyword(statementText(*child)))) {
      stack.push_back({child, self, task.depth + 1});
      continue;
    }
    if (!split(*child, fields)) return false;
    bool handled = false;
    if (sameName(fields.keyword, "Icon")) {
      Index icon = kNone;
      if (!givenOnce(once, fields.keyword, *child, [&] { return quoted("frame", header->name); }) ||
          !expectArguments(*child, fields, 1, 1) ||
          !picture(*child, fields.arguments[0].text, icon)) {
        return false;
      }
      config_.frames[index].icon = icon;
    } else if (!readLook(*child, fields, look, false, handled)) {
      return false;
    } else if (!handled) {
      return fail(*child, "unknown statement %.*s in a frame", size(fields.keyword),
                  fields.keyword.data());
    }
  }
  std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(firstChild), stack.end());
  Frame& stored = config_.frames[index];
  stored.font = look.font;
  stored.colour = ColourPair{look.text, look.back};
  stored.textOptions.bits = look.textOptions;
  checkOnScreen(node, "frame", self.x, self.y, stored.width, stored.height);
  return true;
}

bool Compiler::compileButton(const ElementTask& task, Index device, Index panel,
                             const Look& defaults) {
  const CsfNode& node = *task.node;
  std::optional<HeaderFields> header = splitHeader(statementText(node), 5);
  const bool numbered = header.has_value();
  if (!header) header = splitHeader(statementText(node), 4);
  if (!header) return fail(node, "a button is Button(\"name\",x,y,width,height,number)");
  for (std::size_t i = 0; i < 4; ++i) {
    if (header->numbers[i] > kMaxCoordinate) {
      return fail(node, "a button's place and size are numbers from 0 to %u", kMaxCoordinate);
    }
  }
  const auto index = static_cast<Index>(config_.buttons.size());
  if (numbered) {
    const auto number = static_cast<std::uint32_t>(header->numbers[4]);
    const ButtonEntry entry{index, device, panel, header->name, &node};
    const auto [found, added] = buttonByNumber_.emplace(number, entry);
    if (!added) {
      return fail(node, "button number %u is taken already, by the button of line %u", number,
                  lines_.lineOf(*found->second.node));
    }
  }
  Button button;
  if (!storeOptionalText(node, header->name, button.label)) return false;
  button.width = static_cast<std::uint16_t>(header->numbers[2]);
  button.height = static_cast<std::uint16_t>(header->numbers[3]);
  config_.buttons.push_back(std::move(button));
  noteLine(ElementKind::kButton, &node);
  const auto x = static_cast<std::uint16_t>(header->numbers[0]);
  const auto y = static_cast<std::uint16_t>(header->numbers[1]);
  if (!addChild(task.parent, Child{x, y, Child::Kind::kButton, index})) return false;

  Look look = defaults;
  StatementFields& fields = elementFields_;
  GivenOnce once;
  const auto describe = [&] { return quoted("button", header->name); };
  for (const CsfNode* child : node.children()) {
    if (!split(*child, fields)) return false;
    bool handled = false;
    if (!readLook(*child, fields, look, false, handled)) return false;
    if (handled) continue;
    if (givenOnceInButton(fields.keyword) && !givenOnce(once, fields.keyword, *child, describe)) {
      return false;
    }
    if (!compileButtonStatement(*child, fields, index, device)) return false;
  }
  Button& stored = config_.buttons[index];
  stored.font = look.font;
  stored.colours = look.pairs;
  stored.textOptions.bits = look.textOptions;
  checkOnScreen(node, "button", task.parent.x + x, task.parent.y + y, stored.width, stored.height);
  return true;
}

bool Compiler::compileButtonStatement(const CsfNode& node, const StatementFields& fields,
                                      Index index, Index device) {
  const std::string_view keyword = fields.keyword;
  if (sameName(keyword, "IdTag")) {
    if (!expectArguments(node, fields, 1, 1)) return false;
    std::string tag;
    if (!storeText(node, fields.arguments[0].text, tag)) return false;
    config_.buttons[index].idTag = std::move(tag);
    return true;
  }
  const bool inactive = sameName(keyword, "InactiveIcons");
  if (inactive || sameName(keyword, "ActiveIcons")) {
    if (!expectArguments(node, fields, 1, 2)) return false;
    Index unselected = kNone;
    Index selected = kNone;
    if (!picture(node, fields.arguments[0].text, unselected) ||
        !picture(node, fields.arguments.back().text, selected)) {
      return false;
    }
    const std::size_t first = inactive ? 0 : 2;
    config_.buttons[index].icons[first] = unselected;
    config_.buttons[index].icons[first + 1] = selected;
    return true;
  }
  if (sameName(keyword, "Action")) {
    ActionList list;
    const ActionPlace place{ActionPlace::Owner::kButton, index, 0, 0};
    if (!expectArguments(node, fields, 0, 0) || !compileActions(node, place, device, list)) {
      return false;
    }
    config_.buttons[index].actions = std::move(list);
    return true;
  }
  return fail(node, "unknown statement %.*s in a button", size(keyword), keyword.data());
}

// ---- Actions ----

bool Compiler::compileActions(const CsfNode& block, ActionPlace place, Index holder,
                              ActionList& list) {
  StatementFields& fields = actionFields_;
  for (const CsfNode* node : block.children()) {
    place.position = static_cast<std::uint32_t>(list.size());
    std::optional<Action> action;
    if (!compileAction(*node, place, holder, fields, action)) return false;
    if (action) list.push_back(*action);
  }
  if (list.size() > kMaxCount) {
    const std::string_view keyword = statementKeyword(statementText(block));
    return fail(block, "%.*s holds %zu actions; an action list holds at most %zu", size(keyword),
                keyword.data(), list.size(), kMaxCount);
  }
  return true;
}

std::optional<SpecialJump> specialJumpNamed(std::string_view keyword) {
  static constexpr std::array<std::pair<std::string_view, SpecialJump>, 5> kJumps{{
      {"JumpForward", SpecialJump::kForward},
      {"JumpBack", SpecialJump::kBack},
      {"ScrollDown", SpecialJump::kScrollDown},
      {"ScrollUp", SpecialJump::kScrollUp},
      {"MouseMode", SpecialJump::kMouseMode},
  }};
  for (const auto& [name, jump] : kJumps) {
    if (sameName(keyword, name)) return jump;
  }
  return std::nullopt;
}

bool Compiler::compileAction(const CsfNode& node, ActionPlace place, Index holder,
                             StatementFields& fields, std::optional<Action>& action) {
  if (!split(node, fields)) return false;
  const std::string_view keyword = fields.keyword;
  Action made;
  using Kind = PendingReference::Kind;
  if (sameName(keyword, "IR") || sameName(keyword, "IRCode")) {
    if (!compileIr(node, fields, made)) return false;
  } else if (const std::optional<SpecialJump> jump = specialJumpNamed(keyword)) {
    if (!expectArguments(node, fields, 0, 0)) return false;
    made.type = ActionType::kJump;
    made.special = jump;
  } else if (sameName(keyword, "Delay")) {
    made.type = ActionType::kDelay;
    if (!expectArguments(node, fields, 1, 1) ||
        !numberArgument(node, fields, 0, 0xFFFFFFFFu, made.value)) {
      return false;
    }
  } else if (sameName(keyword, "Beep")) {
    if (!compileBeep(node, fields, made)) return false;
  } else if (sameName(keyword, "NoAction")) {
    if (!expectArguments(node, fields, 0, 0)) return false;
    made.value = kDummyActionValue;
  } else if (sameName(keyword, "UnknownAction")) {
    warn(node, "an action of a kind the remote does not define is left out");
    return true;
  } else {
    Kind kind = Kind::kDevice;
    if (sameName(keyword, "AliasDeviceButton")) {
      kind = Kind::kButton, made.type = ActionType::kButtonAlias;
    } else if (sameName(keyword, "JumpDevicePanel")) {
      kind = Kind::kPanel, made.type = ActionType::kJump;
    } else if (sameName(keyword, "AliasDeviceKey")) {
      kind = Kind::kKey, made.type = ActionType::kKeyAlias;
    } else if (sameName(keyword, "AliasDevice")) {
      kind = Kind::kDevice, made.type = ActionType::kDeviceAlias;
      made.value = kDummyActionValue;
    } else if (sameName(keyword, "SetTimer")) {
      kind = Kind::kTimer, made.type = ActionType::kTimer;
    } else {
      return fail(node, "unknown action %.*s", size(keyword), keyword.data());
    }
    if (!refer(node, fields, kind, place, holder)) return false;
  }
  action = made;
  return true;
}

bool Compiler::compileIr(const CsfNode& node, const StatementFields& fields, Action& action) {
  if (!expectArguments(node, fields, 1, 2)) return false;
  IrCode code;
  std::string_view words = fields.arguments[0].text;
  while (!words.empty()) {
    const std::size_t start = words.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    words.remove_prefix(start);
    const std::size_t end = std::min(words.find_first_of(" \t"), words.size());
    const std::string_view word = words.substr(0, end);
    words.remove_prefix(end);
    const bool lastByte =
        word.size() == 2 && words.find_first_not_of(" \t") == std::string_view::npos;
    const std::optional<std::uint32_t> value =
        word.size() == 4 || lastByte ? parseNumber("0x" + std::string(word)) : std::nullopt;
    if (!value) {
      return fail(node, "IR code word \"%.*s\" is not four hexadecimal digits", size(word),
                  word.data());
    }
    if (!lastByte) code.data.push_back(static_cast<std::uint8_t>(*value >> 8));
    code.data.push_back(static_cast<std::uint8_t>(*value & 0xFF));
  }
  const std::size_t objectSize = code.data.size() + 6 + (isUdb(capability_) ? 6 : 0);
  if (objectSize > kMaxIrObject) {
    return fail(node, "IR code of %zu bytes is too long: a code takes at most %zu bytes",
                objectSize, kMaxIrObject);
  }
  std::optional<std::string_view> name;
  if (fields.arguments.size() == 2) name = fields.arguments[1].text;
  if (!storeOptionalText(node, name, code.name)) return false;
  std::string key(1, code.name ? '\1' : '\0');
  key += std::to_string(code.name ? code.name->size() : 0) + ':' + code.name.value_or("");
  key.append(code.data.begin(), code.data.end());
  const auto [found, added] =
      irByContent_.emplace(std::move(key), static_cast<Index>(config_.irCodes.size()));
  if (added) {
    config_.irCodes.push_back(std::move(code));
    noteLine(ElementKind::kIrCode, &node);
  }
  action.type = ActionType::kIr;
  action.irCode = found->second;
  return true;
}

bool Compiler::compileBeep(const CsfNode& node, const StatementFields& fields, Action& action) {
  std::uint32_t duration = 0;
  std::uint32_t frequency = 0;
  std::uint32_t duty = 0;
  if (!expectArguments(node, fields, 3, 3) || !numberArgument(node, fields, 0, 2550, duration) ||
      !numberArgument(node, fields, 1, 0xFFFF, frequency) ||
      !numberArgument(node, fields, 2, 0xFF, duty)) {
    return false;
  }
  noteUndefinedValue(node, fields, "duty", duty, 100);
  if (duration % 10 != 0) {
    return fail(node, "a beep lasts a multiple of 10 ms, not %u ms", duration);
  }
  action.type = ActionType::kBeep;
  action.value = (duration / 10) << 24 | frequency << 8 | duty;
  return true;
}

bool Compiler::refer(const CsfNode& node, const StatementFields& fields,
                     PendingReference::Kind kind, ActionPlace place, Index holder) {
  using Kind = PendingReference::Kind;
  PendingReference reference;
  reference.kind = kind;
  reference.place = place;
  reference.node = &node;
  reference.holder = holder;
  const auto& arguments = fields.arguments;
  switch (kind) {
    case Kind::kButton:
      if (!expectArguments(node, fields, 3, 4)) return false;
      reference.panel = arguments[1].text;
      reference.button = arguments[2].text;
      reference.hasNumber = arguments.size() == 4;
      if (reference.hasNumber && !numberArgument(node, fields, 3, 0xFFFFFFFFu, reference.number)) {
        return false;
      }
      break;
    case Kind::kPanel:
      if (!expectArguments(node, fields, 2, 2)) return false;
      reference.panel = arguments[1].text;
      break;
    case Kind::kKey:
      if (!expectArguments(node, fields, 2, 2)) return false;
      reference.button = arguments[1].text;
      break;
    case Kind::kDevice:
      if (!expectArguments(node, fields, 1, 1)) return false;
      break;
    case Kind::kTimer:
      if (!expectArguments(node, fields, 1, 1) ||
          !numberArgument(node, fields, 0, 0xFFFFFFFFu, reference.number)) {
        return false;
      }
      break;
  }
  if (kind != Kind::kTimer) reference.device = arguments[0].text;
  if (kind == Kind::kKey) {
    // A number is a key code the model has no key for, kept as it is.
    const std::optional<std::uint32_t> number =
        arguments[1].quoted ? std::nullopt : parseNumber(reference.button);
    const std::optional<HardKey> key = hardKeyByName(reference.button);
    const std::optional<std::uint32_t> code = number ? number
                                              : key  ? keyCode(layout_, *key)
                                                     : std::nullopt;
    if (!code) {
      return fail(node, "the %s has no key \"%.*s\"", out_.modelName.c_str(),
                  size(reference.button), reference.button.data());
    }
    reference.number = *code;
  }
  references_.push_back(reference);
  return true;
}

Action& Compiler::actionAt(const ActionPlace& place) {
  using Owner = ActionPlace::Owner;
  switch (place.owner) {
    case Owner::kButton:
      return (*config_.buttons[place.index].actions)[place.position];
    case Owner::kOnSelect:
      return (*config_.devices[place.index].onSelect)[place.position];
    case Owner::kKey:
      return (*config_.devices[place.index].keys[place.key])[place.position];
    case Owner::kTimerStart:
      return config_.timers[place.index].startAction;
    case Owner::kTimerEnd:
      break;
  }
  return config_.timers[place.index].endAction;
}

// ---- References ----

bool Compiler::resolve(const PendingReference& reference) {
  using Kind = PendingReference::Kind;
  Action& action = actionAt(reference.place);
  if (reference.kind == Kind::kTimer) {
    const auto found = timerByNumber_.find(reference.number);
    if (found == timerByNumber_.end()) {
      return fail(*reference.node, "SetTimer(%u): there is no Timer(%u)", reference.number,
                  reference.number);
    }
    action.timer = found->second;
    return true;
  }
  if (reference.kind == Kind::kButton) return resolveButton(reference, action);
  Index device = kNone;
  if (!resolveDevice(reference, device)) return false;
  action.device = device;
  if (reference.kind == Kind::kKey) action.value = reference.number;
  if (reference.kind == Kind::kPanel) return resolvePanel(reference, device, action);
  return true;
}

bool Compiler::resolveDevice(const PendingReference& reference, Index& device) const {
  if (reference.device == kThis) {
    if (reference.holder == kNone) {
      return fail(*reference.node,
                  "\"this\" names the device holding the statement, and this one stands in "
                  "no device");
    }
    device = reference.holder;
    return true;
  }
  const auto found = deviceByName_.find(reference.device);
  if (found == deviceByName_.end()) {
    return fail(*reference.node, "there is no device \"%.*s\"", size(reference.device),
                reference.device.data());
  }
  device = found->second;
  return true;
}

bool Compiler::resolvePanel(const PendingReference& reference, Index device, Action& action) const {
  const auto found = panelByName_.find({device, reference.panel});
  if (found == panelByName_.end()) {
    const std::string_view deviceName = deviceNames_[device].value_or("");
    return fail(*reference.node, "device \"%.*s\" has no panel \"%.*s\"", size(deviceName),
                deviceName.data(), size(reference.panel), reference.panel.data());
  }
  action.panel = found->second;
  return true;
}

bool Compiler::resolveButton(const PendingReference& reference, Action& action) const {
  Index device = kNone;
  const bool thisDevice = reference.device == kThis;
  if (thisDevice && reference.holder == kNone) return resolveDevice(reference, device);
  const std::string_view deviceName =
      thisDevice ? deviceNames_[reference.holder].value_or("") : reference.device;
  if (!reference.hasNumber) {
    return fail(*reference.node,
                "AliasDeviceButton(\"%.*s\",\"%.*s\",\"%.*s\") needs the number of its button",
                size(reference.device), reference.device.data(), size(reference.panel),
                reference.panel.data(), size(reference.button), reference.button.data());
  }
  const auto found = buttonByNumber_.find(reference.number);
  if (found == buttonByNumber_.end()) {
    return fail(*reference.node,
                "button %u (\"%.*s\" of panel \"%.*s\" of device \"%.*s\") does "
                "not exist",
                reference.number, size(reference.button), reference.button.data(),
                size(reference.panel), reference.panel.data(), size(deviceName), deviceName.data());
  }
  const ButtonEntry& entry = found->second;
  const std::string_view targetDevice =
      entry.device == kNone ? std::string_view() : deviceNames_[entry.device].value_or("");
  const std::string_view targetPanel = panelNames_[entry.panel].value_or("");
  const std::string_view targetButton = entry.name.value_or("");
  const bool deviceAgrees = thisDevice ? entry.device == reference.holder
                                       : entry.device != kNone && targetDevice == deviceName;
  if (!deviceAgrees || targetPanel != reference.panel || targetButton != reference.button) {
    return fail(*reference.node,
                "the alias names button \"%.*s\" of panel \"%.*s\" of device \"%.*s\", but button "
                "%u (line %u) is \"%.*s\" of panel \"%.*s\" of device \"%.*s\"",
                size(reference.button), reference.button.data(), size(reference.panel),
                reference.panel.data(), size(deviceName), deviceName.data(), reference.number,
                lines_.lineOf(*entry.node), size(targetButton), targetButton.data(),
                size(targetPanel), targetPanel.data(), size(targetDevice), targetDevice.data());
  }
  action.device = entry.device;
  action.button = entry.button;
  return true;
}

void Compiler::applyMarantzJumps() {
  if (!isNewMarantz(capability_)) return;
  const auto apply = [](std::optional<ActionList>& list) {
    if (!list) return;
    Action* last = nullptr;
    for (Action& action : *list) {
      if (action.type != ActionType::kJump && action.type != ActionType::kMarantzJump) continue;
      action.type = ActionType::kMarantzJump;
      last = &action;
    }
    if (last) last->type = ActionType::kJump;
  };
  for (Button& button : config_.buttons) apply(button.actions);
  for (Device& device : config_.devices) {
    apply(device.onSelect);
    for (std::optional<ActionList>& key : device.keys) apply(key);
  }
}

// The encoding the texts are read in, said once when they hold any byte beyond ASCII.
TextEncoding chooseEncoding(const std::string& fileName, bool ascii, bool validUtf8,
                            TextEncoding asked) {
  if (asked != TextEncoding::kAuto) return asked;
  const TextEncoding chosen = validUtf8 ? TextEncoding::kUtf8 : TextEncoding::kCp1252;
  if (!ascii) {
    consolePrint("Reading %s as %s%s\n", fileName.c_str(),
                 std::string(textEncodingName(chosen)).c_str(),
                 chosen == TextEncoding::kUtf8 ? "" : " (it is not valid UTF-8)");
  }
  return chosen;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TextEncoding chooseEncoding(const CsfSource& source, TextEncoding asked) {
  if (asked != TextEncoding::kAuto) return asked;
  return chooseEncoding(source.fileName, isAscii(source.text), isValidUtf8(source.text), asked);
}

// The same for the texts of a tree: a line break, which ends every statement of its text, is
// ASCII, so the text is valid UTF-8 when each statement is.
TextEncoding chooseEncoding(const CsfNode& root, const std::string& fileName, TextEncoding asked) {
  if (asked != TextEncoding::kAuto) return asked;
  bool ascii = true;
  bool valid = true;
  std::vector<const CsfNode*> stack{&root};
  while (!stack.empty()) {
    const CsfNode* node = stack.back();
    stack.pop_back();
    const std::string_view text = node->text().value_or(std::string_view());
    if (!isAscii(text)) {
      ascii = false;
      valid = valid && isValidUtf8(text);
    }
    for (const CsfNode* child : node->children()) stack.push_back(child);
  }
  return chooseEncoding(fileName, ascii, valid, asked);
}

}  // namespace

bool compileCsf(const CsfSource& source, const CompileOptions& options, CompiledCsf& out) {
  out = CompiledCsf();
  out.fileName = source.fileName;
  CsfLineList lines;
  lines.addText(source.text);
  if (lines.size() == 0) {
    consolePrint("ERROR: %s: no statements\n", source.fileName.c_str());
    return false;
  }
  out.sourceLines = std::make_unique<CsfSourceLines>(source.text);
  const CsfSourceLines& sourceLines = *out.sourceLines;
  if (sourceLines.structureErrorLine() != 0) {
    consolePrint("ERROR: %s:%u: %s\n", source.fileName.c_str(), sourceLines.structureErrorLine(),
                 sourceLines.structureError());
    return false;
  }
  if (sourceLines.ignoredLines() > 0) {
    consolePrint("WARNING: %s:%u: %zu line%s after the end of the root statement ignored\n",
                 source.fileName.c_str(), sourceLines.firstIgnoredLine(),
                 sourceLines.ignoredLines(), sourceLines.ignoredLines() == 1 ? "" : "s");
  }
  out.tree = std::make_unique<CsfNode>();
  std::size_t cursor = 0;
  if (!out.tree->parse(lines, cursor)) return false;
  out.sourceLines->attach(*out.tree);
  const TextEncoding encoding = chooseEncoding(source, options.encoding);
  Compiler compiler(source, options, encoding, *out.sourceLines, out);
  return compiler.run(*out.tree);
}

bool compileCsfTree(std::unique_ptr<CsfNode> root, const CsfSource& source,
                    const CompileOptions& options, CompiledCsf& out) {
  out = CompiledCsf();
  out.fileName = source.fileName;
  out.tree = std::move(root);
  out.sourceLines = std::make_unique<CsfSourceLines>(*out.tree);
  out.sourceLines->attach(*out.tree);
  const TextEncoding encoding = chooseEncoding(*out.tree, source.fileName, options.encoding);
  Compiler compiler(source, options, encoding, *out.sourceLines, out);
  return compiler.run(*out.tree);
}

std::string describeCompiledElement(const CompiledCsf& compiled, ElementRef element) {
  const auto& statements = compiled.statements[static_cast<std::size_t>(element.kind)];
  std::string text = compiled.fileName;
  if (element.index < statements.size() && statements[element.index] && compiled.sourceLines) {
    text += ":" + std::to_string(compiled.sourceLines->lineOf(*statements[element.index]));
  }
  const Configuration& configuration = compiled.configuration;
  const auto named = [&](const char* kind, const std::optional<std::string>& name) {
    text += std::string(": ") + kind + " \"" + name.value_or("") + "\"";
  };
  const Index i = element.index;
  switch (element.kind) {
    case ElementKind::kDevice:
      if (i < configuration.devices.size()) named("device", configuration.devices[i].name);
      break;
    case ElementKind::kPanel:
      if (i < configuration.panels.size()) named("panel", configuration.panels[i].name);
      break;
    case ElementKind::kFrame:
      if (i < configuration.frames.size()) named("frame", configuration.frames[i].name);
      break;
    case ElementKind::kButton:
      if (i < configuration.buttons.size()) named("button", configuration.buttons[i].label);
      break;
    case ElementKind::kIrCode:
      if (i < configuration.irCodes.size()) named("IR code", configuration.irCodes[i].name);
      break;
    case ElementKind::kIcon:
      text += ": picture";
      break;
    case ElementKind::kTimer:
      text += ": timer";
      break;
    case ElementKind::kHeader:
      break;
  }
  return text;
}

bool compileCsfFile(const std::filesystem::path& path, const CompileOptions& options,
                    CompiledCsf& out) {
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    consolePrint("ERROR: Cannot open input file %s\n", path.c_str());
    return false;
  }
  std::string text;
  char buffer[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, count);
  if (std::ferror(file.get())) {
    consolePrint("ERROR: Cannot read input file %s\n", path.c_str());
    return false;
  }
  CsfSource source;
  source.text = text;
  source.fileName = path.string();
  source.pictureFolder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  return compileCsf(source, options, out);
}

}  // namespace carousix::mapping
