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
#include "ccf/memory_report.h"

namespace carousix::ccf {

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
// or label without a place in the target's device record, an RF extender on a gray device, text
// options or a channel id on a gray model, the custom model's header fields elsewhere; and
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
