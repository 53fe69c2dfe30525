/*
 * Answers questions about remote models and their keys from constant tables. A capability word
 * selects a model row or, through its bits, a device layout; the layout then selects the key list
 * whose positions serve as key-alias codes. Screen sizes draw on both paths, taking a custom
 * file's own size before the table's. Nothing here changes at run time, so calls may come in any
 * order.
 */
#include "ccf/ccf_models.h"

#include <algorithm>
#include <array>

#include "text/ascii.h"

namespace carousix::ccf {
namespace {

constexpr std::array<RemoteModel, 14> kModels{{
    {"RC5000", 0x00000001u, 380, 240, 220},
    {"RC5000i", 0x00000001u, 1404, 240, 220},
    {"RC5200", 0x00000A01u, 1220, 240, 270},
    {"RC9200", 0x00000B01u, 6900, 240, 270},
    {"TS1000", 0x00020001u, 380, 240, 220},
    {"TSU2000", 0x00060001u, 960, 240, 220},
    {"TSU6000", 0x00060301u, 5952, 240, 220},
    {"RU890", 0x00020001u, 380, 240, 220},
    {"RU940", 0x00020001u, 1404, 240, 220},
    {"RU970", 0x00060301u, 5667, 240, 220},
    {"USR5", 0x00060201u, 697, 240, 220},
    {"RAV2000", 0x00060001u, 444, 240, 220},
    {"RAV2000Z", 0x00060001u, 772, 240, 220},
    {"CUSTOM", 0x01020301u, 99999, 240, 320},
}};

// The Marantz key-alias codes: those of its record's keys, then four keys without a slot.
using K = HardKey;
// A key's position is its code, so reordering changes the codes: kMute is 2 here but sits at 6 in
// kKeyNames. kFarLeft and kFarRight are absent and have no Marantz code.
constexpr std::array kMarantzCodes{
    K::kLeft,       K::kRight, K::kMute,   K::kChannelDown, K::kChannelUp, K::kVolumeDown,
    K::kVolumeUp,   K::kMenu,  K::kReturn, K::kExit,        K::kUp,        K::kLeftArrow,
    K::kRightArrow, K::kDown,  K::kHome,   K::kLight,       K::kBack,      K::kAhead};
// Indexed by the numeric value of HardKey, so the order must match the enum. A dropped entry would
// still compile and shift the later names.
constexpr std::array<std::string_view, kHardKeyCount> kKeyNames{
    "Left",       "Right",    "Vol-", "Vol+",   "Chan-", "Chan+", "Mute",
    "FarLeft",    "FarRight", "Menu", "Return", "Exit",  "Up",    "LeftArrow",
    "RightArrow", "Down",     "Home", "Light",  "Back",  "Ahead"};

}  // namespace

std::span<const RemoteModel> remoteModels() { return kModels; }

const RemoteModel* findModel(std::string_view name) {
  for (const RemoteModel& model : kModels) {
    if (text::compareNamesFolded(model.name, name) == 0) return &model;
  }
  return nullptr;
}

const RemoteModel* modelForCapability(std::uint32_t capability) {
  const RemoteModel* best = nullptr;
  for (const RemoteModel& model : kModels) {
    // Several models share a word; the one with least memory wins, and a tie keeps the earlier
    // row. For 0x00060001, TSU2000 (960) gives way to RAV2000 (444), which RAV2000Z (772) does not
    // replace.
    if (model.capability == capability && (!best || model.memoryKb < best->memoryKb)) {
      best = &model;
    }
  }
  return best;
}

std::pair<std::uint16_t, std::uint16_t> screenFor(std::uint32_t capability,
                                                  std::uint32_t screenSize) {
  // Width is in the high half: 0x00F00140 gives 240 by 320. A zero size falls through to the
  // table.
  if (deviceLayoutOf(capability) == DeviceLayout::kCustom && screenSize != 0) {
    return {static_cast<std::uint16_t>(screenSize >> 16),
            static_cast<std::uint16_t>(screenSize & 0xFFFFu)};
  }
  const RemoteModel* model = modelForCapability(capability);
  // An unlisted capability gets this row's screen. The result is dereferenced unchecked, so the
  // row must stay in kModels.
  if (!model) model = findModel("TS1000");
  return {model->screenWidth, model->screenHeight};
}

DeviceLayout deviceLayoutOf(std::uint32_t capability) {
  constexpr std::uint32_t kCustomBits = 0x01020301u;
  // Order matters: all custom bits must be set, and they include the colour bit, as does
  // 0x00000B01, which must come out as Marantz. The plain word 0x1 ends as gray, although
  // isMarantz accepts it. Calling isUdb here would recurse.
  if ((capability & kCustomBits) == kCustomBits) return DeviceLayout::kCustom;
  if (isNewMarantz(capability)) return DeviceLayout::kMarantz;
  if (isColour(capability)) return DeviceLayout::kColour;
  return DeviceLayout::kGray;
}

std::span<const HardKey> recordKeys(DeviceLayout layout) {
  const DeviceRecordLayout& record = deviceRecordLayout(layout);
  return std::span(record.keys).first(record.keyCount);
}

std::span<const HardKey> keyCodes(DeviceLayout layout) {
  // Key-alias codes follow the record order of each layout's keys; Marantz has four more.
  if (layout == DeviceLayout::kMarantz) return kMarantzCodes;
  return recordKeys(layout);
}

// Gives the key's position in the layout's list, or nullopt where the layout has no such key.
std::optional<std::uint32_t> keyCode(DeviceLayout layout, HardKey key) {
  const std::span<const HardKey> codes = keyCodes(layout);
  const auto found = std::find(codes.begin(), codes.end(), key);
  if (found == codes.end()) return std::nullopt;
  return static_cast<std::uint32_t>(found - codes.begin());
}

const char* layoutName(DeviceLayout layout) {
  switch (layout) {
    case DeviceLayout::kGray:
      return "gray";
    case DeviceLayout::kColour:
      return "colour";
    case DeviceLayout::kMarantz:
      return "Marantz";
    case DeviceLayout::kCustom:
      return "custom";
  }
  return "gray";
}

std::optional<SoftKey> softKeyOf(HardKey key) {
  switch (key) {
    case HardKey::kLeft:
      return SoftKey::kLeft;
    case HardKey::kRight:
      return SoftKey::kRight;
    case HardKey::kFarLeft:
      return SoftKey::kFarLeft;
    case HardKey::kFarRight:
      return SoftKey::kFarRight;
    case HardKey::kVolumeDown:
    case HardKey::kVolumeUp:
    case HardKey::kChannelDown:
    case HardKey::kChannelUp:
    case HardKey::kMute:
    case HardKey::kMenu:
    case HardKey::kReturn:
    case HardKey::kExit:
    case HardKey::kUp:
    case HardKey::kLeftArrow:
    case HardKey::kRightArrow:
    case HardKey::kDown:
    case HardKey::kHome:
    case HardKey::kLight:
    case HardKey::kBack:
    case HardKey::kAhead:
      return std::nullopt;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn about an unhandled new key.
  return std::nullopt;
}

std::string_view hardKeyName(HardKey key) { return kKeyNames[static_cast<std::size_t>(key)]; }

// Inverse of hardKeyName: the matching position is cast back to the enum.
std::optional<HardKey> hardKeyByName(std::string_view name) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (text::compareNamesFolded(kKeyNames[i], name) == 0) return static_cast<HardKey>(i);
  }
  return std::nullopt;
}

}  // namespace carousix::ccf
