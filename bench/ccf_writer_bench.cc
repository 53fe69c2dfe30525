// The CCF writer on the configuration a large CD collection compiles to: a "CD List" device of
// artist pages and disc pages whose buttons run the CD device's Disc, digit and Enter buttons,
// with two shared 4-gray icons. Bytes processed count the written file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/ccf_writer.h"

namespace carousix::ccf {
namespace {

// Both the flushing of pages below and the jump targets divide by this, while the count of artist
// pages uses a literal 9 and 10 that must change with it.
constexpr std::size_t kButtonsPerPage = 10;

// `button` indexes the configuration's whole button list, not a place on a panel; device 0 is the
// CD device that holds the keys.
Action aliasOf(Index button) {
  Action action;
  action.type = ActionType::kButtonAlias;
  action.device = 0;
  action.button = button;
  return action;
}

Action jumpTo(Index device, Index panel) {
  Action action;
  action.type = ActionType::kJump;
  action.device = device;
  action.panel = panel;
  return action;
}

// Appends to the shared button list and returns the new index, which pages and aliases use to
// refer to it. The icon indices 0 and 1 are the two icons that cdListConfiguration adds first.
Index addButton(Configuration& c, std::string label, ActionList actions) {
  Button button;
  button.width = 200;
  button.height = 18;
  button.label = std::move(label);
  button.font = 2;
  button.icons = {0, 1, 0, 1};
  button.colours.fill(ColourPair{0, 3});
  button.actions = std::move(actions);
  c.buttons.push_back(std::move(button));
  return static_cast<Index>(c.buttons.size() - 1);
}

// The device must already exist. Panels of all devices share one list, so the order of the calls
// fixes each panel's index, which the jumps rely on.
void addPage(Configuration& c, Index device, std::string name, const std::vector<Index>& buttons) {
  Panel panel;
  panel.name = std::move(name);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Buttons 18 high at a pitch of 20 leave a gap of 2: the tenth starts at 5 + 20 * 9 = 185.
    panel.children.push_back(
        Child{10, static_cast<std::uint16_t>(5 + 20 * i), Child::Kind::kButton, buttons[i]});
  }
  c.panels.push_back(std::move(panel));
  c.devices[device].panels.push_back(static_cast<Index>(c.panels.size() - 1));
}

// The CD device (digits 0-9, Disc, Enter, each sending an IR code) and the CD List device of
// `discs` disc buttons over discs / 5 artists.
Configuration cdListConfiguration(std::size_t discs) {
  Configuration c;
  c.header.capability = 0x00060001u;
  c.header.version = "bench";
  c.icons.push_back(
      Icon{200, 18, IconEncoding::kGray4, false, 0, 3, std::vector<std::uint8_t>(200 * 18, 3)});
  c.icons.push_back(
      Icon{200, 18, IconEncoding::kGray4, false, 0, 3, std::vector<std::uint8_t>(200 * 18, 1)});
  c.devices.resize(2);
  c.devices[0].name = "CD";
  c.devices[1].name = "CD List";
  c.deviceList = {0, 1};
  std::vector<Index> keys;
  // keys[0] to keys[9] are the digits, keys[10] is Disc and keys[11] is Enter; the disc buttons
  // below depend on this order. The IR code list starts empty, so `key` is also the code's index.
  for (int key = 0; key < 12; ++key) {
    c.irCodes.push_back(IrCode{"CD " + std::to_string(key),
                               std::vector<std::uint8_t>(152, static_cast<std::uint8_t>(key))});
    Action ir;
    ir.type = ActionType::kIr;
    ir.irCode = static_cast<Index>(key);
    keys.push_back(addButton(c,
                             key < 10    ? std::to_string(key)
                             : key == 10 ? "Disc"
                                         : "Enter",
                             ActionList{ir}));
  }
  addPage(c, 0, "Keys", keys);
  const std::size_t artists = std::max<std::size_t>(1, discs / 5);
  // The artist pages come next in the panel list, so their number, rounded up, is skipped. For 400
  // discs: 80 artists, 8 pages after the Keys panel, so disc pages start at 1 + 8 = 9.
  const auto firstDiscPage = static_cast<Index>(c.panels.size() + (artists + 9) / 10);
  std::vector<Index> page;
  for (std::size_t artist = 0; artist < artists; ++artist) {
    // The panel does not exist yet; its index follows from five discs an artist. Artist 3 starts
    // at disc 15, on the second disc page, so the target is firstDiscPage + 1.
    const auto target = static_cast<Index>(firstDiscPage + artist * 5 / kButtonsPerPage);
    page.push_back(addButton(c, "Artist " + std::to_string(artist), ActionList{jumpTo(1, target)}));
    // The second condition flushes a last page that is not full.
    if (page.size() == kButtonsPerPage || artist + 1 == artists) {
      addPage(c, 1, "Artists " + std::to_string(artist / kButtonsPerPage + 1), page);
      page.clear();
    }
  }
  for (std::size_t disc = 0; disc < discs; ++disc) {
    ActionList actions{aliasOf(keys[10])};
    // Numbers run from 1 to 300 and then start over: disc 299 gives Disc, 3, 0, 0, Enter, and disc
    // 300 gives Disc, 1, Enter.
    for (char digit : std::to_string(disc % 300 + 1)) {
      actions.push_back(aliasOf(keys[static_cast<std::size_t>(digit - '0')]));
    }
    actions.push_back(aliasOf(keys[11]));
    page.push_back(
        addButton(c, "Artist " + std::to_string(disc / 5) + " - Title " + std::to_string(disc),
                  std::move(actions)));
    if (page.size() == kButtonsPerPage || disc + 1 == discs) {
      addPage(c, 1, "Discs " + std::to_string(disc / kButtonsPerPage + 1), page);
      page.clear();
    }
  }
  return c;
}

void BM_CcfWrite(benchmark::State& state) {
  // Built once, before the timed loop, so only the writing is measured.
  const Configuration configuration = cdListConfiguration(static_cast<std::size_t>(state.range(0)));
  WriterOptions options;
  options.capability = configuration.header.capability;
  std::size_t bytes = 0;
  for (auto _ : state) {
    CcfImage image;
    if (!writeCcf(configuration, options, image)) state.SkipWithError("the CCF was not written");
    bytes = image.bytes.size();
    benchmark::DoNotOptimize(image.bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CcfWrite)->Arg(400)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carousix::ccf
