#include "ccf/ccf_records.h"

namespace carousix::ccf {
namespace {

// Gray (65 bytes): seven keys from 20, a reserved word, the Left and Right labels.
constexpr DeviceRecordLayout kGray{65, 7, {20, 24, 28, 32, 36, 40, 44}, {52, 56, 0, 0}, 60, 64, 0};
// Colour (86 bytes): nine keys from 20, a reserved word, four labels, attr and RF extender.
constexpr DeviceRecordLayout kColour{
    86, 9, {20, 24, 28, 32, 36, 40, 44, 48, 52}, {60, 64, 68, 72}, 76, 80, 81};
// New Marantz (100 bytes): fourteen keys from 20, two reserved words, the Left and Right labels.
constexpr DeviceRecordLayout kMarantz{
    100, 14, {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72}, {84, 88, 0, 0}, 92, 96, 97};
// Custom (98 bytes): ten keys from 20, four labels, attr and RF extender, then the four arrows.
constexpr DeviceRecordLayout kCustom{
    98, 14, {20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 82, 86, 90, 94}, {60, 64, 68, 72}, 76, 80, 81};

}  // namespace

const DeviceRecordLayout& deviceRecordLayout(DeviceLayout layout) {
  switch (layout) {
    case DeviceLayout::kGray:
      return kGray;
    case DeviceLayout::kColour:
      return kColour;
    case DeviceLayout::kMarantz:
      return kMarantz;
    case DeviceLayout::kCustom:
      return kCustom;
  }
  return kGray;
}

}  // namespace carousix::ccf
