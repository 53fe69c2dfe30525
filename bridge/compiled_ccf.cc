/*
 * Lays a compiled CSF out as the image of a CCF file and decides whether it may be written,
 * judging by the memory of the chosen model. layOutCompiled has the writer fill the image and its
 * memory report; if the file is too large it prints one message put together by the helpers here,
 * and lets the image through only when forced. printWritten reports the result from that same
 * memory report, and so belongs after a successful layout. Neither function writes the file.
 */
#include "bridge/compiled_ccf.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ccf/ccf_models.h"
#include "text/console.h"
#include "text/text_format.h"

namespace carousix::bridge {
namespace {

// 1234567 as "1,234,567".
std::string grouped(std::size_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits still to come are a multiple of three: in 1234567 before the 2
    // (6 left) and before the 5 (3 left). The test for i > 0 keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The share of the model's memory the generated CD List device takes, when there is one.
std::string cdListShare(const ccf::MemoryReport& memory, const ccf::CompiledCsf& compiled) {
  std::string text;
  for (const ccf::DeviceMemory& device : memory.perDevice) {
    // Entries without a device are passed over first; otherwise they would match a configuration
    // whose cdListDevice is kNone too.
    if (device.device == ccf::kNone || device.device != compiled.cdListDevice) continue;
    // The share is of the model's memory, not of the file, so it can exceed 100: 448,538 bytes of
    // 389,120 are 115.3%.
    text += formatText(
        "The generated CD List device takes %s bytes, %.1f%% of the %s's memory\n",
        grouped(device.total()).c_str(),
        100.0 * static_cast<double>(device.total()) / static_cast<double>(memory.modelBytes),
        std::string(memory.modelName).c_str());
  }
  return text;
}

int size(std::string_view text) { return static_cast<int>(text.size()); }

// The model with the most memory of those laid out as `capability` is (gray, colour, Marantz or
// custom, with or without colour).
const ccf::RemoteModel& largestOfItsKind(std::uint32_t capability) {
  const ccf::RemoteModel* largest = nullptr;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    if (ccf::deviceLayoutOf(model.capability) != ccf::deviceLayoutOf(capability) ||
        ccf::isColour(model.capability) != ccf::isColour(capability)) {
      continue;
    }
    // The strict comparison keeps the first of several models with equal memory.
    if (!largest || model.memoryKb > largest->memoryKb) largest = &model;
  }
  // The TS1000 stands in when no known model has both the layout and the colour of `capability`,
  // so that the caller gets a model to name.
  return largest ? *largest : *ccf::findModel("TS1000");
}

// A line saying so when no remote of the file's kind has the memory for it.
std::string whenNoRemoteHoldsIt(const ccf::MemoryReport& memory, std::uint32_t capability) {
  const ccf::RemoteModel& largest = largestOfItsKind(capability);
  // Widened before the multiplication, so that it is done in size_t; 380 KB give 389,120 bytes. A
  // file of exactly that size still counts as held.
  const std::size_t largestBytes = std::size_t{largest.memoryKb} * 1024;
  if (memory.fileBytes <= largestBytes) return "";
  return formatText("No remote of its kind holds it: the largest, the %.*s, has %s bytes\n",
                    size(largest.name), largest.name.data(), grouped(largestBytes).c_str());
}

}  // namespace

// True means that `image` may be written: it fits, or `force` was given. After false because of
// the size, `image` is laid out all the same, so the result has to be checked before it is used.
bool layOutCompiled(const ccf::CompiledCsf& compiled, std::string_view outputName, bool force,
                    ccf::CcfImage& image) {
  ccf::WriterOptions writerOptions;
  writerOptions.capability = compiled.configuration.header.capability;
  writerOptions.model = ccf::findModel(compiled.modelName);
  // Lets the writer name an element in terms of the CSF. It refers to `compiled`, which outlives
  // these local options.
  writerOptions.describe = [&compiled](ccf::ElementRef element) {
    return ccf::describeCompiledElement(compiled, element);
  };
  // No message is added for this failure, and `force` does not override it: it only lifts the
  // memory limit.
  if (!ccf::writeCcf(compiled.configuration, writerOptions, image)) return false;
  const ccf::MemoryReport& memory = image.memory;
  if (memory.fits()) return true;
  // One message, so that all its lines go where its first goes.
  std::string message = ccf::formatMemoryReport(memory, outputName) +
                        whenNoRemoteHoldsIt(memory, compiled.configuration.header.capability) +
                        cdListShare(memory, compiled);
  if (!force) message += "Nothing written: --force writes it anyway\n";
  consolePrint("%s: %s", force ? "WARNING" : "ERROR", message.c_str());
  return force;
}

// The remark about forcing depends on the memory report alone; that is enough because
// layOutCompiled accepts an image that does not fit only with `force`.
void printWritten(const ccf::CcfImage& image, std::string_view outputName) {
  const ccf::MemoryReport& memory = image.memory;
  consolePrint("Wrote %.*s: %s bytes, %.1f%% of the %s bytes of a %s%s\n", size(outputName),
               outputName.data(), grouped(memory.fileBytes).c_str(), memory.percentOfModel(),
               grouped(memory.modelBytes).c_str(), std::string(memory.modelName).c_str(),
               memory.fits() ? "" : " (forced: it does not fit)");
}

}  // namespace carousix::bridge
