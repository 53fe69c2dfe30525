// The fixed parts of CCF records: field offsets of the four device layouts, record sizes, and a
// big-endian byte sink to lay fields down at their offsets.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

inline constexpr std::size_t kGrayTimersHeaderSize = 0x4C;
inline constexpr std::size_t kColourTimersHeaderSize = 0x50;
inline constexpr std::size_t kGrayButtonSize = 38;
inline constexpr std::size_t kColourButtonSize = 50;
inline constexpr std::size_t kGrayFrameSize = 20;    // without its children
inline constexpr std::size_t kColourFrameSize = 23;  // without its children
inline constexpr std::size_t kPanelSize = 10;        // without its children
inline constexpr std::size_t kChildSize = 9;
inline constexpr std::size_t kActionListSize = 2;  // without its actions
inline constexpr std::size_t kActionSize = 9;
inline constexpr std::size_t kTimerSize = 30;
inline constexpr std::size_t kIrCodeHeadSize = 6;
inline constexpr std::size_t kUdbPrefixSize = 6;
inline constexpr std::size_t kIconHeadSize = 8;
inline constexpr std::size_t kCustomIconHeadSize = 10;

// Where a device record of one layout keeps its fields. The key slots follow recordKeys(layout);
// a label slot of 0 means the layout has no such label, an rfExtender of 0 no such byte.
struct DeviceRecordLayout {
  std::size_t size;
  std::size_t keyCount;
  std::array<std::size_t, 14> keySlots;
  std::array<std::size_t, kSoftKeyCount> labelSlots;  // by SoftKey
  std::size_t firstPanel;
  std::size_t attributes;
  std::size_t rfExtender;
};

const DeviceRecordLayout& deviceRecordLayout(DeviceLayout layout);

// Writes big-endian fields into a buffer already as large as the file.
class ByteSink {
 public:
  explicit ByteSink(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void put8(std::size_t at, std::uint32_t value) {
    bytes_[at] = static_cast<std::uint8_t>(value & 0xFFu);
  }
  void put16(std::size_t at, std::uint32_t value) {
    put8(at, value >> 8);
    put8(at + 1, value);
  }
  void put32(std::size_t at, std::uint32_t value) {
    put16(at, value >> 16);
    put16(at + 2, value);
  }
  void putBytes(std::size_t at, const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  void putText(std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

}  // namespace carousix::ccf
