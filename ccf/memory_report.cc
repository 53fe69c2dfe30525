/*
 * Turns the byte counts of a MemoryReport into console text: a headline with the share of the
 * model's memory, a line by kind of object, and a line for each listed device. Both breakdowns go
 * through the same helper, which sorts, drops zeros and groups digits. Nothing is measured here;
 * the counts are printed as the report holds them.
 */
#include "ccf/memory_report.h"

#include <algorithm>
#include <utility>

#include "text/text_format.h"

namespace carousix::ccf {
namespace {

// 1234567 as "1,234,567".
std::string grouped(std::size_t value) {
  std::string digits = text::formatText("%zu", value);
  // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
  // then at 1. The strict > 3 keeps 123 from becoming ",123".
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

using Part = std::pair<const char*, std::size_t>;

// "name 1,234, name 56", biggest first, parts of no bytes left out.
std::string parts(std::vector<Part> list) {
  // Stable, so parts of equal size keep the order the caller listed them in and the output does
  // not vary.
  std::stable_sort(list.begin(), list.end(),
                   [](const Part& a, const Part& b) { return a.second > b.second; });
  std::string text;
  for (const auto& [name, bytes] : list) {
    if (bytes == 0) continue;
    if (!text.empty()) text += ", ";
    text += text::formatText("%s %s", name, grouped(bytes).c_str());
  }
  return text;
}

}  // namespace

double MemoryReport::percentOfModel() const {
  // A report with no model size set would otherwise divide by zero.
  if (modelBytes == 0) return 0.0;
  return static_cast<double>(fileBytes) * 100.0 / static_cast<double>(modelBytes);
}

std::string formatMemoryReport(const MemoryReport& report, std::string_view fileName) {
  // A string_view need not end in a null character, which %s relies on, hence this copy; the file
  // name is passed with its length instead.
  const std::string model(report.modelName);
  std::string text = text::formatText(
      "%.*s: %s bytes, %.1f%% of the %s bytes of a %s: it %s\n", static_cast<int>(fileName.size()),
      fileName.data(), grouped(report.fileBytes).c_str(), report.percentOfModel(),
      grouped(report.modelBytes).c_str(), model.c_str(), report.fits() ? "fits" : "does not fit");
  text += "  by kind: " +
          parts({{"icons", report.icons},
                 {"IR codes", report.irCodes},
                 {"texts", report.strings},
                 {"action lists", report.actionLists},
                 {"buttons", report.buttons},
                 {"frames", report.frames},
                 {"panels", report.panels},
                 {"devices", report.devices},
                 {"timers", report.timers},
                 {"header and checksum", report.header + report.checksum}}) +
          "\n";
  // Pointers are sorted so that the const report keeps its list order and no names are copied.
  std::vector<const DeviceMemory*> devices;
  for (const DeviceMemory& device : report.perDevice) devices.push_back(&device);
  std::stable_sort(
      devices.begin(), devices.end(),
      [](const DeviceMemory* a, const DeviceMemory* b) { return a->total() > b->total(); });
  for (const DeviceMemory* device : devices) {
    const std::string name = device->name ? text::formatText("device \"%s\"", device->name->c_str())
                                          : "a device of no name";
    text +=
        text::formatText("  %s: %s bytes (%s)\n", name.c_str(), grouped(device->total()).c_str(),
                         parts({{"records", device->records},
                                {"icons", device->icons},
                                {"IR codes", device->irCodes},
                                {"texts", device->strings}})
                             .c_str());
  }
  return text;
}

}  // namespace carousix::ccf
