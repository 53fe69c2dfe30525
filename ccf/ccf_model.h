// A whole configuration of the remote as its binary CCF file holds it, decoded: devices, panels,
// frames, buttons, action lists, IR codes, icons and timers, with every pointer of the file
// turned into an index into one of the configuration's tables. The reader fills it from a file,
// the writer lays it out as a file again, and the CSF mapping goes between it and a CSF tree.
//
// Objects the file shares (one IR code or icon used by several buttons, a panel name string used
// by two panels) are one entry of their table, referred to by index from every user. Texts are
// the file's own bytes, one byte per character, never converted. The kinds whose values a file
// holds (action types, special jumps, device layouts, hard and soft keys) are in ccf_format.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ccf/ccf_format.h"

namespace carousix::ccf {

// An index into one of the tables of a Configuration; kNone where the file has a null pointer.
using Index = std::uint32_t;
inline constexpr Index kNone = 0xFFFFFFFFu;

// How deep frames may nest inside a panel: a frame directly on a panel is at depth 1, a frame or
// button inside it at depth 2. The remote's screen is 240 by 220 pixels and the editors' files
// nest a few levels; the reader refuses a deeper file and the compiler a deeper CSF, so that no
// file makes the work on it grow with the square of its size.
inline constexpr std::size_t kMaxFrameDepth = 64;

// One 9-byte action. Which fields mean something depends on `type`; the others are kNone or 0.
struct Action {
  ActionType type = ActionType::kNoAction;
  Index device = kNone;  // kButtonAlias, kJump, kKeyAlias, kDeviceAlias (none for a special jump)
  Index panel = kNone;   // kJump, kMarantzJump
  Index button = kNone;  // kButtonAlias
  Index irCode = kNone;  // kIr
  Index timer = kNone;   // kTimer
  std::optional<SpecialJump> special;  // kJump, kMarantzJump with p1 = 0
  std::uint32_t value = 0;             // kDelay ms, kKeyAlias key code, kBeep packed word
  std::uint8_t rawType = 0;            // kUnknown: the type byte as found
  std::uint32_t rawP1 = 0;             // kUnknown: p1 and p2 as found
  std::uint32_t rawP2 = 0;

  friend bool operator==(const Action&, const Action&) = default;
};

using ActionList = std::vector<Action>;

// A foreground and background colour: gray levels 0 (black) to 3 (white) in gray records, palette
// indices in colour records.
struct ColourPair {
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;

  friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

enum class IconEncoding : std::uint8_t {
  kGray4 = 0,      // 2 bits a pixel; compressed or plain in the file
  kTwoLevel = 1,   // 1 bit a pixel, two of the four gray levels
  kColour256 = 2,  // a palette index a pixel
  kArgb32 = 3,     // custom model: A, R, G, B bytes a pixel
};

// A picture, decoded. `pixels` holds one byte a pixel, rows top to bottom, left to right: a gray
// level 0-3 for kGray4 and kTwoLevel, a palette index for kColour256; four bytes (A, R, G, B) a
// pixel for kArgb32. `compressed` and the two-level levels say how the file stored it, so that a
// writer can store it the same way where the model allows.
struct Icon {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  IconEncoding encoding = IconEncoding::kGray4;
  bool compressed = false;
  std::uint8_t foregroundLevel = 0;  // kTwoLevel: the level of a 0 bit
  std::uint8_t backgroundLevel = 3;  // kTwoLevel: the level of a 1 bit
  std::vector<std::uint8_t> pixels;

  friend bool operator==(const Icon&, const Icon&) = default;
};

// An IR code: its name (none for a null name pointer, distinct from an empty name) and its
// Pronto-hex data as bytes (N2 words, big-endian), without the 6-byte prefix that UDB models put
// before it. Data that is not understood is kept exactly.
struct IrCode {
  std::optional<std::string> name;
  std::vector<std::uint8_t> data;

  friend bool operator==(const IrCode&, const IrCode&) = default;
};

// The text options byte of colour buttons and frames: bits 0-1 alignment (0 centre, 1 left,
// 2 right), bit 7 word wrap.
struct TextOptions {
  std::uint8_t bits = 0;

  friend bool operator==(const TextOptions&, const TextOptions&) = default;
};

// A child of a panel or frame: its place relative to the parent and what it is.
struct Child {
  enum class Kind : std::uint8_t { kFrame = 0, kButton = 1 };
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  Kind kind = Kind::kButton;
  Index index = kNone;  // into Configuration::frames or ::buttons

  friend bool operator==(const Child&, const Child&) = default;
};

struct Frame {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::optional<std::string> name;
  Index icon = kNone;       // background picture
  std::uint8_t font = 0;    // 0 none, 1-6 = 8, 10, 12, 14, 16, 18 points
  TextOptions textOptions;  // colour records only
  ColourPair colour;
  std::vector<Child> children;

  friend bool operator==(const Frame&, const Frame&) = default;
};

// The four states of a button: I(nactive, no actions) or A(ctive), U(nselected) or S(elected).
enum class ButtonState : std::uint8_t {
  kInactiveUnselected = 0,
  kInactiveSelected = 1,
  kActiveUnselected = 2,
  kActiveSelected = 3,
};
inline constexpr std::size_t kButtonStateCount = 4;

struct Button {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::optional<ActionList> actions;  // none for a null pointer
  std::optional<std::string> label;
  std::optional<std::string> idTag;
  std::uint8_t font = 0;
  TextOptions textOptions;  // colour records only
  std::array<Index, kButtonStateCount> icons{kNone, kNone, kNone, kNone};
  std::array<ColourPair, kButtonStateCount> colours{};

  friend bool operator==(const Button&, const Button&) = default;
};

struct Panel {
  std::optional<std::string> name;
  bool hidden = false;
  std::vector<Child> children;

  friend bool operator==(const Panel&, const Panel&) = default;
};

// Device attribute bits.
inline constexpr std::uint8_t kDeviceReadOnly = 0x01;
inline constexpr std::uint8_t kDeviceTimerGroup = 0x02;
inline constexpr std::uint8_t kDeviceNeedsProgramming = 0x10;
inline constexpr std::uint8_t kDeviceHasSeparator = 0x20;
inline constexpr std::uint8_t kDeviceTemplate = 0x40;

struct Device {
  std::optional<std::string> name;
  Index iconUnselected = kNone;
  Index iconSelected = kNone;
  std::optional<ActionList> onSelect;  // the device action list, run when it is selected
  std::array<std::optional<ActionList>, kHardKeyCount> keys;     // by HardKey
  std::array<std::optional<std::string>, kSoftKeyCount> labels;  // by SoftKey
  std::uint8_t attributes = 0;
  std::uint8_t rfExtender = 0;  // colour, Marantz and custom records: 0 none, 1-15
  std::vector<Index> panels;    // into Configuration::panels, in chain order

  friend bool operator==(const Device&, const Device&) = default;
};

struct Timer {
  std::uint8_t startDays = 0;      // bits 0-6 Monday to Sunday, bit 7 weekly
  std::uint16_t startMinutes = 0;  // after midnight
  std::uint8_t endDays = 0;
  std::uint16_t endMinutes = 0;
  Action startAction;
  Action endAction;

  friend bool operator==(const Timer&, const Timer&) = default;
};

// Header attribute bits.
inline constexpr std::uint32_t kFactoryConfiguration = 0x1;
inline constexpr std::uint32_t kConfigurationReadOnly = 0x2;
inline constexpr std::uint32_t kHomeReadOnly = 0x4;
inline constexpr std::uint32_t kHeaderAttributeBits =
    kFactoryConfiguration | kConfigurationReadOnly | kHomeReadOnly;

struct Header {
  std::uint32_t capability = 0x00060001u;  // TSU2000
  std::optional<std::string> version;      // the configuration's title
  std::uint16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint32_t attributes = kHomeReadOnly;
  std::uint8_t channelId = 0;          // colour files only
  bool timersHeader = true;            // attrPos 64; false for the no-timers header (60)
  std::uint8_t transparentColour = 0;  // custom model, header byte 0x18
  std::uint32_t screenSize = 0;        // custom model, width << 16 | height

  friend bool operator==(const Header&, const Header&) = default;
};

// The whole configuration. The device lists and the timer chain hold indices into the tables;
// every index in any record is below the size of its table.
struct Configuration {
  Header header;
  std::vector<Index> home;  // into devices
  std::vector<Index> deviceList;
  std::vector<Index> macros;
  std::vector<Index> timerChain;      // into timers: the header's timer list, in order
  std::vector<Index> templatePanels;  // into panels: macroPanel and its chain

  std::vector<Device> devices;
  std::vector<Panel> panels;
  std::vector<Frame> frames;
  std::vector<Button> buttons;
  std::vector<IrCode> irCodes;
  std::vector<Icon> icons;
  std::vector<Timer> timers;  // the chain's and those reached only through actions
};

// The layout choices a capability word makes.
DeviceLayout deviceLayoutOf(std::uint32_t capability);
inline bool isColour(std::uint32_t capability) { return (capability & 0x100u) != 0; }
inline bool isUdb(std::uint32_t capability) {
  return (capability & 0x40000u) != 0 || deviceLayoutOf(capability) == DeviceLayout::kCustom;
}
inline bool isNewMarantz(std::uint32_t capability) { return (capability & 0x800u) != 0; }
inline bool isMarantz(std::uint32_t capability) {
  return capability == 0x1u || isNewMarantz(capability);
}

}  // namespace carousix::ccf
