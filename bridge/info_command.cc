// carousix-ccf info [--ignore-crc] HOME.ccf: what a CCF file holds, as its reader finds it.
#include <array>
#include <cinttypes>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/ccf_tool.h"
#include "bridge/command_line.h"
#include "bridge/commands.h"
#include "bridge/decompile_command.h"
#include "ccf/ccf_model.h"
#include "ccf/ccf_models.h"
#include "ccf/ccf_reader.h"
#include "io/input_file.h"
#include "job/file_kind.h"
#include "text/console.h"
#include "text/file_signature.h"
#include "text/report.h"

namespace carousix::bridge {

using io::FileMessages;
using io::kExitFailure;
using io::kExitSuccess;
using io::kExitUsage;
using io::readWholeInput;

using text::beginsLikeCcf;
using text::consolePrint;
using text::reportError;

namespace {

using ccf::Configuration;
using ccf::ReadStatistics;

// Keeps a missing text apart from an empty one: the first prints (none), the second a pair of
// quotes with nothing between.
void printText(const char* label, const std::optional<std::string>& text) {
  if (text) {
    consolePrint("%s\"%s\"\n", label, text->c_str());
  } else {
    consolePrint("%s(none)\n", label);
  }
}

// "0x00060301 (colour, timers, UDB IR codes)": the bits the format gives a meaning.
std::string capabilityText(std::uint32_t capability) {
  struct Bit {
    std::uint32_t mask;
    const char* name;
  };
  // Bits without an entry are passed over: 0x00060301 holds 0x100, 0x20000 and 0x40000, which are
  // named, and also 0x200 and 0x1, which are not. With no named bit the text stays empty.
  constexpr std::array kBits{Bit{0x100u, "colour"}, Bit{0x800u, "new Marantz"},
                             Bit{0x20000u, "timers"}, Bit{0x40000u, "UDB IR codes"}};
  std::string text;
  for (const Bit& bit : kBits) {
    if ((capability & bit.mask) == 0) continue;
    if (!text.empty()) text += ", ";
    text += bit.name;
  }
  // Compared as a whole word, not as a bit: 0x00060301 has bit 0x1 set too and must not get this
  // name.
  if (capability == 0x1u) text = "old Marantz";
  // Comes last because it replaces whatever names the bits have given.
  if (ccf::deviceLayoutOf(capability) == ccf::DeviceLayout::kCustom) text = "custom";
  return text;
}

// Names the models whose capability word equals this one exactly; sharing some bits is not enough.
// Several models can share a word, as TS1000, RU890 and RU940 do, and are then joined with commas.
// A word that no model has gives the fallback text instead of an empty one.
std::string modelsWithCapability(std::uint32_t capability) {
  std::string names;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    if (model.capability != capability) continue;
    if (!names.empty()) names += ", ";
    names += model.name;
  }
  return names.empty() ? "none known (taken as a TS1000)" : names;
}

// Names the flags that are set, joined with commas. Other bits add nothing here, but printHeader
// prints the whole word in hex beside this text, so they can still be seen.
std::string attributesText(std::uint32_t attributes) {
  std::string text;
  auto add = [&text](const char* name) {
    if (!text.empty()) text += ", ";
    text += name;
  };
  if (attributes & ccf::kFactoryConfiguration) add("factory configuration");
  if (attributes & ccf::kConfigurationReadOnly) add("configuration read-only");
  if (attributes & ccf::kHomeReadOnly) add("home read-only");
  return text.empty() ? "none" : text;
}

// Prints the header fields along with what follows from the capability word: the family, the
// models and the layouts. Fields that belong to one kind of remote are printed only for that kind,
// the channel for colour and the screen for the custom device layout.
void printHeader(const Configuration& config, const ReadStatistics& statistics) {
  const ccf::Header& header = config.header;
  const bool colour = ccf::isColour(header.capability);
  consolePrint("Family: %s\n", colour ? "colour" : "gray");
  consolePrint("Capability: 0x%08" PRIX32 " (%s)\n", header.capability,
               capabilityText(header.capability).c_str());
  consolePrint("Models: %s\n", modelsWithCapability(header.capability).c_str());
  consolePrint("Header: %s, %zu bytes\n", header.timersHeader ? "with timers" : "without timers",
               statistics.headerBytes);
  printText("Version: ", header.version);
  consolePrint("Date: %04u-%02u-%02u %02u:%02u:%02u\n", header.year, header.month, header.day,
               header.hour, header.minute, header.second);
  consolePrint("Attributes: 0x%" PRIX32 " (%s)\n", header.attributes,
               attributesText(header.attributes).c_str());
  if (colour) consolePrint("Channel ID: %u\n", header.channelId);
  const ccf::DeviceLayout layout = ccf::deviceLayoutOf(header.capability);
  if (layout == ccf::DeviceLayout::kCustom) {
    consolePrint("Transparent colour: %u\n", header.transparentColour);
    // The width is in the upper 16 bits and the height in the lower: 0x00F00140 prints as 240x320.
    consolePrint("Screen: %" PRIu32 "x%" PRIu32 "\n", header.screenSize >> 16,
                 header.screenSize & 0xFFFFu);
  }
  consolePrint("Layouts: %s devices, %s buttons and frames, IR codes %s\n", ccf::layoutName(layout),
               colour ? "colour" : "gray",
               ccf::isUdb(header.capability) ? "with the UDB prefix" : "without prefix");
}

void printLists(const Configuration& config) {
  consolePrint("Home devices: %zu\n", config.home.size());
  consolePrint("Devices: %zu\n", config.deviceList.size());
  consolePrint("Macro devices: %zu\n", config.macros.size());
  consolePrint("Template panels: %zu\n", config.templatePanels.size());
  // The timers read and those in the header's list are counted separately, so a difference between
  // the two shows.
  consolePrint("Timers: %zu (%zu in the header's timer list)\n", config.timers.size(),
               config.timerChain.size());
}

// These column widths are repeated in the heading, "unused" and "total" lines of printObjects and
// must change together with them.
void printRow(const char* name, std::size_t count, std::size_t bytes) {
  consolePrint("  %-14s %8zu %10zu\n", name, count, bytes);
}

void printObjects(const ReadStatistics& statistics) {
  consolePrint("Objects:\n");
  consolePrint("  %-14s %8s %10s\n", "kind", "count", "bytes");
  printRow("header", 1, statistics.headerBytes);
  // The size must match the rows: with a row fewer, the last pair would hold null pointers, which
  // the loop below follows.
  const std::array<std::pair<const char*, const ccf::ObjectTally*>, 9> rows{{
      {"devices", &statistics.devices},
      {"panels", &statistics.panels},
      {"frames", &statistics.frames},
      {"buttons", &statistics.buttons},
      {"action lists", &statistics.actionLists},
      {"IR codes", &statistics.irCodes},
      {"icons", &statistics.icons},
      {"strings", &statistics.strings},
      {"timers", &statistics.timers},
  }};
  for (const auto& [name, tally] : rows) printRow(name, tally->count, tally->bytes);
  // Unused bytes have no count, so an empty string fills that column and keeps the bytes aligned.
  consolePrint("  %-14s %8s %10zu\n", "unused", "", statistics.unusedBytes);
  printRow("CRC", 1, statistics.crcBytes);
  consolePrint("  %-14s %8s %10zu\n", "total", "", statistics.fileBytes);
  consolePrint("Actions: %zu\n", statistics.actions);
}

void printIcons(const Configuration& config) {
  // The encoding's numeric value is the index into this array and both count arrays, so the names
  // must stay in the order of those values, and a new encoding needs all three to grow.
  constexpr std::array<const char*, 4> kNames{"4-gray", "2-level", "256-colour", "32-bit"};
  std::array<std::size_t, 4> plain{};
  std::array<std::size_t, 4> compressed{};
  std::size_t pixels = 0;
  for (const ccf::Icon& icon : config.icons) {
    const auto encoding = static_cast<std::size_t>(icon.encoding);
    ++(icon.compressed ? compressed : plain)[encoding];
    // Widened before multiplying, so the product is computed as size_t and not in the fields' own
    // type.
    pixels += std::size_t{icon.width} * icon.height;
  }
  std::string text;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Plain comes before compressed within each encoding, and zero counts are left out, as in "3
    // 4-gray plain, 2 4-gray compressed, 1 2-level plain".
    for (const auto& [counts, kind] : {std::pair{&plain, "plain"}, {&compressed, "compressed"}}) {
      if ((*counts)[i] == 0) continue;
      if (!text.empty()) text += ", ";
      text += std::to_string((*counts)[i]) + " " + kNames[i] + " " + kind;
    }
  }
  consolePrint("Icons: %s (%zu pixels)\n", text.empty() ? "none" : text.c_str(), pixels);
}

// The file's share of each model's memory. A model of another kind (another capability word)
// lays the file out otherwise: it takes the file only once compiled for it, so its row says so.
void printMemory(const Configuration& config, const ReadStatistics& statistics) {
  const std::uint32_t capability = config.header.capability;
  const bool colour = ccf::isColour(capability);
  consolePrint("Memory (%zu bytes used, made for %s):\n", statistics.fileBytes,
               modelsWithCapability(capability).c_str());
  bool otherKinds = false;
  for (const ccf::RemoteModel& model : ccf::remoteModels()) {
    // Models of the other family are left out altogether; those of the same family with another
    // capability word are listed and marked.
    if (ccf::isColour(model.capability) != colour) continue;
    // The table gives memory in units of 1024 bytes: 380 KB is 389120 bytes, of which a file of
    // 409600 bytes takes 105.3 %.
    const std::size_t memory = std::size_t{model.memoryKb} * 1024;
    const double share =
        100.0 * static_cast<double>(statistics.fileBytes) / static_cast<double>(memory);
    const bool otherKind = model.capability != capability;
    otherKinds = otherKinds || otherKind;
    // The verdict compares bytes, not the rounded share: at 380 KB a file of 389121 bytes shows
    // 100.0 % and still does not fit. The name is printed with its length because a string_view
    // need not end in a null character.
    consolePrint("  %-9.*s %6" PRIu32 " KB %6.1f %%  %s%s\n", static_cast<int>(model.name.size()),
                 model.name.data(), model.memoryKb, share,
                 statistics.fileBytes <= memory ? "fits" : "does not fit",
                 otherKind ? " (another kind)" : "");
  }
  // The advice refers to the marked rows, so it is printed only when there is at least one.
  if (otherKinds) {
    consolePrint(
        "A model of another kind takes the file once compiled for it: carousix-ccf decompile, "
        "then carousix-ccf compile --model NAME\n");
  }
}

}  // namespace

// Gives the usage status for a wrong command line and the failure status for a file that cannot be
// read or parsed. The report starts only after readCcf has succeeded, so a refused file gets no
// partial report.
int runInfoCommand(Arguments arguments) {
  const std::optional<CommandLine> line = parseCommandLine(arguments, kIgnoreCrcOption);
  if (!line || line->files.size() != 1) return kExitUsage;
  const ccf::ReadOptions options = line->read;
  const std::string path(line->files[0]);
  const std::optional<std::vector<std::uint8_t>> bytes =
      readWholeInput(path.c_str(), FileMessages::kWithReason);
  if (!bytes) return kExitFailure;
  // Only a file that lacks the CCF signature and looks like a CSF gets this hint; other unsuitable
  // input goes on to readCcf, whose refusal ends the command.
  if (!beginsLikeCcf(*bytes) && job::looksLikeCsf(std::string_view(
                                    reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
    reportError("%s is a CSF file, not CCF: run carousix-ccf compile to make a CCF of it",
                path.c_str());
    return kExitFailure;
  }
  // Filled by readCcf through the pointer; the header, object and memory sections take their byte
  // counts from it.
  ReadStatistics statistics;
  const std::optional<Configuration> config = ccf::readCcf(*bytes, path, options, &statistics);
  if (!config) return kExitFailure;
  consolePrint("%s: %zu bytes\n", path.c_str(), bytes->size());
  printHeader(*config, statistics);
  printLists(*config);
  printObjects(statistics);
  printIcons(*config);
  printMemory(*config, statistics);
  return kExitSuccess;
}

}  // namespace carousix::bridge
