// The compiler's shared parts, for the files of its sections: ccf_from_csf.cc (the entry points,
// messages, statements and their arguments), ccf_from_csf_header.cc (the header),
// ccf_from_csf_root.cc (the root's lists, devices and timers), ccf_from_csf_elements.cc (panels,
// frames and buttons) and ccf_from_csf_actions.cc (actions and the references they make). Only
// those files include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/ccf_models.h"
#include "csf/csf_node.h"
#include "csf/csf_statements.h"
#include "csf/statement_fields.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/ccf_palette.h"
#include "mapping/csf_pictures.h"
#include "mapping/csf_source_lines.h"
#include "mapping/text_encoding.h"
#include "text/ascii.h"
#include "text/report.h"

namespace carousix::mapping::compiler {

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

inline constexpr std::size_t kMaxCount = 255;  // children of a panel or frame, actions of a list
inline constexpr std::size_t kMaxText = 255;
inline constexpr std::size_t kMaxIrObject = 0xFFFF;
inline constexpr std::uint32_t kMaxCoordinate = 0xFFFF;
inline constexpr std::uint32_t kDummyActionValue = 5;
inline constexpr std::string_view kCdListDevice = "CD List";
inline constexpr std::string_view kThis = "this";
inline constexpr std::string_view kTemplatePanelName = "macro";
inline constexpr std::array<std::uint8_t, 7> kFontPoints{0, 8, 10, 12, 14, 16, 18};
inline constexpr std::uint8_t kDefaultFont = 4;  // 14 points
inline constexpr std::uint8_t kWordWrap = 0x80;

inline int size(std::string_view text) { return static_cast<int>(text.size()); }

// Names (keywords, colours, alignments) compare without regard to letter case; most files
// spell them as the editor writes them, which a plain comparison settles at once.
[[gnu::always_inline]] inline bool sameName(std::string_view text, std::string_view name) {
  return text.size() == name.size() && (text == name || text::equalsFolded(text, name));
}

// Whether `keyword` names `statement`.
[[gnu::always_inline]] inline bool isStatement(std::string_view keyword, csf::Statement statement) {
  return sameName(keyword, csf::keywordOf(statement));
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
  const csf::CsfNode* node = nullptr;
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
inline constexpr std::size_t kGoldenRatio =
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
  const csf::CsfNode* node = nullptr;
};

// A frame or panel that takes children, and the place of its origin on the screen.
struct ElementParent {
  bool isFrame = false;
  Index index = kNone;
  const csf::CsfNode* node = nullptr;
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct ElementTask {
  const csf::CsfNode* node = nullptr;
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
  const csf::CsfNode* note(std::string_view name, const csf::CsfNode& node) {
    for (std::size_t i = 0; i < count_; ++i) {
      if (sameName(seen_[i].first, name)) return seen_[i].second;
    }
    if (count_ < seen_.size()) seen_[count_++] = {name, &node};
    return nullptr;
  }

 private:
  std::array<std::pair<std::string_view, const csf::CsfNode*>, kHardKeyCount + 4> seen_{};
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

  [[nodiscard]] bool run(const csf::CsfNode& root);

 private:
  // Messages.
  std::string where(const csf::CsfNode& node) const {
    return source_.fileName + ":" + std::to_string(lines_.lineOf(node));
  }
  text::Location location(const csf::CsfNode& node) const {
    return text::Location::atLine(source_.fileName, lines_.lineOf(node));
  }
  [[gnu::format(printf, 3, 4)]] bool fail(const csf::CsfNode& node, const char* format, ...) const;
  [[gnu::format(printf, 3, 4)]] void warn(const csf::CsfNode& node, const char* format, ...) const;
  // A statement's text without the "//" comment after it.
  std::string_view statementText(const csf::CsfNode& node) const {
    return csf::withoutLineComment(node.text().value_or(""));
  }
  // False, after the message naming both lines, when `node` is the second statement `name` of
  // its block; `holder` describes the element whose block it is ("device \"TV\"").
  template <typename Describe>
  [[nodiscard]] bool givenOnce(GivenOnce& once, std::string_view name, const csf::CsfNode& node,
                               Describe holder) const {
    const csf::CsfNode* first = once.note(name, node);
    if (!first) return true;
    return fail(node, "%s gives %.*s twice, on lines %u and %u", holder().c_str(), size(name),
                name.data(), lines_.lineOf(*first), lines_.lineOf(node));
  }
  std::string quoted(const char* kind, std::optional<std::string_view> name) const {
    return std::string(kind) + " \"" + std::string(name.value_or("")) + "\"";
  }

  // Statements and their arguments.
  [[nodiscard]] bool split(const csf::CsfNode& node, csf::StatementFields& fields) const;
  [[nodiscard]] bool expectArguments(const csf::CsfNode& node, const csf::StatementFields& fields,
                                     std::size_t least, std::size_t most) const;
  [[nodiscard]] bool numberArgument(const csf::CsfNode& node, const csf::StatementFields& fields,
                                    std::size_t at, std::uint32_t most, std::uint32_t& value) const;
  // A field the file holds whatever its value, which the remote defines only up to `defined`.
  void noteUndefinedValue(const csf::CsfNode& node, const csf::StatementFields& fields,
                          const char* field, std::uint32_t value, std::uint32_t defined) const;
  [[nodiscard]] bool storeText(const csf::CsfNode& node, std::string_view raw,
                               std::string& out) const;
  [[nodiscard]] bool storeOptionalText(const csf::CsfNode& node,
                                       std::optional<std::string_view> raw,
                                       std::optional<std::string>& out) const;
  [[nodiscard]] bool picture(const csf::CsfNode& node, std::string_view name, Index& icon);

  // The header.
  [[nodiscard]] bool readHeader(const csf::CsfNode& root);
  [[nodiscard]] bool readScreen(const csf::CsfNode& node, const csf::StatementFields& fields);
  [[nodiscard]] bool readHeaderNumber(const csf::CsfNode& node, const csf::StatementFields& fields,
                                      csf::Statement statement);
  [[nodiscard]] bool chooseModel(std::string_view modelName, const csf::CsfNode* modelNode,
                                 std::optional<std::uint32_t> capability);
  [[nodiscard]] bool readDate(const csf::CsfNode& node, const csf::StatementFields& fields);

  // The lists of the root.
  [[nodiscard]] bool compileRootStatement(const csf::CsfNode& node);
  void addTemplatePanel();
  [[nodiscard]] bool compileDeviceList(const csf::CsfNode& node, std::vector<Index>& list);
  [[nodiscard]] bool compileDevice(const csf::CsfNode& node, Index& index);
  [[nodiscard]] bool compileDeviceStatement(const csf::CsfNode& node, Index device,
                                            GivenOnce& once);
  [[nodiscard]] bool compileDeviceNumber(const csf::CsfNode& node,
                                         const csf::StatementFields& fields,
                                         csf::Statement statement, Index device);
  [[nodiscard]] bool compileDeviceIcons(const csf::CsfNode& node,
                                        const csf::StatementFields& fields, Index device);
  [[nodiscard]] bool compileHardKey(const csf::CsfNode& node, const csf::StatementFields& fields,
                                    HardKey key, Index device);
  [[nodiscard]] bool compileTimer(const csf::CsfNode& node);
  [[nodiscard]] bool compileTimerStatement(const csf::CsfNode& node, Index timer,
                                           std::uint32_t number, GivenOnce& once, bool& hidden);
  [[nodiscard]] bool compileTimerAction(const csf::CsfNode& node, Index timer, bool start);

  // Panels and their elements.
  [[nodiscard]] bool compilePanel(const csf::CsfNode& node, Index device, Index& index);
  [[nodiscard]] bool compilePanelStatement(const csf::CsfNode& node,
                                           std::optional<csf::Statement> statement,
                                           const csf::StatementFields& fields, Index panel,
                                           Look& look);
  [[nodiscard]] bool readLook(const csf::CsfNode& node, const csf::StatementFields& fields,
                              csf::Statement statement, Look& look, bool inPanel) const;
  [[nodiscard]] bool readFont(const csf::CsfNode& node, const csf::StatementFields& fields,
                              Look& look) const;
  [[nodiscard]] bool readTextAlign(const csf::CsfNode& node, const csf::StatementFields& fields,
                                   Look& look) const;
  [[nodiscard]] bool colourArgument(const csf::CsfNode& node, const csf::Argument& argument,
                                    std::uint8_t& colour) const;
  [[nodiscard]] bool compileElement(const ElementTask& task, Index device, Index panel,
                                    const Look& defaults, std::vector<ElementTask>& stack);
  [[nodiscard]] bool compileFrame(const ElementTask& task, const Look& defaults,
                                  std::vector<ElementTask>& stack);
  [[nodiscard]] bool compileFrameStatement(const csf::CsfNode& node,
                                           std::optional<csf::Statement> statement,
                                           const csf::StatementFields& fields, Index frame,
                                           std::optional<std::string_view> name, Look& look,
                                           GivenOnce& once);
  [[nodiscard]] bool compileButton(const ElementTask& task, Index device, Index panel,
                                   const Look& defaults);
  [[nodiscard]] bool compileButtonChild(const csf::CsfNode& node,
                                        const csf::StatementFields& fields, Index button,
                                        Index device, std::optional<std::string_view> name,
                                        Look& look, GivenOnce& once);
  [[nodiscard]] bool compileButtonStatement(const csf::CsfNode& node, csf::Statement statement,
                                            const csf::StatementFields& fields, Index button,
                                            Index device);
  [[nodiscard]] bool addChild(const ElementParent& parent, Child child);
  void checkOnScreen(const csf::CsfNode& node, const char* kind, std::int64_t x, std::int64_t y,
                     std::uint32_t width, std::uint32_t height) const;
  std::vector<Child>& childrenOf(const ElementParent& parent) {
    return parent.isFrame ? config_.frames[parent.index].children
                          : config_.panels[parent.index].children;
  }

  // Actions.
  [[nodiscard]] bool compileActions(const csf::CsfNode& block, ActionPlace place, Index holder,
                                    ActionList& list);
  [[nodiscard]] bool compileAction(const csf::CsfNode& node, ActionPlace place, Index holder,
                                   csf::StatementFields& fields, std::optional<Action>& action);
  [[nodiscard]] bool referringAction(const csf::CsfNode& node, const csf::StatementFields& fields,
                                     PendingReference::Kind kind, ActionPlace place, Index holder,
                                     const Action& made, std::optional<Action>& action);
  [[nodiscard]] bool compileIr(const csf::CsfNode& node, const csf::StatementFields& fields,
                               Action& action);
  [[nodiscard]] bool compileBeep(const csf::CsfNode& node, const csf::StatementFields& fields,
                                 Action& action);
  [[nodiscard]] bool refer(const csf::CsfNode& node, const csf::StatementFields& fields,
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
  void noteLine(ElementKind kind, const csf::CsfNode* node) {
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
  csf::StatementFields elementFields_;
  csf::StatementFields actionFields_;
};

}  // namespace carousix::mapping::compiler
