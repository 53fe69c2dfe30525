// What a written CCF file takes of a remote's memory: its size, its share of the model's memory,
// and the bytes by kind of object and by device, so that a caller can say what takes the space.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

// The bytes one listed device takes, with the icons, IR codes and texts met first under it.
struct DeviceMemory {
  Index device = kNone;  // into Configuration::devices; kNone for a device the writer added
  std::optional<std::string> name;
  std::size_t records = 0;  // the device, its panels, frames, buttons and action lists
  std::size_t icons = 0;
  std::size_t irCodes = 0;
  std::size_t strings = 0;

  std::size_t total() const { return records + icons + irCodes + strings; }
};

// The size of a written file, its share of the model's memory, and what takes the space.
struct MemoryReport {
  std::size_t fileBytes = 0;
  std::string_view modelName;  // the model measured against
  std::size_t modelBytes = 0;  // its memory

  // By kind of object; the kinds add up to fileBytes.
  std::size_t header = 0;
  std::size_t icons = 0;
  std::size_t strings = 0;
  std::size_t irCodes = 0;
  std::size_t actionLists = 0;
  std::size_t buttons = 0;
  std::size_t frames = 0;
  std::size_t panels = 0;
  std::size_t devices = 0;
  std::size_t timers = 0;
  std::size_t checksum = 0;  // the CRC and the pad byte before it

  // By listed device, in list order (home, devices, macros). What no device holds (header,
  // template panels, timers, the version text) is `unowned`.
  std::vector<DeviceMemory> perDevice;
  std::size_t unowned = 0;

  bool fits() const { return fileBytes <= modelBytes; }
  // The share of the model's memory, in percent.
  double percentOfModel() const;
};

// The report as lines for the console: the size and share, then what takes the space, biggest
// first:
//   HOME.ccf: 123,456 bytes, 12.6% of the 983,040 bytes of a TSU2000: it fits
//     by kind: texts 70,000, buttons 30,000, action lists 20,000, ...
//     device "CD List": 110,000 bytes (records 50,000, texts 60,000)
// Kinds and parts of no bytes are left out.
std::string formatMemoryReport(const MemoryReport& report, std::string_view fileName);

}  // namespace carousix::ccf
