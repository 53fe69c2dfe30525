// Every statement of the CSF language, described once: its keyword, the shape of its arguments
// and the blocks it may stand in. The compiler looks keywords up here, the decompiler and the
// emitters write them from here, the preview reads them with these names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/ascii.h"

namespace carousix::csf {

enum class Statement : std::uint8_t {
  // The root and its header.
  kPronto,
  kModel,
  kCapability,
  kDate,
  kAttributes,
  kChannelId,
  kNoTimersHeader,
  kTransparentColour,
  kScreen,
  // The root's lists.
  kHome,
  kMacros,
  kTemplatePanel,
  kTimer,
  kDevice,
  // A device's block.
  kReadOnly,
  kTimerGroup,
  kNeedsProgramming,
  kSeparator,
  kTemplate,
  kDeviceAttributes,
  kRfExtender,
  kDeviceIcons,
  kOnSelect,
  kPanel,
  // The hard keys of a device.
  kLeft,
  kRight,
  kFarLeft,
  kFarRight,
  kVolumeUp,
  kVolumeDown,
  kChannelUp,
  kChannelDown,
  kMute,
  kMenu,
  kReturn,
  kExit,
  kUp,
  kLeftArrow,
  kRightArrow,
  kDown,
  // Panels, frames, buttons and timers.
  kHidden,
  kFrame,
  kButton,
  kIcon,
  kIdTag,
  kInactiveIcons,
  kActiveIcons,
  kAction,
  kStart,
  kEnd,
  // Look statements.
  kFont,
  kFontCode,
  kTextColor,
  kBackColor,
  kInactiveUnselectedColor,
  kInactiveSelectedColor,
  kActiveUnselectedColor,
  kActiveSelectedColor,
  kTextAlign,
  kWordWrap,
  kTextOptions,
  // Actions.
  kIR,
  kIRCode,
  kAliasDeviceButton,
  kJumpDevicePanel,
  kJumpForward,
  kJumpBack,
  kScrollDown,
  kScrollUp,
  kMouseMode,
  kDelay,
  kAliasDeviceKey,
  kAliasDevice,
  kSetTimer,
  kBeep,
  kNoAction,
  kUnknownAction,
};

// What a statement's "(...)" holds.
enum class StatementArguments : std::uint8_t {
  kNone,            // ReadOnly();
  kText,            // Device("name"), a missing text for none
  kTexts,           // DeviceIcons("unselected","selected"); one or two quoted texts
  kNumber,          // Delay(200);
  kNumbers,         // Date(2025,3,14,3,9,26);
  kNumberAndText,   // Start(0x1F,"07:30")
  kTextsAndNumber,  // AliasDeviceButton("device","panel","button",12);
  kTextAndNumbers,  // Frame("name",x,y,w,h), Button("name",x,y,w,h,number)
  kColour,          // TextColor(White)
  kColours,         // ActiveUnselectedColor(background,text);
  kWord,            // TextAlign(Left);
};

// The blocks a statement may stand in, as bits.
enum StatementPlace : std::uint16_t {
  kInRoot = 1u << 0,     // the root's block (the header statements among them)
  kInList = 1u << 1,     // Home() and Macros()
  kInDevice = 1u << 2,   // a device's block
  kInPanel = 1u << 3,    // a panel's or a template panel's block
  kInFrame = 1u << 4,    // a frame's block
  kInButton = 1u << 5,   // a button's block
  kInActions = 1u << 6,  // an action list: Action(), OnSelect(), a hard key, Start, End
  kInTimer = 1u << 7,    // a timer's block
  kAtTop = 1u << 8,      // the root statement itself
  kInElements = kInPanel | kInFrame | kInButton,
};

struct StatementKind {
  std::string_view keyword;
  StatementArguments arguments;
  std::uint16_t places;
  // Of a statement whose last argument is a text, the most arguments it takes: that text is then
  // the rest of the list and may hold quotes and commas. SIZE_MAX for the others.
  std::size_t mostArguments = SIZE_MAX;
  bool hardKey = false;
};

namespace statements_detail {
using enum StatementArguments;
inline constexpr std::uint16_t kLook = kInElements;
inline constexpr std::uint16_t kDeviceOnly = kInDevice;
constexpr StatementKind key(std::string_view keyword, StatementArguments arguments,
                            std::size_t most) {
  return {keyword, arguments, kInDevice, most, true};
}
}  // namespace statements_detail

// In the order of Statement.
inline constexpr auto kStatements = [] {
  using namespace statements_detail;
  return std::array<StatementKind, 77>{{
      {"Pronto", kText, kAtTop, 1},
      {"Model", kText, kInRoot, 1},
      {"Capability", kNumber, kInRoot},
      {"Date", kNumbers, kInRoot},
      {"Attributes", kNumber, kInRoot},
      {"ChannelId", kNumber, kInRoot},
      {"NoTimersHeader", kNone, kInRoot},
      {"TransparentColour", kNumber, kInRoot},
      {"Screen", kNumbers, kInRoot},
      {"Home", kNone, kInRoot},
      {"Macros", kNone, kInRoot},
      {"TemplatePanel", kText, kInRoot, 1},
      {"Timer", kNumber, kInRoot},
      {"Device", kText, kInRoot | kInList, 1},
      {"ReadOnly", kNone, kDeviceOnly},
      {"TimerGroup", kNone, kDeviceOnly},
      {"NeedsProgramming", kNone, kDeviceOnly},
      {"Separator", kNone, kDeviceOnly},
      {"Template", kNone, kDeviceOnly},
      {"DeviceAttributes", kNumber, kDeviceOnly},
      {"RfExtender", kNumber, kDeviceOnly},
      {"DeviceIcons", kTexts, kDeviceOnly, 2},
      {"OnSelect", kNone, kDeviceOnly},
      {"Panel", kText, kDeviceOnly, 1},
      key("Left", kText, 1),
      key("Right", kText, 1),
      key("FarLeft", kText, 1),
      key("FarRight", kText, 1),
      key("Vol+", kNone, SIZE_MAX),
      key("Vol-", kNone, SIZE_MAX),
      key("Chan+", kNone, SIZE_MAX),
      key("Chan-", kNone, SIZE_MAX),
      key("Mute", kNone, SIZE_MAX),
      key("Menu", kNone, SIZE_MAX),
      key("Return", kNone, SIZE_MAX),
      key("Exit", kNone, SIZE_MAX),
      key("Up", kNone, SIZE_MAX),
      key("LeftArrow", kNone, SIZE_MAX),
      key("RightArrow", kNone, SIZE_MAX),
      key("Down", kNone, SIZE_MAX),
      {"Hidden", kNone, kInPanel | kInTimer},
      {"Frame", kTextAndNumbers, kInElements & ~kInButton},
      {"Button", kTextAndNumbers, kInElements & ~kInButton},
      {"Icon", kText, kInFrame, 1},
      {"IdTag", kText, kInButton, 1},
      {"InactiveIcons", kTexts, kInButton, 2},
      {"ActiveIcons", kTexts, kInButton, 2},
      {"Action", kNone, kInButton},
      {"Start", kNumberAndText, kInTimer},
      {"End", kNumberAndText, kInTimer},
      {"Font", kNumber, kLook},
      {"FontCode", kNumber, kLook},
      {"TextColor", kColour, kLook},
      {"BackColor", kColour, kLook},
      {"InactiveUnselectedColor", kColours, kLook},
      {"InactiveSelectedColor", kColours, kLook},
      {"ActiveUnselectedColor", kColours, kLook},
      {"ActiveSelectedColor", kColours, kLook},
      {"TextAlign", kWord, kLook},
      {"WordWrap", kNone, kLook},
      {"TextOptions", kNumber, kLook},
      {"IR", kTexts, kInActions, 2},
      {"IRCode", kTexts, kInActions, 2},
      {"AliasDeviceButton", kTextsAndNumber, kInActions},
      {"JumpDevicePanel", kTexts, kInActions, 2},
      {"JumpForward", kNone, kInActions},
      {"JumpBack", kNone, kInActions},
      {"ScrollDown", kNone, kInActions},
      {"ScrollUp", kNone, kInActions},
      {"MouseMode", kNone, kInActions},
      {"Delay", kNumber, kInActions},
      {"AliasDeviceKey", kTexts, kInActions, 2},
      {"AliasDevice", kText, kInActions, 1},
      {"SetTimer", kNumber, kInActions},
      {"Beep", kNumbers, kInActions},
      {"NoAction", kNone, kInActions},
      {"UnknownAction", kNumbers, kInActions},
  }};
}();

constexpr const StatementKind& statementKind(Statement statement) {
  return kStatements[static_cast<std::size_t>(statement)];
}

constexpr std::string_view keywordOf(Statement statement) {
  return statementKind(statement).keyword;
}

// Whether `keyword` is the keyword of `statement`, letter case ignored.
constexpr bool isKeywordOf(std::string_view keyword, Statement statement) {
  return text::equalsFolded(keyword, keywordOf(statement));
}

// "Keyword(arguments)", as a statement with a block is written; "Keyword(arguments);" for one
// without.
std::string statementCall(Statement statement, std::string_view arguments = {});
std::string statementLine(Statement statement, std::string_view arguments = {});

namespace statements_detail {

inline constexpr std::size_t kLongestKeyword = 32;

// The statements ordered by the length of their keyword, and where each length begins: a
// keyword is compared only with those of its own length.
struct KeywordIndex {
  std::array<std::uint8_t, kStatements.size()> byLength{};
  std::array<std::uint8_t, kLongestKeyword + 2> firstOfLength{};
};

constexpr KeywordIndex makeKeywordIndex() {
  KeywordIndex index;
  std::size_t next = 0;
  for (std::size_t length = 0; length <= kLongestKeyword; ++length) {
    index.firstOfLength[length] = static_cast<std::uint8_t>(next);
    for (std::size_t i = 0; i < kStatements.size(); ++i) {
      if (kStatements[i].keyword.size() == length)
        index.byLength[next++] = static_cast<std::uint8_t>(i);
    }
  }
  index.firstOfLength[kLongestKeyword + 1] = static_cast<std::uint8_t>(next);
  return index;
}

inline constexpr KeywordIndex kKeywordIndex = makeKeywordIndex();

// Whether two texts of one length hold the same bytes: compared in place, as keywords are a few
// bytes long and most differ in their first.
constexpr bool sameBytes(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
static_assert(kKeywordIndex.firstOfLength[kLongestKeyword + 1] == kStatements.size(),
              "a keyword is longer than kLongestKeyword");

}  // namespace statements_detail

// The statement a keyword names, letter case ignored; none for a keyword of no statement. The
// compiler looks up every statement it reads: inline, and most keywords are found on their
// first letter and one comparison, as most files spell them as the table does.
constexpr std::optional<Statement> findStatement(std::string_view keyword) {
  using statements_detail::kKeywordIndex;
  using statements_detail::sameBytes;
  if (keyword.size() > statements_detail::kLongestKeyword) return std::nullopt;
  const std::size_t first = kKeywordIndex.firstOfLength[keyword.size()];
  const std::size_t last = kKeywordIndex.firstOfLength[keyword.size() + 1];
  for (std::size_t at = first; at < last; ++at) {
    const std::uint8_t i = kKeywordIndex.byLength[at];
    const std::string_view name = kStatements[i].keyword;
    if (sameBytes(name, keyword)) return static_cast<Statement>(i);
  }
  for (std::size_t at = first; at < last; ++at) {
    const std::uint8_t i = kKeywordIndex.byLength[at];
    if (text::equalsFolded(keyword, kStatements[i].keyword)) return static_cast<Statement>(i);
  }
  return std::nullopt;
}

}  // namespace carousix::csf
