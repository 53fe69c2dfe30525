// The remote models a CCF file can be made for: their capability words, memory and screens, and
// the hard keys each device layout has.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

struct RemoteModel {
  std::string_view name;  // as the user types it, e.g. "TSU2000"
  std::uint32_t capability;
  std::uint32_t memoryKb;  // of 1024 bytes
  std::uint16_t screenWidth;
  std::uint16_t screenHeight;
};

// Every known model, in the table's order.
std::span<const RemoteModel> remoteModels();
// The model of that name, letter case of A to Z ignored; none for an unknown name.
const RemoteModel* findModel(std::string_view name);
// The model a file with this capability word is taken for: of the models sharing the word, the
// one with the least memory (a file cannot tell them apart); none for an unknown word.
const RemoteModel* modelForCapability(std::uint32_t capability);
// The screen of a file with this capability word: its model's, else the TS1000's (240 x 220).
// `screenSize` is the custom model's header value (width << 16 | height), used when non-zero.
std::pair<std::uint16_t, std::uint16_t> screenFor(std::uint32_t capability,
                                                  std::uint32_t screenSize);

// The hard keys of a device record of `layout`, in record order (the order of their action list
// pointers after the device action list). Their key codes in key-alias actions are the codes of
// keyCodes(layout).
std::span<const HardKey> recordKeys(DeviceLayout layout);
// The hard keys by key-alias code (index = code) in `layout`.
std::span<const HardKey> keyCodes(DeviceLayout layout);
// The code of `key` in `layout`, none when the layout lacks it.
std::optional<std::uint32_t> keyCode(DeviceLayout layout, HardKey key);
// "gray", "colour", "Marantz" or "custom", for messages.
const char* layoutName(DeviceLayout layout);
// The soft key whose caption goes with a hard key: Left, Right, FarLeft and FarRight have one.
std::optional<SoftKey> softKeyOf(HardKey key);
// The key's name in CSF, e.g. "Left", "Vol+", "Chan-", "FarLeft", "Menu".
std::string_view hardKeyName(HardKey key);
std::optional<HardKey> hardKeyByName(std::string_view name);

}  // namespace carousix::ccf
