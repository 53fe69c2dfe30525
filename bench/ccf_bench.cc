// Reading a CCF file: a TSU2000 configuration of about 128 KB to 1 MB, assembled in memory the
// way an editor lays one out (devices of 20 buttons, each with its IR code, action list and
// label, an icon a device). Bytes processed count the file, so the rates are MB of CCF a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/crc16.h"
#include "text/console.h"

namespace carousix::ccf {
namespace {

using Bytes = std::vector<std::uint8_t>;

class FileAssembler {
 public:
  FileAssembler() : bytes_(0x4C, 0) {
    const Bytes magic{0x40, 0xA5, 0x5A, 0x40, 0x5F, 0x43, 0x43, 0x46};
    std::copy(magic.begin(), magic.end(), bytes_.begin() + 8);
    put4(0x20, 0x43434600u);
    put4(0x24, 0x00060001u);  // TSU2000: UDB IR codes
    put4(0x2C, 64);
    put4(0x40, 4);
  }

  std::size_t size() const { return bytes_.size(); }
  std::uint32_t here() const { return static_cast<std::uint32_t>(bytes_.size()); }
  void put4(std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
      bytes_[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
  }
  void append1(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void append2(std::uint32_t value) {
    append1(value >> 8);
    append1(value);
  }
  void append4(std::uint32_t value) {
    append2(value >> 16);
    append2(value);
  }
  std::uint32_t string(const std::string& text) {
    const std::uint32_t at = here();
    append1(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return at;
  }

  Bytes finish() {
    if (bytes_.size() % 2) append1(0);
    put4(0x10, here());
    put4(0x28, here());
    const std::uint16_t crc = crc16Xmodem(bytes_);
    append2(crc);
    return std::move(bytes_);
  }

 private:
  Bytes bytes_;
};

constexpr int kButtonsPerDevice = 20;

// One device: its icon, its buttons' labels, IR codes and action lists, the buttons, the panel
// and the device record, linked after the device at `previous` (or the header's list).
std::uint32_t addDevice(FileAssembler& file, int number, std::uint32_t previousNextField) {
  const std::uint32_t icon = file.here();
  file.append2(8 + 16 * 26);
  file.append2(62);
  file.append2(26);
  file.append2(0x0100);
  for (int i = 0; i < 16 * 26; ++i) file.append1(static_cast<std::uint32_t>(i * number));
  std::vector<std::uint32_t> buttons;
  for (int b = 0; b < kButtonsPerDevice; ++b) {
    const std::uint32_t label = file.string("Key " + std::to_string(b));
    const std::uint32_t code = file.here();
    file.append2(6 + 6 + 152);
    file.append4(label);
    for (int i = 0; i < 3; ++i) file.append2(0);
    for (std::uint32_t word : {0x0000u, 0x006Du, 0x0022u, 0x0002u}) file.append2(word);
    for (int i = 0; i < 72; ++i)
      file.append2(i % 2 ? 0x0016u + static_cast<std::uint32_t>(b) : 0x0015u);
    const std::uint32_t list = file.here();
    for (std::uint32_t byte : {1u, 1u, 1u}) file.append1(byte);
    file.append4(0);
    file.append4(code);
    buttons.push_back(file.here());
    file.append2(40);
    file.append2(20);
    file.append4(list);
    file.append4(label);
    file.append4(0);
    file.append2(4 << 8);
    for (int i = 0; i < 4; ++i) file.append4(icon);
    file.append4(0x57575757u);
  }
  const std::uint32_t panel = file.here();
  file.append4(0);
  file.append4(file.here() + 6 + 9 * kButtonsPerDevice);
  file.append2(kButtonsPerDevice << 8 | kButtonsPerDevice);
  for (int b = 0; b < kButtonsPerDevice; ++b) {
    file.append2(static_cast<std::uint32_t>(b % 4 * 60));
    file.append2(static_cast<std::uint32_t>(b / 4 * 40));
    file.append4(buttons[static_cast<std::size_t>(b)]);
    file.append1(1);
  }
  file.string("Main");
  const std::uint32_t name = file.string("Device " + std::to_string(number));
  const std::uint32_t device = file.here();
  file.append4(0);
  file.append4(name);
  for (int i = 0; i < 13; ++i) file.append4(0);  // icons, action lists, reserved, labels
  file.append4(panel);
  file.append1(0);
  file.put4(previousNextField, device);
  return device;
}

Bytes assembleFile(std::size_t bytes) {
  FileAssembler file;
  std::uint32_t nextField = 0x34;
  for (int number = 0; file.size() < bytes; ++number)
    nextField = addDevice(file, number, nextField);
  return file.finish();
}

void BM_CcfRead(benchmark::State& state) {
  const Bytes file = assembleFile(static_cast<std::size_t>(state.range(0)));
  text::ConsoleCapture quiet;
  const std::optional<Configuration> check = readCcf(file, "bench.ccf");
  if (!check || check->buttons.size() != check->devices.size() * kButtonsPerDevice) {
    state.SkipWithError("the assembled file does not read whole");
    return;
  }
  for (auto _ : state) {
    const std::optional<Configuration> config = readCcf(file, "bench.ccf");
    if (!config) state.SkipWithError(quiet.text().c_str());
    benchmark::DoNotOptimize(config);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
  state.SetComplexityN(static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_CcfRead)
    ->RangeMultiplier(2)
    ->Range(128 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace carousix::ccf
