// Lays a Configuration out as the bytes of a CCF file for one remote model: the header for its
// capability word, the device, button, frame and icon records of its layout, every object once
// in the editors' class order, and the checksum; with the memory the result takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/ccf_models.h"
#include "ccf/configuration_tree.h"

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
// first, e.g. "HOME.ccf: 123,456 bytes, 12.6% of the TSU2000's 983,040 bytes".
std::string formatMemoryReport(const MemoryReport& report, std::string_view fileName);

struct WriterOptions {
  // The target model's capability word; the layouts follow its bits. New-Marantz words are
  // written with their upper 16 bits cleared, as editors do.
  std::uint32_t capability = 0x00060001u;
  // The model whose memory the report measures against; none takes the model of the word with
  // the least memory, else the TS1000.
  const RemoteModel* model = nullptr;
  // Names an element in messages; none names it by its path from the lists, as
  // ConfigurationTree::describe does. The CSF compiler gives file and line here.
  std::function<std::string(ElementRef)> describe;
};

struct CcfImage {
  std::vector<std::uint8_t> bytes;  // the whole file, checksum included
  MemoryReport memory;
};

// Writes `configuration` as a CCF file for the options' model into `image`. Everything the home,
// device and macro lists, the timer chain and the template panels reach is written; key-alias
// codes are read in the layout of the configuration's own capability word and written in the
// target's. The header takes its texts, date and attributes from `configuration.header`.
//
// Prints a warning for what the target cannot keep and leaves it out: an action of an unknown
// type or with a target that is not written (a timer's such action becomes a no-action), a key
// or label without a place in the target's device record, an RF extender on a gray device; and
// where a button or frame differs in size from its governing icon, the icon's size is written.
// On Marantz models the home list gains the devices "SCROLL UP" and "SCROLL DOWN" if it lacks
// them.
//
// Prints an error naming the element and returns false, with `image` unchanged, for what would
// not fit its field or what the model cannot show: more than 255 children or actions, a text
// longer than 255 bytes, an icon or IR code object over 65,535 bytes, a timer time past 23:59,
// a beep duty over 100 %, an RF extender over 15, a gray level over 3, a header date or
// attribute out of range, an icon whose pixels the model cannot show (4-gray or two-level on a
// colour model, colour on a gray one, 32 bits anywhere but the custom model: convert them first),
// icon pixels that do not match its size, an index with no element, a device in two lists, a
// panel in two devices, and a frame inside itself.
//
// The same configuration and options always give the same bytes.
[[nodiscard]] bool writeCcf(const Configuration& configuration, const WriterOptions& options,
                            CcfImage& image);

}  // namespace carousix::ccf
