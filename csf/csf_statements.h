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
  Pronto,
  Model,
  Capability,
  Date,
  Attributes,
  ChannelId,
  NoTimersHeader,
  TransparentColour,
  Screen,
  // The root's lists.
  Home,
  Macros,
  TemplatePanel,
  Timer,
  Device,
  // A device's block.
  ReadOnly,
  TimerGroup,
  NeedsProgramming,
  Separator,
  Template,
  DeviceAttributes,
  RfExtender,
  DeviceIcons,
  OnSelect,
  Panel,
  // The hard keys of a device.
  Left,
  Right,
  FarLeft,
  FarRight,
  VolumeUp,
  VolumeDown,
  ChannelUp,
  ChannelDown,
  Mute,
  Menu,
  Return,
  Exit,
  Up,
  LeftArrow,
  RightArrow,
  Down,
  // Panels, frames, buttons and timers.
  Hidden,
  Frame,
  Button,
  Icon,
  IdTag,
  InactiveIcons,
  ActiveIcons,
  Action,
  Start,
  End,
  // Look statements.
  Font,
  FontCode,
  TextColor,
  BackColor,
  InactiveUnselectedColor,
  InactiveSelectedColor,
  ActiveUnselectedColor,
  ActiveSelectedColor,
  TextAlign,
  WordWrap,
  TextOptions,
  // Actions.
  IR,
  IRCode,
  AliasDeviceButton,
  JumpDevicePanel,
  JumpForward,
  JumpBack,
  ScrollDown,
  ScrollUp,
  MouseMode,
  Delay,
  AliasDeviceKey,
  AliasDevice,
  SetTimer,
  Beep,
  NoAction,
  UnknownAction,
};

// What a statement's "(...)" holds.
enum class StatementArguments : std::uint8_t {
  None,            // ReadOnly();
  Text,            // Device("name"), a missing text for none
  Texts,           // DeviceIcons("unselected","selected"); one or two quoted texts
  Number,          // Delay(200);
  Numbers,         // Date(2025,3,14,3,9,26);
  NumberAndText,   // Start(0x1F,"07:30")
  TextsAndNumber,  // AliasDeviceButton("device","panel","button",12);
  TextAndNumbers,  // Frame("name",x,y,w,h), Button("name",x,y,w,h,number)
  Colour,          // TextColor(White)
  Colours,         // ActiveUnselectedColor(background,text);
  Word,            // TextAlign(Left);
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
      {"Pronto", Text, kAtTop, 1},
      {"Model", Text, kInRoot, 1},
      {"Capability", Number, kInRoot},
      {"Date", Numbers, kInRoot},
      {"Attributes", Number, kInRoot},
      {"ChannelId", Number, kInRoot},
      {"NoTimersHeader", None, kInRoot},
      {"TransparentColour", Number, kInRoot},
      {"Screen", Numbers, kInRoot},
      {"Home", None, kInRoot},
      {"Macros", None, kInRoot},
      {"TemplatePanel", Text, kInRoot, 1},
      {"Timer", Number, kInRoot},
      {"Device", Text, kInRoot | kInList, 1},
      {"ReadOnly", None, kDeviceOnly},
      {"TimerGroup", None, kDeviceOnly},
      {"NeedsProgramming", None, kDeviceOnly},
      {"Separator", None, kDeviceOnly},
      {"Template", None, kDeviceOnly},
      {"DeviceAttributes", Number, kDeviceOnly},
      {"RfExtender", Number, kDeviceOnly},
      {"DeviceIcons", Texts, kDeviceOnly, 2},
      {"OnSelect", None, kDeviceOnly},
      {"Panel", Text, kDeviceOnly, 1},
      key("Left", Text, 1),
      key("Right", Text, 1),
      key("FarLeft", Text, 1),
      key("FarRight", Text, 1),
      key("Vol+", None, SIZE_MAX),
      key("Vol-", None, SIZE_MAX),
      key("Chan+", None, SIZE_MAX),
      key("Chan-", None, SIZE_MAX),
      key("Mute", None, SIZE_MAX),
      key("Menu", None, SIZE_MAX),
      key("Return", None, SIZE_MAX),
      key("Exit", None, SIZE_MAX),
      key("Up", None, SIZE_MAX),
      key("LeftArrow", None, SIZE_MAX),
      key("RightArrow", None, SIZE_MAX),
      key("Down", None, SIZE_MAX),
      {"Hidden", None, kInPanel | kInTimer},
      {"Frame", TextAndNumbers, kInElements & ~kInButton},
      {"Button", TextAndNumbers, kInElements & ~kInButton},
      {"Icon", Text, kInFrame, 1},
      {"IdTag", Text, kInButton, 1},
      {"InactiveIcons", Texts, kInButton, 2},
      {"ActiveIcons", Texts, kInButton, 2},
      {"Action", None, kInButton},
      {"Start", NumberAndText, kInTimer},
      {"End", NumberAndText, kInTimer},
      {"Font", Number, kLook},
      {"FontCode", Number, kLook},
      {"TextColor", Colour, kLook},
      {"BackColor", Colour, kLook},
      {"InactiveUnselectedColor", Colours, kLook},
      {"InactiveSelectedColor", Colours, kLook},
      {"ActiveUnselectedColor", Colours, kLook},
      {"ActiveSelectedColor", Colours, kLook},
      {"TextAlign", Word, kLook},
      {"WordWrap", None, kLook},
      {"TextOptions", Number, kLook},
      {"IR", Texts, kInActions, 2},
      {"IRCode", Texts, kInActions, 2},
      {"AliasDeviceButton", TextsAndNumber, kInActions},
      {"JumpDevicePanel", Texts, kInActions, 2},
      {"JumpForward", None, kInActions},
      {"JumpBack", None, kInActions},
      {"ScrollDown", None, kInActions},
      {"ScrollUp", None, kInActions},
      {"MouseMode", None, kInActions},
      {"Delay", Number, kInActions},
      {"AliasDeviceKey", Texts, kInActions, 2},
      {"AliasDevice", Text, kInActions, 1},
      {"SetTimer", Number, kInActions},
      {"Beep", Numbers, kInActions},
      {"NoAction", None, kInActions},
      {"UnknownAction", Numbers, kInActions},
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

// The statement a keyword names, letter case ignored; none for a keyword of no statement.
std::optional<Statement> findStatement(std::string_view keyword);

}  // namespace carousix::csf
