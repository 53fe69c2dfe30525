// The layout of a CCF file, the one description that the reader and the writer both lay their
// fields down by: where the header keeps its fields, in its four tails; the size of every kind
// of object and where its fields lie, with the device, frame and button records of the gray,
// colour, Marantz and custom families; and the values that mean something by themselves (the
// identification bytes, the hidden-panel bit, the action types, the special jumps).
//
// Every integer is big-endian, N1, N2 or N4 bytes wide; a pointer is an N4 absolute offset in
// the file, 0 for none. Objects lie back to back with no alignment. Offsets of a record's
// fields count from the record's first byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "text/file_signature.h"

namespace carousix::ccf {

inline constexpr std::uint32_t kPointerSize = 4;

// --- The header ---------------------------------------------------------------------------------

// The part every header has, 0x00 to 0x2F.
inline constexpr std::uint32_t kHeaderVersion = 0x00;  // the configuration's title (a string)
inline constexpr std::uint32_t kHeaderIdentification =
    text::kCcfIdentificationAt;  // kCcfIdentification
inline constexpr std::uint32_t kHeaderCrcPosition = 0x10;
inline constexpr std::uint32_t kHeaderYear = 0x14;  // N2
inline constexpr std::uint32_t kHeaderMonth = 0x16;
inline constexpr std::uint32_t kHeaderDay = 0x17;
inline constexpr std::uint32_t kHeaderTransparentColour = 0x18;  // custom model; else 0
inline constexpr std::uint32_t kHeaderHour = 0x19;
inline constexpr std::uint32_t kHeaderMinute = 0x1A;
inline constexpr std::uint32_t kHeaderSecond = 0x1B;
inline constexpr std::uint32_t kHeaderScreenSize = 0x1C;  // custom model: width << 16 | height
inline constexpr std::uint32_t kHeaderSecondIdentification = 0x20;  // kSecondIdentification
inline constexpr std::uint32_t kHeaderCapability = 0x24;
inline constexpr std::uint32_t kHeaderCrcPositionAgain = 0x28;    // equal to kHeaderCrcPosition
inline constexpr std::uint32_t kHeaderAttributesPosition = 0x2C;  // which tail follows
inline constexpr std::uint32_t kCommonHeaderSize = 0x30;

inline constexpr std::array<std::uint8_t, 4> kSecondIdentification{0x43, 0x43, 0x46, 0x00};
// In place of kCcfIdentification: a file packed with LZO.
inline constexpr std::array<std::uint8_t, 4> kLzoIdentification{0x4D, 0x4C, 0x5A, 0x4F};

// The tail, from 0x30: the heads of the three device lists, then fields whose places depend on
// the tail. Its attributes field is where kHeaderAttributesPosition says: the timers header has
// the timer chain before it, the no-timers header none.
inline constexpr std::uint32_t kHeaderHomeList = 0x30;
inline constexpr std::uint32_t kHeaderDeviceList = 0x34;
inline constexpr std::uint32_t kHeaderMacroList = 0x38;
inline constexpr std::uint32_t kTimersHeaderAttributes = 0x40;
inline constexpr std::uint32_t kNoTimersHeaderAttributes = 0x3C;

// Where one of the four tails keeps its fields; 0 where it has no such field.
struct HeaderLayout {
  std::uint32_t size;  // of the whole header
  std::uint32_t timerChain;
  std::uint32_t attributes;     // N4, of the header attribute bits
  std::uint32_t templatePanel;  // the first template panel, "macroPanel"
  // The gray no-timers header is read in a second order too, with the template panel here.
  std::uint32_t otherTemplatePanel;
  std::uint32_t channelId;  // N1, colour tails
};

inline constexpr HeaderLayout kGrayTimersHeader{
    .size = 0x4C,
    .timerChain = 0x3C,
    .attributes = kTimersHeaderAttributes,
    .templatePanel = 0x44,
    .otherTemplatePanel = 0,
    .channelId = 0,
};
inline constexpr HeaderLayout kColourTimersHeader{
    .size = 0x50,
    .timerChain = 0x3C,
    .attributes = kTimersHeaderAttributes,
    .templatePanel = 0x44,
    .otherTemplatePanel = 0,
    .channelId = 0x4F,
};
inline constexpr HeaderLayout kGrayNoTimersHeader{
    .size = 0x48,
    .timerChain = 0,
    .attributes = kNoTimersHeaderAttributes,
    .templatePanel = 0x40,
    .otherTemplatePanel = 0x44,
    .channelId = 0,
};
inline constexpr HeaderLayout kColourNoTimersHeader{
    .size = 0x45,
    .timerChain = 0,
    .attributes = kNoTimersHeaderAttributes,
    .templatePanel = 0x40,
    .otherTemplatePanel = 0,
    .channelId = 0x44,
};

constexpr const HeaderLayout& headerLayout(bool colour, bool timers) {
  if (timers) return colour ? kColourTimersHeader : kGrayTimersHeader;
  return colour ? kColourNoTimersHeader : kGrayNoTimersHeader;
}

// --- Strings ------------------------------------------------------------------------------------

// An N1 length, then that many bytes.
inline constexpr std::uint32_t kStringLength = 0;
inline constexpr std::uint32_t kStringText = 1;

// --- Lists held inside a record -----------------------------------------------------------------

// Child records and actions stand inside their panel, frame or action list, after two N1
// counts that hold the same value.
inline constexpr std::uint32_t kCountsSize = 2;
inline constexpr std::uint32_t kSecondCount = 1;  // from the first

// A child of a panel or frame (9 bytes): its place and the frame or button it is.
inline constexpr std::uint32_t kChildX = 0;  // N2, from the parent's corner
inline constexpr std::uint32_t kChildY = 2;
inline constexpr std::uint32_t kChildPointer = 4;
inline constexpr std::uint32_t kChildType = 8;  // N1
inline constexpr std::uint32_t kChildSize = 9;
inline constexpr std::uint8_t kFrameChild = 0;
inline constexpr std::uint8_t kButtonChild = 1;

// An action (9 bytes): its type byte and two operands, each a pointer or a value by the type.
inline constexpr std::uint32_t kActionType = 0;
inline constexpr std::uint32_t kActionP1 = 1;
inline constexpr std::uint32_t kActionP2 = 5;
inline constexpr std::uint32_t kActionSize = 9;
// What editors write in an operand that means nothing.
inline constexpr std::uint32_t kUnusedOperand = 5;

// What an action does, by its type byte. kUnknown stands for any byte above kMarantzJump, which
// is kept as it was found.
enum class ActionType : std::uint8_t {
  kNoAction = 0,     // p2 kUnusedOperand
  kIr = 1,           // p2 the IR code
  kButtonAlias = 2,  // p1 the device that holds the button, p2 the button: run its actions
  kJump = 3,         // p1 the device that holds the panel, p2 the panel; or p1 0, p2 SpecialJump
  kDelay = 4,        // p2 milliseconds
  kKeyAlias = 5,     // p1 the device, p2 the key code (of the file's layout): run its actions
  kDeviceAlias = 6,  // p1 the device to select, p2 kUnusedOperand
  kTimer = 7,        // p2 the timer to schedule
  kBeep = 8,         // p2 (duration_ms / 10) << 24 | frequency_Hz << 8 | duty_%
  kMarantzJump = 9,  // as kJump; new-Marantz files use it for every jump of a list but its last
  kUnknown = 0xFF,
};

constexpr ActionType actionTypeOf(std::uint8_t byte) {
  return byte <= static_cast<std::uint8_t>(ActionType::kMarantzJump) ? static_cast<ActionType>(byte)
                                                                     : ActionType::kUnknown;
}

// The five special targets of a jump without a device (its p2 when p1 is 0).
enum class SpecialJump : std::uint32_t {
  kForward = 0xBBBBBBBBu,
  kBack = 0xCCCCCCCCu,
  kScrollDown = 0xDDDDDDDDu,
  kScrollUp = 0xEEEEEEEEu,
  kMouseMode = 0xFFFFFFFFu,
};

// --- Action lists -------------------------------------------------------------------------------

inline constexpr std::uint32_t kActionListCounts = 0;
inline constexpr std::uint32_t kActionListActions = kCountsSize;
inline constexpr std::uint32_t kActionListSize = kCountsSize;  // without its actions

// --- Devices ------------------------------------------------------------------------------------

// The layout of a device record, chosen from the capability word: custom first, then new
// Marantz (bit 11), then colour (bit 8), else gray (old Marantz, 0x1, uses gray).
enum class DeviceLayout : std::uint8_t { kGray = 0, kColour = 1, kMarantz = 2, kCustom = 3 };

// The remote's hard keys, by what they are, whatever their slot in the device record of a
// layout. A layout has only some of them (gray 7, colour 9, Marantz 14, custom 14, each with a
// slot in the device record; Marantz key aliases also name four keys without a slot).
enum class HardKey : std::uint8_t {
  kLeft = 0,
  kRight,
  kVolumeDown,
  kVolumeUp,
  kChannelDown,
  kChannelUp,
  kMute,
  kFarLeft,
  kFarRight,
  kMenu,    // Marantz "M"
  kReturn,  // Marantz "Return", custom "Click"
  kExit,    // Marantz "EX"
  kUp,      // Marantz and custom arrows
  kLeftArrow,
  kRightArrow,
  kDown,
  kHome,  // Marantz key-alias codes 14-17, keys without a record slot of their own
  kLight,
  kBack,
  kAhead,
};
inline constexpr std::size_t kHardKeyCount = 20;
inline constexpr std::size_t kMaxKeySlots = 14;

// The soft keys under the screen that carry a caption of their own, in the order of their label
// slots.
enum class SoftKey : std::uint8_t { kLeft = 0, kRight, kFarLeft, kFarRight };
inline constexpr std::size_t kSoftKeyCount = 4;

// The fields every device record starts with.
inline constexpr std::uint32_t kDeviceNext = 0;
inline constexpr std::uint32_t kDeviceName = 4;
inline constexpr std::uint32_t kDeviceIconUnselected = 8;
inline constexpr std::uint32_t kDeviceIconSelected = 12;
inline constexpr std::uint32_t kDeviceSelectActions = 16;  // the action list run on selecting it

// Where a device record of one layout keeps the rest: an action list pointer for each of its
// hard keys (keySlots[i] for keys[i], in record order), a string pointer for each soft key's
// label (0 where the layout has no such label), the first panel of its panel chain, its N1
// attribute bits and N1 RF extender (0 where it has none). Other bytes are reserved, 0.
struct DeviceRecordLayout {
  std::uint32_t size;
  std::size_t keyCount;
  std::array<HardKey, kMaxKeySlots> keys;
  std::array<std::uint32_t, kMaxKeySlots> keySlots;
  std::array<std::uint32_t, kSoftKeyCount> labelSlots;  // by SoftKey
  std::uint32_t firstPanel;
  std::uint32_t attributes;
  std::uint32_t rfExtender;
};

// Gray (65 bytes): seven keys from 20, a reserved word, the Left and Right labels.
inline constexpr DeviceRecordLayout kGrayDeviceRecord{
    .size = 65,
    .keyCount = 7,
    .keys = {HardKey::kLeft, HardKey::kRight, HardKey::kVolumeDown, HardKey::kVolumeUp,
             HardKey::kChannelDown, HardKey::kChannelUp, HardKey::kMute},
    .keySlots = {20, 24, 28, 32, 36, 40, 44},
    .labelSlots = {52, 56, 0, 0},
    .firstPanel = 60,
    .attributes = 64,
    .rfExtender = 0,
};
// Colour (86 bytes): nine keys from 20, a reserved word, four labels, then a reserved word.
inline constexpr DeviceRecordLayout kColourDeviceRecord{
    .size = 86,
    .keyCount = 9,
    .keys = {HardKey::kLeft, HardKey::kRight, HardKey::kVolumeDown, HardKey::kVolumeUp,
             HardKey::kChannelDown, HardKey::kChannelUp, HardKey::kMute, HardKey::kFarLeft,
             HardKey::kFarRight},
    .keySlots = {20, 24, 28, 32, 36, 40, 44, 48, 52},
    .labelSlots = {60, 64, 68, 72},
    .firstPanel = 76,
    .attributes = 80,
    .rfExtender = 81,
};
// New Marantz (100 bytes): fourteen keys from 20, two reserved words, the Left and Right labels,
// then a reserved N2.
inline constexpr DeviceRecordLayout kMarantzDeviceRecord{
    .size = 100,
    .keyCount = 14,
    .keys = {HardKey::kLeft, HardKey::kRight, HardKey::kMute, HardKey::kChannelDown,
             HardKey::kChannelUp, HardKey::kVolumeDown, HardKey::kVolumeUp, HardKey::kMenu,
             HardKey::kReturn, HardKey::kExit, HardKey::kUp, HardKey::kLeftArrow,
             HardKey::kRightArrow, HardKey::kDown},
    .keySlots = {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72},
    .labelSlots = {84, 88, 0, 0},
    .firstPanel = 92,
    .attributes = 96,
    .rfExtender = 97,
};
// Custom (98 bytes): ten keys from 20 (the colour keys and Return, "Click"), four labels, then
// the four arrows after the RF extender.
inline constexpr DeviceRecordLayout kCustomDeviceRecord{
    .size = 98,
    .keyCount = 14,
    .keys = {HardKey::kLeft, HardKey::kRight, HardKey::kVolumeDown, HardKey::kVolumeUp,
             HardKey::kChannelDown, HardKey::kChannelUp, HardKey::kMute, HardKey::kFarLeft,
             HardKey::kFarRight, HardKey::kReturn, HardKey::kUp, HardKey::kLeftArrow,
             HardKey::kRightArrow, HardKey::kDown},
    .keySlots = {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 82, 86, 90, 94},
    .labelSlots = {60, 64, 68, 72},
    .firstPanel = 76,
    .attributes = 80,
    .rfExtender = 81,
};

constexpr const DeviceRecordLayout& deviceRecordLayout(DeviceLayout layout) {
  switch (layout) {
    case DeviceLayout::kGray:
      return kGrayDeviceRecord;
    case DeviceLayout::kColour:
      return kColourDeviceRecord;
    case DeviceLayout::kMarantz:
      return kMarantzDeviceRecord;
    case DeviceLayout::kCustom:
      return kCustomDeviceRecord;
  }
  return kGrayDeviceRecord;
}

// --- Panels -------------------------------------------------------------------------------------

inline constexpr std::uint32_t kPanelNext = 0;
inline constexpr std::uint32_t kPanelName = 4;      // the name's pointer, kHiddenPanel or'ed in
inline constexpr std::uint32_t kPanelChildren = 8;  // the counts, then the child records
inline constexpr std::uint32_t kPanelSize = kPanelChildren + kCountsSize;  // without its children
// Bit 31 of a panel's name pointer: the remote does not show the panel. No offset can hold it.
inline constexpr std::uint32_t kHiddenPanel = 0x80000000u;
inline constexpr std::uint32_t kMaxFileOffset = ~kHiddenPanel;

// --- Colours ------------------------------------------------------------------------------------

// A gray record's colour is one byte of gray levels (0 black to 3 white), bg << 6 | bg << 4 |
// bg << 2 | fg as editors write it, fg in bits 1-0 and bg in bits 3-2 as they read it; a colour
// record's is a word of palette indices, fg << 24 | bg << 16 | bg << 8 | bg, fg in the first byte
// and bg in the last as they read it.
inline constexpr std::uint32_t kGrayColourSize = 1;
inline constexpr std::uint32_t kColourWordSize = 4;

constexpr std::uint8_t grayColourByte(std::uint8_t foreground, std::uint8_t background) {
  const unsigned bg = background & 3u;
  return static_cast<std::uint8_t>(bg << 6 | bg << 4 | bg << 2 | (foreground & 3u));
}
constexpr std::uint8_t grayForeground(std::uint8_t byte) {
  return static_cast<std::uint8_t>(byte & 3u);
}
constexpr std::uint8_t grayBackground(std::uint8_t byte) {
  return static_cast<std::uint8_t>((byte >> 2) & 3u);
}

constexpr std::uint32_t colourWord(std::uint8_t foreground, std::uint8_t background) {
  const std::uint32_t bg = background;
  return std::uint32_t{foreground} << 24 | bg << 16 | bg << 8 | bg;
}
constexpr std::uint8_t colourWordForeground(std::uint32_t word) {
  return static_cast<std::uint8_t>(word >> 24);
}
constexpr std::uint8_t colourWordBackground(std::uint32_t word) {
  return static_cast<std::uint8_t>(word & 0xFFu);
}

// --- Frames -------------------------------------------------------------------------------------

inline constexpr std::uint32_t kFrameWidth = 0;  // N2
inline constexpr std::uint32_t kFrameHeight = 2;
inline constexpr std::uint32_t kFrameName = 4;
inline constexpr std::uint32_t kFrameIcon = 8;  // the background picture

// Where a frame record of one family keeps the rest; 0 where it has no such field.
struct FrameRecordLayout {
  std::uint32_t size;  // without its children
  std::uint32_t textOptions;
  std::uint32_t font;
  std::uint32_t colour;    // kGrayColourSize or kColourWordSize bytes
  std::uint32_t children;  // the counts, then the child records
};

inline constexpr FrameRecordLayout kGrayFrameRecord{
    .size = 20, .textOptions = 0, .font = 16, .colour = 17, .children = 18};
inline constexpr FrameRecordLayout kColourFrameRecord{
    .size = 23, .textOptions = 15, .font = 16, .colour = 17, .children = 21};
static_assert(kGrayFrameRecord.size == kGrayFrameRecord.children + kCountsSize);
static_assert(kColourFrameRecord.size == kColourFrameRecord.children + kCountsSize);

constexpr const FrameRecordLayout& frameRecordLayout(bool colour) {
  return colour ? kColourFrameRecord : kGrayFrameRecord;
}

// --- Buttons ------------------------------------------------------------------------------------

inline constexpr std::uint32_t kButtonWidth = 0;  // N2
inline constexpr std::uint32_t kButtonHeight = 2;
inline constexpr std::uint32_t kButtonActions = 4;
inline constexpr std::uint32_t kButtonLabel = 8;
inline constexpr std::uint32_t kButtonIdTag = 12;
inline constexpr std::uint32_t kButtonFont = 16;
inline constexpr std::uint32_t kButtonIcons = 18;    // a pointer for each state, by ButtonState
inline constexpr std::uint32_t kButtonColours = 34;  // a colour for each state, by ButtonState

// Where a button record of one family keeps the rest; 0 where it has no such field.
struct ButtonRecordLayout {
  std::uint32_t size;
  std::uint32_t textOptions;
  std::uint32_t colourSize;  // of each state's colour
};

inline constexpr ButtonRecordLayout kGrayButtonRecord{
    .size = 38, .textOptions = 0, .colourSize = kGrayColourSize};
inline constexpr ButtonRecordLayout kColourButtonRecord{
    .size = 50, .textOptions = 17, .colourSize = kColourWordSize};

constexpr const ButtonRecordLayout& buttonRecordLayout(bool colour) {
  return colour ? kColourButtonRecord : kGrayButtonRecord;
}

// --- IR codes -----------------------------------------------------------------------------------

inline constexpr std::uint32_t kIrCodeSize = 0;  // N2, of the whole object
inline constexpr std::uint32_t kIrCodeName = 2;
inline constexpr std::uint32_t kIrCodeHeadSize = 6;  // the data follows
// UDB models put this many bytes, written as zeros, before the data.
inline constexpr std::uint32_t kUdbPrefixSize = 6;

// --- Icons --------------------------------------------------------------------------------------

// An icon's head: the size of the whole object (N2, N4 in the custom model), its width, height
// and type word (N2 each); the picture's data follows.
struct IconHeadLayout {
  std::uint32_t sizeBytes;
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t type;
  std::uint32_t size;
};

inline constexpr IconHeadLayout kIconHead{
    .sizeBytes = 2, .width = 2, .height = 4, .type = 6, .size = 8};
inline constexpr IconHeadLayout kCustomIconHead{
    .sizeBytes = 4, .width = 4, .height = 6, .type = 8, .size = 10};

constexpr const IconHeadLayout& iconHeadLayout(DeviceLayout layout) {
  return layout == DeviceLayout::kCustom ? kCustomIconHead : kIconHead;
}

// --- Timers -------------------------------------------------------------------------------------

inline constexpr std::uint32_t kTimerNext = 0;
inline constexpr std::uint32_t kTimerStartDays = 4;     // N1: bits 0-6 Monday to Sunday, 7 weekly
inline constexpr std::uint32_t kTimerStartMinutes = 6;  // N2, after midnight
inline constexpr std::uint32_t kTimerEndDays = 8;
inline constexpr std::uint32_t kTimerEndMinutes = 10;
inline constexpr std::uint32_t kTimerStartAction = 12;  // an action, inline
inline constexpr std::uint32_t kTimerEndAction = kTimerStartAction + kActionSize;
inline constexpr std::uint32_t kTimerSize = kTimerEndAction + kActionSize;

// --- The end ------------------------------------------------------------------------------------

// The CRC-16 after the last object, at an even offset.
inline constexpr std::uint32_t kCrcSize = 2;

}  // namespace carousix::ccf
