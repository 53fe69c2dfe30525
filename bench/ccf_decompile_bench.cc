// carousix-ccf decompile on large CCF files: reading the file into a configuration, and the whole
// job up to the CSF text and its pictures. The files are generated in memory: gray devices whose
// panels hold buttons that each send an IR code of their own, about 1 MB by default. Bytes
// processed count the CCF file, so the rates are MB of CCF a second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/crc16.h"
#include "csf/csf_node.h"
#include "mapping/csf_from_ccf.h"

namespace carousix {
namespace {

constexpr std::size_t kHeaderSize = 0x4C;  // gray, with the timer list
constexpr std::size_t kButtonsPerPanel = 200;
constexpr std::size_t kPanelsPerDevice = 6;

// Appends big-endian numbers and objects, and patches pointers once their targets are known.
class CcfBytes {
 public:
  CcfBytes() : bytes_(kHeaderSize, 0) {}

  std::uint32_t offset() const { return static_cast<std::uint32_t>(bytes_.size()); }
  void put8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void put16(std::uint32_t value) {
    put8(value >> 8);
    put8(value);
  }
  void put32(std::uint32_t value) {
    put16(value >> 16);
    put16(value & 0xFFFFu);
  }
  void set32(std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
      bytes_[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
  }
  std::uint32_t string(const std::string& text) {
    const std::uint32_t at = offset();
    put8(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return at;
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// An NEC-like learned code whose data words depend on `seed`, so that no two are equal.
std::uint32_t irCode(CcfBytes& out, std::uint32_t name, std::uint32_t seed) {
  const std::uint32_t at = out.offset();
  constexpr std::uint32_t kPairs = 36;
  out.put16(6 + 8 + 4 * kPairs);
  out.put32(name);
  out.put16(0x0000);
  out.put16(0x006D);
  out.put16(kPairs - 2);
  out.put16(2);
  for (std::uint32_t pair = 0; pair < kPairs; ++pair) {
    out.put16(0x0015);
    out.put16(((seed >> (pair % 16)) & 1) != 0 ? 0x0041 : 0x0016);
  }
  return at;
}

// A name made of a letter and a number: B17, P3.
std::string numberedName(char letter, std::size_t number) {
  std::string name(1, letter);
  name += std::to_string(number);
  return name;
}

std::uint32_t button(CcfBytes& out, std::uint32_t serial) {
  const std::string label = numberedName('B', serial);
  const std::uint32_t name = out.string(label);
  const std::uint32_t code = irCode(out, name, serial);
  const std::uint32_t actions = out.offset();
  out.put8(1);
  out.put8(1);
  out.put8(1);  // send IR
  out.put32(0);
  out.put32(code);
  const std::uint32_t at = out.offset();
  out.put16(60);
  out.put16(20);
  out.put32(actions);
  out.put32(name);
  out.put32(0);  // no id tag
  out.put8(4);   // 14 points
  out.put8(0);
  for (int icon = 0; icon < 4; ++icon) out.put32(0);
  for (int colour = 0; colour < 4; ++colour) out.put8(0x57);
  return at;
}

std::uint32_t panel(CcfBytes& out, std::uint32_t next, std::uint32_t name,
                    const std::vector<std::uint32_t>& buttons) {
  const std::uint32_t at = out.offset();
  out.put32(next);
  out.put32(name);
  out.put8(static_cast<std::uint32_t>(buttons.size()));
  out.put8(static_cast<std::uint32_t>(buttons.size()));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    out.put16(static_cast<std::uint32_t>(i % 4 * 60));
    out.put16(static_cast<std::uint32_t>(i / 4 % 11 * 20));
    out.put32(buttons[i]);
    out.put8(1);
  }
  return at;
}

std::uint32_t device(CcfBytes& out, std::uint32_t next, std::uint32_t name,
                     std::uint32_t firstPanel) {
  const std::uint32_t at = out.offset();
  out.put32(next);
  out.put32(name);
  for (int field = 0; field < 13; ++field) out.put32(0);  // icons, action lists, labels
  out.put32(firstPanel);
  out.put8(0);
  return at;
}

// A TS1000 file of `devices` devices, each of kPanelsPerDevice panels of kButtonsPerPanel
// buttons; about 260 KB a device.
std::vector<std::uint8_t> largeCcf(std::size_t devices) {
  CcfBytes out;
  const std::uint32_t version = out.string("benchmark");
  const std::uint32_t macroName = out.string("macro");
  const std::uint32_t macroPanel = panel(out, 0, macroName, {});
  std::uint32_t serial = 0;
  std::uint32_t nextDevice = 0;
  for (std::size_t d = devices; d > 0; --d) {
    std::uint32_t nextPanel = 0;
    for (std::size_t p = kPanelsPerDevice; p > 0; --p) {
      std::vector<std::uint32_t> buttons;
      for (std::size_t b = 0; b < kButtonsPerPanel; ++b) buttons.push_back(button(out, serial++));
      nextPanel = panel(out, nextPanel, out.string(numberedName('P', p)), buttons);
    }
    nextDevice = device(out, nextDevice, out.string(numberedName('D', d)), nextPanel);
  }
  if (out.offset() % 2 != 0) out.put8(0);
  const std::uint32_t crcAt = out.offset();
  std::vector<std::uint8_t>& bytes = out.bytes();
  constexpr std::uint8_t kMagic[] = {0x40, 0xA5, 0x5A, 0x40, 0x5F, 0x43, 0x43, 0x46};
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin() + 8);
  out.set32(0x00, version);
  out.set32(0x10, crcAt);
  bytes[0x14] = 0x07;  // 2025-03-14 15:09:26
  bytes[0x15] = 0xE9;
  bytes[0x16] = 3;
  bytes[0x17] = 14;
  bytes[0x19] = 15;
  bytes[0x1A] = 9;
  bytes[0x1B] = 26;
  out.set32(0x20, 0x43434600u);
  out.set32(0x24, 0x00020001u);
  out.set32(0x28, crcAt);
  out.set32(0x2C, 0x40);
  out.set32(0x34, nextDevice);
  out.set32(0x40, 0x4);
  out.set32(0x44, macroPanel);
  out.put16(ccf::crc16Xmodem(std::span(bytes.data(), crcAt)));
  return bytes;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
}

// The devices of a file of about `megabytes` MB.
std::size_t devicesFor(std::int64_t megabytes) { return static_cast<std::size_t>(megabytes) * 4; }

void BM_CcfDecompileRead(benchmark::State& state) {
  const std::vector<std::uint8_t> file = largeCcf(devicesFor(state.range(0)));
  for (auto _ : state) {
    auto configuration = ccf::readCcf(file, "large.ccf");
    if (!configuration) state.SkipWithError("the file was not read");
    benchmark::DoNotOptimize(configuration);
  }
  setBytes(state, file.size());
}
BENCHMARK(BM_CcfDecompileRead)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// What decompile does between reading the file and writing the outputs: the configuration, the
// CSF tree, its text and the pictures.
void BM_CcfDecompile(benchmark::State& state) {
  const std::vector<std::uint8_t> file = largeCcf(devicesFor(state.range(0)));
  for (auto _ : state) {
    const auto configuration = ccf::readCcf(file, "large.ccf");
    if (!configuration) {
      state.SkipWithError("the file was not read");
      break;
    }
    csf::CsfNode root;
    const std::vector<mapping::PictureFile> pictures = mapping::csfFromCcf(*configuration, root);
    std::string text = root.toText();
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(pictures);
  }
  setBytes(state, file.size());
}
BENCHMARK(BM_CcfDecompile)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carousix
