/*
 * Tests the reader by feeding it byte buffers and checking both the configuration it returns and
 * the exact console text it prints. Buffers come from three sources: sample files read as they
 * are, samples with a few bytes overwritten, and small files assembled by CcfBuilder. They pass
 * through read(), which captures the console, and the lookup helpers then find objects by name or
 * label so that tests need not know their indices. The checksum covers what stands before it, so a
 * changed buffer needs fixCrc() after its last change, unless the mismatch itself is under test.
 * In the builder an object's offset is known once it is added, so targets are added before their
 * users, or the pointer is patched with set() afterwards.
 */
#include "ccf/ccf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_models.h"
#include "ccf/crc16.h"
#include "text/console.h"
#include "text/text_format.h"

namespace carousix::ccf {

using text::ConsoleCapture;
using text::formatText;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a sample unchanged in binary mode, so that offsets in the buffer are file offsets. A file
// that cannot be opened gives an empty buffer, which shows up later as a failed read rather than
// here.
Bytes sample(std::string_view name) {
  std::ifstream in(std::string(CAROUSIX_CCF_TESTDATA) + "/" + std::string(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The checked at() makes a wrong offset throw instead of writing past the buffer. set2 and set4
// end up here, so they have the same protection.
void set1(Bytes& bytes, std::size_t at, std::uint8_t value) { bytes.at(at) = value; }
// Numbers are stored with the high byte first: 0x1234 at offset 10 puts 0x12 at 10 and 0x34 at 11.
void set2(Bytes& bytes, std::size_t at, std::uint16_t value) {
  set1(bytes, at, static_cast<std::uint8_t>(value >> 8));
  set1(bytes, at + 1, static_cast<std::uint8_t>(value));
}
// Two big-endian halves, high half first, so 0x00020001 becomes the bytes 00 02 00 01.
void set4(Bytes& bytes, std::size_t at, std::uint32_t value) {
  set2(bytes, at, static_cast<std::uint16_t>(value >> 16));
  set2(bytes, at + 2, static_cast<std::uint16_t>(value));
}

// The CRC at the end made right again after a change.
void fixCrc(Bytes& bytes) {
  // The CRC is the last two bytes and is computed over what comes before them. The buffer must
  // hold at least two bytes, as a shorter one would make this subtraction wrap around.
  const std::size_t crcPos = bytes.size() - 2;
  set2(bytes, crcPos, crc16Xmodem(std::span(bytes).first(crcPos)));
}

// What one read gave: the configuration, absent after an error, and the text printed meanwhile, in
// which warnings can stand beside a configuration.
struct ReadResult {
  std::optional<Configuration> config;
  std::string console;
};

// The capture is set up before the reader runs, so that its messages land in it. The fixed name
// test.ccf is why the expected messages carry that name whichever sample was read.
ReadResult read(const Bytes& bytes, ReadOptions options = {}) {
  ConsoleCapture console;
  ReadResult result;
  result.config = readCcf(bytes, "test.ccf", options);
  result.console = console.text();
  return result;
}

// Returns the first match, so a name looked up here should be unique in its sample; a device
// without a name matches no text. ADD_FAILURE marks the test as failed without ending it, and the
// caller goes on with kNone.
Index deviceNamed(const Configuration& config, std::string_view name) {
  for (Index i = 0; i < config.devices.size(); ++i) {
    if (config.devices[i].name == name) return i;
  }
  ADD_FAILURE() << "no device " << name;
  return kNone;
}

// Works as deviceNamed does, over button labels. The tests reach most objects through it, so a
// sample's labels serve as the keys to its contents.
Index buttonLabelled(const Configuration& config, std::string_view label) {
  for (Index i = 0; i < config.buttons.size(); ++i) {
    if (config.buttons[i].label == label) return i;
  }
  ADD_FAILURE() << "no button " << label;
  return kNone;
}

// Panel names can repeat between devices, as "Main" does in gray-timers.ccf, and the first match
// wins. For a repeated name go through the device's panel list instead.
Index panelNamed(const Configuration& config, std::string_view name) {
  for (Index i = 0; i < config.panels.size(); ++i) {
    if (config.panels[i].name == name) return i;
  }
  ADD_FAILURE() << "no panel " << name;
  return kNone;
}

// Gives a reference into the configuration, which must therefore outlive it. A missing button and
// a button without a list both give the same empty list, made static so that the reference stays
// valid after the return.
const ActionList& actionsOf(const Configuration& config, std::string_view label) {
  static const ActionList kEmpty;
  const Index button = buttonLabelled(config, label);
  if (button == kNone || !config.buttons[button].actions) return kEmpty;
  return *config.buttons[button].actions;
}

// Turns a list of device indices into names, keeping the order, so that a whole chain can be
// compared at once. A device without a name becomes "(none)", which keeps it apart from one whose
// name is empty, and an index out of range throws.
std::vector<std::string> namesOf(const Configuration& config, const std::vector<Index>& list) {
  std::vector<std::string> names;
  for (Index device : list) names.push_back(config.devices.at(device).name.value_or("(none)"));
  return names;
}

// --- The samples ---------------------------------------------------------------------------------

TEST(CcfReaderSampleTest, EverySampleReadsWithWhatItsNoteSays) {
  // The rows below fill these members by position, so a new member needs a value at the same place
  // in every row. For gray-timers.ccf the last seven numbers mean 8 panels, no frames, 7 buttons,
  // 3 IR codes, no icons, 3 timers, and 2 of those timers in the header's chain.
  struct Case {
    const char* file;
    std::uint32_t capability;
    bool timersHeader;
    const char* version;
    std::vector<std::string> home, devices, macros;
    std::size_t panels, frames, buttons, irCodes, icons, timers, timerChain;
  };
  // timers and timerChain differ on purpose in two rows: gray-timers.ccf has 3 timers with 2
  // chained, and gray-actions.ccf has 1 with none chained. The timers left over are reached
  // through timer actions, which the tests of those samples follow.
  const std::vector<Case> cases = {
      {"gray-timers.ccf",
       0x00020001,
       true,
       "gray timers sample",
       {"HOME", "Lights"},
       {"TV", "VCR"},
       {"Macros", "Scenes"},
       8,
       0,
       7,
       3,
       0,
       3,
       2},
      {"gray-notimers.ccf",
       0x00000001,
       false,
       "gray no-timers sample",
       {"HOME", "SCROLL UP", "SCROLL DOWN"},
       {"Amp"},
       {},
       3,
       0,
       1,
       1,
       0,
       0,
       0},
      {"gray-frames.ccf",
       0x00020001,
       true,
       "frames sample",
       {"HOME"},
       {"Frames"},
       {},
       3,
       3,
       4,
       0,
       5,
       0,
       0},
      {"gray-actions.ccf",
       0x00020001,
       true,
       "actions sample",
       {"HOME"},
       {"DevA", "DevB"},
       {},
       5,
       0,
       5,
       2,
       0,
       1,
       0},
      {"gray-ir.ccf",
       0x00020001,
       true,
       "ir sample TS1000",
       {"HOME"},
       {"IR"},
       {},
       3,
       0,
       11,
       12,
       0,
       0,
       0},
      {"gray-ir-udb.ccf",
       0x00060001,
       true,
       "ir sample TSU2000",
       {"HOME"},
       {"IR"},
       {},
       3,
       0,
       11,
       12,
       0,
       0,
       0},
      {"gray-icons.ccf",
       0x00020001,
       true,
       "icons sample",
       {"HOME"},
       {"Icons"},
       {},
       3,
       1,
       5,
       0,
       9,
       0,
       0},
      {"color.ccf",
       0x00060301,
       true,
       "colour sample",
       {"HOME"},
       {"Colour", "Template"},
       {},
       4,
       2,
       6,
       1,
       2,
       0,
       0},
      {"marantz.ccf",
       0x00000A01,
       true,
       "marantz sample",
       {"HOME", "SCROLL UP", "SCROLL DOWN"},
       {"Mz"},
       {},
       4,
       0,
       1,
       0,
       0,
       0,
       0},
      {"gallery-color.ccf",
       0x00060301,
       true,
       "Tonto Gallery",
       {"buttons"},
       {},
       {},
       2,
       0,
       1,
       0,
       2,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ReadResult result = read(sample(c.file));
    // ASSERT and not EXPECT, because the lines after it dereference the configuration; the console
    // text in the message tells why a read failed.
    ASSERT_TRUE(result.config) << result.console;
    // An empty console also rules out warnings, which would not keep the configuration from being
    // returned.
    EXPECT_EQ(result.console, "");
    const Configuration& config = *result.config;
    EXPECT_EQ(config.header.capability, c.capability);
    EXPECT_EQ(config.header.timersHeader, c.timersHeader);
    EXPECT_EQ(config.header.version, c.version);
    EXPECT_EQ(config.header.attributes, kHomeReadOnly);
    EXPECT_EQ(namesOf(config, config.home), c.home);
    EXPECT_EQ(namesOf(config, config.deviceList), c.devices);
    EXPECT_EQ(namesOf(config, config.macros), c.macros);
    // The size is asserted first because the next line indexes element 0.
    ASSERT_EQ(config.templatePanels.size(), 1u);
    EXPECT_EQ(config.panels[config.templatePanels[0]].name, "macro");
    EXPECT_EQ(config.panels.size(), c.panels);
    EXPECT_EQ(config.frames.size(), c.frames);
    EXPECT_EQ(config.buttons.size(), c.buttons);
    EXPECT_EQ(config.irCodes.size(), c.irCodes);
    EXPECT_EQ(config.icons.size(), c.icons);
    EXPECT_EQ(config.timers.size(), c.timers);
    EXPECT_EQ(config.timerChain.size(), c.timerChain);
  }
}

TEST(CcfReaderSampleTest, StatisticsAddUpToTheFile) {
  for (const char* file : {"gray-timers.ccf", "gray-icons.ccf", "color.ccf", "gallery-color.ccf"}) {
    SCOPED_TRACE(file);
    const Bytes bytes = sample(file);
    ReadStatistics statistics;
    ConsoleCapture console;
    ASSERT_TRUE(readCcf(bytes, file, {}, &statistics));
    // The sum of the nine tallies' bytes. statistics.actions has no part in it: it is a count, and
    // the bytes of those actions are already in actionLists.
    const std::size_t objects =
        statistics.strings.bytes + statistics.devices.bytes + statistics.panels.bytes +
        statistics.frames.bytes + statistics.buttons.bytes + statistics.actionLists.bytes +
        statistics.irCodes.bytes + statistics.icons.bytes + statistics.timers.bytes;
    // Header, objects, unused bytes and CRC must cover the file exactly, so an object counted
    // twice or forgotten breaks the sum. The check of unusedBytes below takes 2 bytes for the CRC,
    // and the two equations together therefore pin crcBytes to 2.
    EXPECT_EQ(statistics.headerBytes + objects + statistics.unusedBytes + statistics.crcBytes,
              bytes.size());
    // The editor packs objects with no gaps; only an odd length gets a pad byte.
    EXPECT_EQ(statistics.unusedBytes, (bytes.size() - 2 - statistics.headerBytes - objects));
    EXPECT_LE(statistics.unusedBytes, 1u);
  }
}

TEST(CcfReaderSampleTest, TimersHiddenPanelsAndSharedObjects) {
  const ReadResult result = read(sample("gray-timers.ccf"));
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  EXPECT_EQ(c.header.year, 2025);
  EXPECT_EQ(c.header.month, 3);
  EXPECT_EQ(c.header.day, 14);
  EXPECT_EQ(c.header.hour, 3);  // a 12-hour clock, kept as stored
  EXPECT_EQ(c.header.minute, 9);
  EXPECT_EQ(c.header.second, 26);

  const Device& tv = c.devices[deviceNamed(c, "TV")];
  ASSERT_EQ(tv.panels.size(), 2u);
  // A device's panel list holds visible and hidden panels together, and the hidden flag on the
  // panel tells them apart.
  EXPECT_FALSE(c.panels[tv.panels[0]].hidden);
  EXPECT_EQ(c.panels[tv.panels[1]].name, "Setup");
  EXPECT_TRUE(c.panels[tv.panels[1]].hidden);
  const Device& vcr = c.devices[deviceNamed(c, "VCR")];
  // Both devices have a panel named "Main", so the panels are reached through their devices and
  // not by name.
  EXPECT_EQ(c.panels[vcr.panels[0]].name, "Main");
  EXPECT_EQ(c.panels[tv.panels[0]].name, "Main");
  EXPECT_EQ(c.devices[deviceNamed(c, "Lights")].attributes, kDeviceTimerGroup);

  // The header's timers, the first sharing the buttons' IR codes.
  ASSERT_EQ(c.timerChain.size(), 2u);
  const Timer& morning = c.timers[c.timerChain[0]];
  EXPECT_EQ(morning.startDays, 0x1F);
  // Times of day are minutes since midnight: 7:30 is 7 * 60 + 30 = 450.
  EXPECT_EQ(morning.startMinutes, 7 * 60 + 30);
  EXPECT_EQ(morning.endMinutes, 8 * 60);
  EXPECT_EQ(morning.startAction.type, ActionType::kIr);
  // Equal indices, not merely equal contents, show that an IR code pointed at from a timer and
  // from a button became one object.
  EXPECT_EQ(morning.startAction.irCode, actionsOf(c, "On").at(0).irCode);
  EXPECT_EQ(morning.endAction.irCode, actionsOf(c, "Off").at(0).irCode);
  EXPECT_EQ(c.irCodes[morning.startAction.irCode].name, "TV On");
  const Timer& weekend = c.timers[c.timerChain[1]];
  EXPECT_EQ(weekend.startDays, 0xE0);
  EXPECT_EQ(weekend.startAction.type, ActionType::kDeviceAlias);
  EXPECT_EQ(weekend.startAction.device, deviceNamed(c, "TV"));
  EXPECT_EQ(weekend.endAction.type, ActionType::kJump);
  // A jump keeps its target as an index into the configuration's panels, the same numbering that a
  // device's panel list uses.
  EXPECT_EQ(weekend.endAction.panel, vcr.panels[0]);

  // Sleep schedules one timer of the chain and one reached only through its action.
  const ActionList& sleep = actionsOf(c, "Sleep");
  ASSERT_EQ(sleep.size(), 2u);
  EXPECT_EQ(sleep[1].timer, c.timerChain[0]);
  const Index onlyByAction = sleep[0].timer;
  // A count of zero proves that this timer is missing from the header's chain, so it can have come
  // into the configuration only through the action that names it.
  EXPECT_EQ(std::count(c.timerChain.begin(), c.timerChain.end(), onlyByAction), 0);
  const Timer& noon = c.timers.at(onlyByAction);
  EXPECT_EQ(noon.startDays, 0x7F);
  EXPECT_EQ(noon.startMinutes, 12 * 60);
  EXPECT_EQ(noon.startAction.type, ActionType::kBeep);
  // A beep packs three numbers into one value: 8 bits on top, 16 in the middle and 8 at the
  // bottom. Here 10, 2000 and 50 give 0x0A07D032.
  EXPECT_EQ(noon.startAction.value, 10u << 24 | 2000u << 8 | 50u);
  EXPECT_EQ(noon.endAction.type, ActionType::kNoAction);

  const ActionList& movie = actionsOf(c, "Movie");
  ASSERT_EQ(movie.size(), 3u);
  // A button alias holds both the button to run and the device it belongs to.
  EXPECT_EQ(movie[0].type, ActionType::kButtonAlias);
  EXPECT_EQ(movie[0].button, buttonLabelled(c, "On"));
  EXPECT_EQ(movie[0].device, deviceNamed(c, "TV"));
  EXPECT_EQ(movie[1].value, 500u);
  EXPECT_EQ(movie[2].button, buttonLabelled(c, "Play"));
  EXPECT_EQ(actionsOf(c, "Reset").at(0).value, 20u << 24 | 1000u << 8 | 50u);
}

TEST(CcfReaderSampleTest, EveryActionKindAndTheSpecialJumps) {
  const ReadResult result = read(sample("gray-actions.ccf"));
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  const Index devA = deviceNamed(c, "DevA");
  const Index devB = deviceNamed(c, "DevB");
  const Device& a = c.devices[devA];

  const ActionList& all = actionsOf(c, "All");
  // The size is asserted because the checks below index up to all[8].
  ASSERT_EQ(all.size(), 9u);
  const std::vector<ActionType> types{
      ActionType::kIr,          ActionType::kButtonAlias, ActionType::kJump,
      ActionType::kJump,        ActionType::kDelay,       ActionType::kKeyAlias,
      ActionType::kDeviceAlias, ActionType::kTimer,       ActionType::kBeep};
  for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(all[i].type, types[i]) << i;
  // Each action's target is looked up on its own and compared by index, which checks that the
  // pointer in the file was resolved to the right object and not just to one of the right kind.
  EXPECT_EQ(c.irCodes[all[0].irCode].name, "Power");
  EXPECT_EQ(all[1].button, buttonLabelled(c, "Target"));
  EXPECT_EQ(all[2].panel, c.devices[devB].panels[0]);
  EXPECT_EQ(all[3].device, devA);  // a jump inside its own device names it
  EXPECT_EQ(all[3].panel, panelNamed(c, "A2"));
  EXPECT_EQ(all[4].value, 1500u);
  EXPECT_EQ(all[5].device, devB);
  EXPECT_EQ(all[5].value, 3u);
  EXPECT_EQ(all[6].device, devB);
  // The packed beep again, now with its two upper parts at their largest: 255, 65535 and 100 make
  // 0xFFFFFF64. A sign or width mistake in unpacking the word would show here.
  EXPECT_EQ(all[8].value, 0xFFFFFF64u);
  // The header's chain is empty, yet the timer action still leads to a timer.
  EXPECT_TRUE(c.timerChain.empty());
  const Timer& timer = c.timers.at(all[7].timer);
  EXPECT_EQ(timer.startAction.value, 5u);
  EXPECT_EQ(timer.endAction.value, 1u << 24 | 440u << 8 | 100u);

  // The special jumps are told from ordinary ones by having no device: device is kNone and the
  // target is one of the SpecialJump values. A jump without a device whose target is no such value
  // is refused, as a hand-made file below shows.
  const ActionList& special = actionsOf(c, "Special");
  const std::vector<SpecialJump> jumps{SpecialJump::kForward, SpecialJump::kBack,
                                       SpecialJump::kScrollDown, SpecialJump::kScrollUp,
                                       SpecialJump::kMouseMode};
  ASSERT_EQ(special.size(), jumps.size());
  for (std::size_t i = 0; i < jumps.size(); ++i) {
    EXPECT_EQ(special[i].special, jumps[i]) << i;
    EXPECT_EQ(special[i].device, kNone);
  }
  const ActionList& keys = actionsOf(c, "Keys");
  ASSERT_EQ(keys.size(), 7u);
  // Key codes 0 to 6 are kept as stored. Code 7 is the first that the gray layout lacks, and a
  // hand-made file below checks that it is refused.
  for (std::uint32_t code = 0; code < 7; ++code) EXPECT_EQ(keys[code].value, code);
  EXPECT_EQ(actionsOf(c, "Dummy").at(0).type, ActionType::kNoAction);

  // The device's own lists and hard keys, the unassigned ones null.
  ASSERT_TRUE(a.onSelect);
  EXPECT_EQ(a.onSelect->at(0).panel, panelNamed(c, "A2"));
  // Returns a copy of the key's slot, which lives until the end of the statement it is used in.
  // Reading a member through it at once is fine; a reference into it must not be kept for a later
  // line.
  auto key = [&a](HardKey k) { return a.keys[static_cast<std::size_t>(k)]; };
  EXPECT_EQ(key(HardKey::kLeft)->at(0).special, SpecialJump::kBack);
  EXPECT_EQ(key(HardKey::kRight)->at(0).special, SpecialJump::kForward);
  EXPECT_EQ(key(HardKey::kVolumeUp)->at(0).button, buttonLabelled(c, "Target"));
  EXPECT_EQ(key(HardKey::kMute)->at(0).special, SpecialJump::kBack);
  EXPECT_FALSE(key(HardKey::kVolumeDown));
  EXPECT_EQ(a.labels[static_cast<std::size_t>(SoftKey::kLeft)], "Back");
  EXPECT_EQ(a.labels[static_cast<std::size_t>(SoftKey::kRight)], "Next");
}

TEST(CcfReaderSampleTest, IrCodesSharedNamedAndWithoutTheUdbPrefix) {
  const ReadResult plain = read(sample("gray-ir.ccf"));
  const ReadResult udb = read(sample("gray-ir-udb.ccf"));
  ASSERT_TRUE(plain.config) << plain.console;
  ASSERT_TRUE(udb.config) << udb.console;
  // The same checks run on both models. The pointers lead into the two results, which live to the
  // end of the test.
  for (const Configuration* c : {&*plain.config, &*udb.config}) {
    // Two buttons share one IR code in the file, and so they must hold the same index.
    EXPECT_EQ(actionsOf(*c, "Share1").at(0).irCode, actionsOf(*c, "Share2").at(0).irCode);
    EXPECT_EQ(c->irCodes[actionsOf(*c, "Unnamed").at(0).irCode].name, "");
    const IrCode& rc5 = c->irCodes[actionsOf(*c, "RC5").at(0).irCode];
    EXPECT_EQ(rc5.data, (Bytes{0x50, 0, 0, 0x73, 0, 0, 0, 1, 0, 5, 0, 0x0C}));
    const IrCode& nec = c->irCodes[actionsOf(*c, "NEC learned").at(0).irCode];
    // The size is the same for both models, so data holds the code alone and no bytes that one
    // model adds around it.
    EXPECT_EQ(nec.data.size(), 152u);
  }
  // The same codes, whatever the model.
  for (const Button& button : plain.config->buttons) {
    SCOPED_TRACE(button.label.value_or(""));
    const IrCode& a = plain.config->irCodes[button.actions->at(0).irCode];
    // Codes are matched by button label, as nothing promises that the two files number them alike.
    // Each button of this sample must have a label and a first action that is an IR code, since
    // both are used without a check.
    const IrCode& b = udb.config->irCodes[actionsOf(*udb.config, *button.label).at(0).irCode];
    EXPECT_EQ(a, b);
  }
  const Device& ir = plain.config->devices[deviceNamed(*plain.config, "IR")];
  EXPECT_EQ(
      plain.config->irCodes[ir.keys[static_cast<std::size_t>(HardKey::kChannelUp)]->at(0).irCode]
          .name,
      "Ch+");
}

// The picture of an icon as text, one character a gray level, rows split by '/'.
std::string picture(const Icon& icon) {
  std::string text;
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    // The separator goes before the first pixel of each row except row 0, so none trails at the
    // end: a 2 x 2 icon of level 3 gives "##/##".
    if (i > 0 && i % icon.width == 0) text += '/';
    // Level 0 is '.', 1 is '-', 2 is '+' and 3 is '#'. The mask keeps the index within the four
    // characters, so this suits gray icons; a larger pixel value would show only its low two bits.
    text += ".-+#"[icon.pixels[i] & 3];
  }
  return text;
}

TEST(CcfReaderSampleTest, GrayIconsInEveryEncoding) {
  const ReadResult result = read(sample("gray-icons.ccf"));
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  const Device& device = c.devices[deviceNamed(c, "Icons")];

  // The compressed worked example, and a plain row of the other device icon.
  const Icon& compressed = c.icons.at(device.iconSelected);
  EXPECT_TRUE(compressed.compressed);
  // A row is 2 + 26 + 4 = 32 pixels, and with its separator it takes 33 characters of the picture,
  // which is the step used below.
  const std::string top = "##" + std::string(26, '.') + "####";
  const std::string middle = ".." + std::string(26, '-') + "....";
  const std::string rows = picture(compressed);
  EXPECT_EQ(rows.substr(0, 2 * 33), top + "/" + top + "/");
  // Rows 2 to 11 start at character 2 * 33 = 66. The expected text is built by a lambda called on
  // the spot, ten equal rows with a separator after each one.
  EXPECT_EQ(rows.substr(2 * 33, 10 * 33), [&] {
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += middle + "/";
    return expected;
  }());
  const Icon& plain = c.icons.at(device.iconUnselected);
  EXPECT_FALSE(plain.compressed);
  EXPECT_EQ(picture(plain).substr(0, 32), "##--" + std::string(24, '-') + "####");

  // The runs icon ends with a literal starting on its last pixel: bands of 50 pixels.
  const Button& runs = c.buttons[buttonLabelled(c, "Runs")];
  const Icon& bands = c.icons.at(runs.icons[0]);
  // 37 * 9 = 333 pixels, checked before the loop so that a wrong size cannot lead it past the
  // seven expected bands.
  ASSERT_EQ(bands.pixels.size(), 37u * 9);
  for (std::size_t i = 0; i < bands.pixels.size(); ++i) {
    // i / 50 numbers the band: pixels 0 to 49 have level 0, 50 to 99 level 1, and the last band,
    // 300 to 332, has 33 pixels of level 2. ASSERT stops at the first wrong pixel rather than
    // printing hundreds.
    ASSERT_EQ(bands.pixels[i], (std::array{0, 1, 2, 3, 0, 1, 2})[i / 50]) << i;
  }
  EXPECT_EQ(runs.icons[1], runs.icons[0]);
  EXPECT_EQ(runs.icons[2], kNone);

  // One picture stored plain and compressed.
  const Button& plain4 = c.buttons[buttonLabelled(c, "Plain4")];
  const Button& comp4 = c.buttons[buttonLabelled(c, "Comp4")];
  // Only the pixels are compared, as the two icons are separate objects whose stored forms differ.
  EXPECT_EQ(c.icons[plain4.icons[0]].pixels, c.icons[comp4.icons[0]].pixels);
  // The same index stands in four slots, so one icon serves four of the button's states.
  EXPECT_EQ(std::count(plain4.icons.begin(), plain4.icons.end(), plain4.icons[0]), 4);

  const Button& twoLevel = c.buttons[buttonLabelled(c, "TwoLvl")];
  const Icon& white = c.icons[twoLevel.icons[0]];
  const Icon& gray = c.icons[twoLevel.icons[1]];
  EXPECT_EQ(white.encoding, IconEncoding::kTwoLevel);
  EXPECT_EQ(white.backgroundLevel, 3);
  EXPECT_EQ(white.foregroundLevel, 0);
  EXPECT_EQ(gray.backgroundLevel, 1);
  EXPECT_EQ(gray.foregroundLevel, 3);
  // The pixels of a two-level icon hold the levels themselves, not bits that choose between them:
  // background 1 and foreground 3 leave exactly the values 1 and 3.
  EXPECT_EQ(std::set<std::uint8_t>(gray.pixels.begin(), gray.pixels.end()),
            (std::set<std::uint8_t>{1, 3}));
  EXPECT_EQ(c.frames.at(0).icon, twoLevel.icons[0]);

  const Button& dot = c.buttons[buttonLabelled(c, "Dot")];
  // One character and no separator means a single pixel, the smallest picture.
  EXPECT_EQ(picture(c.icons[dot.icons[0]]).size(), 1u);
  EXPECT_EQ(picture(c.icons[dot.icons[1]]), "##/##");
}

TEST(CcfReaderSampleTest, ColourRecordsAndTheGalleryIcon) {
  const ReadResult result = read(sample("color.ccf"));
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  EXPECT_EQ(c.header.channelId, 3);
  const Device& colour = c.devices[deviceNamed(c, "Colour")];
  EXPECT_EQ(colour.attributes, kDeviceReadOnly | kDeviceHasSeparator);
  EXPECT_EQ(colour.rfExtender, 5);
  EXPECT_EQ(colour.labels,
            (std::array<std::optional<std::string>, kSoftKeyCount>{"Lt", "Rt", "FL", "FR"}));
  EXPECT_EQ(colour.keys[static_cast<std::size_t>(HardKey::kFarLeft)]->at(0).special,
            SpecialJump::kScrollUp);
  EXPECT_EQ(c.devices[deviceNamed(c, "Template")].attributes,
            kDeviceNeedsProgramming | kDeviceTemplate);

  const Button& rgb = c.buttons[buttonLabelled(c, "RGB")];
  EXPECT_EQ(rgb.colours[0], (ColourPair{0xD7, 0x00}));
  EXPECT_EQ(rgb.colours[1], (ColourPair{0x00, 0xD7}));
  EXPECT_EQ(rgb.colours[2], (ColourPair{0x05, 0xB4}));
  EXPECT_EQ(rgb.colours[3], (ColourPair{0x1E, 0xFB}));
  EXPECT_EQ(c.icons[rgb.icons[0]].encoding, IconEncoding::kColour256);
  EXPECT_EQ(c.icons[rgb.icons[1]].pixels, Bytes(800, 0));
  // The option bits are kept as one byte, so 0x81 keeps its highest and its lowest bit together.
  EXPECT_EQ(c.buttons[buttonLabelled(c, "Left wrap")].textOptions.bits, 0x81);
  EXPECT_EQ(c.buttons[buttonLabelled(c, "Right")].textOptions.bits, 0x02);
  EXPECT_EQ(c.irCodes.at(0).data.size(), 152u);

  // A child record's index counts in the frames or in the buttons, depending on the kind of child.
  // This line relies on the first panel's last child being a frame.
  const Frame& outer = c.frames[c.panels[colour.panels[0]].children.back().index];
  EXPECT_EQ(outer.name, "CFrame");
  EXPECT_EQ(outer.font, 5);
  EXPECT_EQ(outer.textOptions.bits, 0x82);
  EXPECT_EQ(outer.colour, (ColourPair{0xD7, 0xD8}));
  const Frame& sub = c.frames[outer.children.at(0).index];
  // The sub-frame and the button name the same icon, so sharing also holds between objects of
  // different kinds.
  EXPECT_EQ(sub.icon, rgb.icons[0]);
  EXPECT_EQ(actionsOf(c, "In").at(0).special, SpecialJump::kMouseMode);

  const Panel& hidden = c.panels[colour.panels.at(1)];
  EXPECT_TRUE(hidden.hidden);
  EXPECT_EQ(hidden.name, "Hidden");
  EXPECT_EQ(actionsOf(c, "Secret").at(0).value, 7u);
  EXPECT_EQ(actionsOf(c, "Secret2").at(0).value, 8u);

  const ReadResult gallery = read(sample("gallery-color.ccf"));
  ASSERT_TRUE(gallery.config) << gallery.console;
  const Configuration& g = *gallery.config;
  const Button& button = g.buttons.at(0);
  EXPECT_EQ(button.idTag, "default");
  // No list at all, which is different from a list with nothing in it; the keys checked at the end
  // of this test have the second.
  EXPECT_FALSE(button.actions);
  EXPECT_EQ(button.icons[0], button.icons[2]);
  EXPECT_EQ(button.icons[1], button.icons[3]);
  EXPECT_NE(button.icons[0], button.icons[1]);
  EXPECT_EQ(button.colours[0], (ColourPair{0x00, 0xDC}));
  EXPECT_EQ(button.colours[1], (ColourPair{0xD7, 0xDC}));
  const Icon& face = g.icons[button.icons[0]];
  // 105 * 35 = 3675 pixels. The size is asserted because row() builds iterators from it without a
  // check of its own.
  ASSERT_EQ(face.pixels.size(), 105u * 35);
  // Copies row y out of the flat pixel array: row 2 is the pixels from 210 up to, but not
  // including, 315.
  auto row = [&face](std::size_t y) {
    return Bytes(face.pixels.begin() + static_cast<std::ptrdiff_t>(105 * y),
                 face.pixels.begin() + static_cast<std::ptrdiff_t>(105 * (y + 1)));
  };
  EXPECT_EQ(row(0), Bytes(105, 240));
  Bytes border(103, 221);
  // 103 + 2 = 105, a full row, so the comparison also fixes where the border ends.
  border.insert(border.end(), {240, 240});
  EXPECT_EQ(row(2), border);
  Bytes inside{221, 221};
  // The expected row adds up to the full width again: 2 + 99 + 4 = 105.
  inside.insert(inside.end(), 99, 217);
  inside.insert(inside.end(), {221, 221, 0, 0});
  EXPECT_EQ(row(4), inside);
  const Device& home = g.devices.at(g.home.at(0));
  // Walks the keys from the first up to and including kMute, relying on the order of the HardKey
  // values. These slots have a list that is empty, whereas kFarLeft after the loop has none, and
  // the reader must keep the two cases apart.
  for (std::size_t key = 0; key <= static_cast<std::size_t>(HardKey::kMute); ++key) {
    ASSERT_TRUE(home.keys[key]) << key;
    EXPECT_TRUE(home.keys[key]->empty());
  }
  EXPECT_FALSE(home.keys[static_cast<std::size_t>(HardKey::kFarLeft)]);
}

TEST(CcfReaderSampleTest, MarantzJumpsAndKeysAndTheNoTimersHeader) {
  const ReadResult result = read(sample("marantz.ccf"));
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  const ActionList& jumps = actionsOf(c, "Jumps");
  ASSERT_EQ(jumps.size(), 4u);
  // The two kinds of jump stay distinct types after reading, although both end in a panel index.
  EXPECT_EQ(jumps[0].type, ActionType::kMarantzJump);
  EXPECT_EQ(jumps[0].panel, panelNamed(c, "Two"));
  EXPECT_EQ(jumps[1].type, ActionType::kDelay);
  EXPECT_EQ(jumps[2].type, ActionType::kMarantzJump);
  EXPECT_EQ(jumps[2].panel, panelNamed(c, "One"));
  EXPECT_EQ(jumps[3].type, ActionType::kJump);
  const Device& mz = c.devices[deviceNamed(c, "Mz")];
  EXPECT_EQ(mz.keys[static_cast<std::size_t>(HardKey::kMenu)]->at(0).panel, panelNamed(c, "One"));
  EXPECT_EQ(mz.keys[static_cast<std::size_t>(HardKey::kUp)]->at(0).value, 10u);

  const ReadResult noTimers = read(sample("gray-notimers.ccf"));
  ASSERT_TRUE(noTimers.config) << noTimers.console;
  EXPECT_EQ(noTimers.config->buttons.at(0).width, 50);
  EXPECT_EQ(noTimers.config->buttons.at(0).height, 25);
}

TEST(CcfReaderSampleTest, FramesNestedThreeDeep) {
  const ReadResult result = read(sample("gray-frames.ccf"));
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  const Panel& nested = c.panels[panelNamed(c, "Nested")];
  // The panel must have both children before the walk below enters the first of them.
  ASSERT_EQ(nested.children.size(), 2u);
  const Frame& outer = c.frames[nested.children[0].index];
  EXPECT_EQ(outer.name, "Outer");
  EXPECT_EQ(outer.colour, (ColourPair{0, 2}));
  EXPECT_EQ(outer.font, 2);
  // The walk goes down one frame at a time, from Outer through the middle frame to Inner, and ends
  // at a button. At that last step the child's index counts in the buttons instead of the frames.
  const Frame& middle = c.frames[outer.children.at(0).index];
  const Frame& inner = c.frames[middle.children.at(0).index];
  EXPECT_EQ(inner.name, "Inner");
  EXPECT_NE(inner.icon, kNone);
  EXPECT_EQ(inner.children.at(0).index, buttonLabelled(c, "Deep"));
  EXPECT_EQ(inner.children.at(0).x, 2);
  const Button& four = c.buttons[buttonLabelled(c, "Four")];
  EXPECT_EQ(four.font, 6);
  // A set drops duplicates, so a size of 4 means four different icons.
  EXPECT_EQ(std::set<Index>(four.icons.begin(), four.icons.end()).size(), 4u);
  EXPECT_EQ(four.colours[0], (ColourPair{0, 2}));
  EXPECT_EQ(four.colours[1], (ColourPair{3, 0}));
  EXPECT_EQ(four.colours[2], (ColourPair{0, 3}));
  EXPECT_EQ(four.colours[3], (ColourPair{3, 1}));
  EXPECT_FALSE(c.buttons[buttonLabelled(c, "Plain")].actions);
  EXPECT_EQ(actionsOf(c, "Top").at(0).panel, panelNamed(c, "Nested"));
}

// --- Hostile files -------------------------------------------------------------------------------

TEST(CcfReaderHostileTest, DamagedSamplesGiveTheirError) {
  // damage is a plain function pointer, so its lambdas cannot capture and each must name its
  // offsets itself. message leaves out the "ERROR: test.ccf: " in front and the line end, which
  // the loop adds.
  struct Case {
    const char* file;
    void (*damage)(Bytes&);
    const char* message;
  };
  // The offsets belong to these very samples and must be worked out anew if a sample changes. For
  // example, the version string has its length byte at 0xB5 and its 18 characters end at 0xC7;
  // pointed at 0xB6, the reader takes 'g' (103) as the length and runs over the string at 0xC8.
  // The 200 x 1 icon needs 50 bytes a row because a pixel takes 2 bits: 200 * 2 / 8.
  const std::vector<Case> cases = {
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x34, 0x12345); },
       "device pointer 0x12345 is outside the file at offset 0x34"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x34, 0x20); },
       "device pointer 0x20 points into the header at offset 0x34"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x34, 0x68E); },
       "device pointer 0x68E points at the CRC at offset 0x34"},
      // TV's timer IR code pointed two bytes into the code.
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x645, 0xD5); },
       "the IR code's size 0 is less than its 6-byte head at offset 0xD5"},
      // The version pointed one byte into its string: a string that runs over the next ones.
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x00, 0xB6); },
       "the string starts inside the string at 0xB6 at offset 0xC8"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x3C, 0x4AE); },
       "timer pointer 0x4AE points at a device at offset 0x3C"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x5B2, 0x5F3); },
       "the device chain loops back to the device at 0x5F3 at offset 0x5B2"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x38, 0x5F3); },
       "the device at 0x5F3 is in two chains at offset 0x38"},
      {"gray-timers.ccf", [](Bytes& b) { set1(b, 0x428, 2); },
       "the panel's two counts disagree (1 and 2) at offset 0x427"},
      {"gray-timers.ccf", [](Bytes& b) { set1(b, 0x2AE, 4); },
       "the action list's two counts disagree (3 and 4) at offset 0x2AD"},
      {"gray-timers.ccf", [](Bytes& b) { set1(b, 0x431, 2); },
       "child type 2 is neither 0 (frame) nor 1 (button) at offset 0x431"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x2C, 80); },
       "the header's attr position 80 is neither 64 nor 60 at offset 0x2C"},
      {"gray-timers.ccf", [](Bytes& b) { set1(b, 0x0B, 0); },
       "no CCF identification bytes at offset 0x8"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x08, 0x4D4C5A4F); },
       "LZO-compressed CCF files are not supported at offset 0x8"},
      {"gray-timers.ccf", [](Bytes& b) { set4(b, 0x28, 0x68C); },
       "the second CRC position 0x68C differs from the first, 0x68E at offset 0x28"},
      {"gray-timers.ccf",
       [](Bytes& b) {
         // Both copies of the position are changed alike, so that they agree and the check against
         // the file's length is reached: 0x690 - 2 is 0x68E, not 0x68C. The case before this one
         // changes a single copy and gets the disagreement instead.
         set4(b, 0x10, 0x68C);
         set4(b, 0x28, 0x68C);
       },
       "the CRC position 0x68C is not 2 bytes before the end of the file (0x690) at offset 0x10"},
      {"gray-icons.ccf",
       [](Bytes& b) {
         // The icon starts at 0x78, with its width 2 bytes and its height 4 bytes into it. 255 *
         // 255 claims 65025 pixels, and the reader must refuse the claim by the data present
         // rather than make room for it.
         set2(b, 0x7A, 255);
         set2(b, 0x7C, 255);
       },
       "icon 255x255 has more pixels than its 2 data bytes can hold at offset 0x78"},
      {"gray-icons.ccf", [](Bytes& b) { set2(b, 0x2A6, 200); },
       "icon 200x1 needs 50 bytes a row, its 2 data bytes give 2 at offset 0x2A4"},
      {"gray-icons.ccf", [](Bytes& b) { set2(b, 0x2A4, 0xFFFF); },
       "icon of 65535 bytes runs past the end of the data at offset 0x2A4"},
      {"gray-icons.ccf", [](Bytes& b) { set2(b, 0x2A4, 4); },
       "the icon's size 4 is less than its 8-byte head at offset 0x2A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Bytes bytes = sample(c.file);
    c.damage(bytes);
    // The CRC is made to match after the damage, so that the damage is what the read reports and
    // not the checksum.
    fixCrc(bytes);
    const ReadResult result = read(bytes);
    EXPECT_FALSE(result.config);
    // The whole console is compared, so a second error or a stray warning fails the case too.
    EXPECT_EQ(result.console, std::string("ERROR: test.ccf: ") + c.message + "\n");
  }
}

TEST(CcfReaderHostileTest, ABadCrcIsAnErrorUnlessIgnored) {
  Bytes bytes = sample("gray-timers.ccf");
  // The first character of the version, just after the length byte at 0xB5. The file stays well
  // formed and fixCrc() is left out on purpose, so the checksum is the one thing wrong.
  set1(bytes, 0xB6, 'G');  // "Gray timers sample"
  // 0x68E is where the CRC stands in this sample, so this covers the same bytes as the reader's
  // own computation.
  const std::uint16_t computed = crc16Xmodem(std::span(bytes).first(0x68E));
  const ReadResult strict = read(bytes);
  EXPECT_FALSE(strict.config);
  EXPECT_EQ(strict.console,
            formatText("ERROR: test.ccf: the CRC 0xA120 does not match the contents (0x%04X) at "
                       "offset 0x68E\n",
                       computed));
  const ReadResult lenient = read(bytes, ReadOptions{.ignoreCrc = true});
  ASSERT_TRUE(lenient.config);
  // The altered text comes back, which shows that the contents were read as they stand and not
  // dropped along with the checksum.
  EXPECT_EQ(lenient.config->header.version, "Gray timers sample");
  EXPECT_EQ(lenient.console,
            formatText("WARNING: test.ccf: the CRC 0xA120 does not match the contents (0x%04X), "
                       "read anyway at offset 0x68E\n",
                       computed));
}

// Counts the places where "ERROR: " occurs; warnings do not contain it. After a match the search
// goes on one character further, as starting again at the same place would find that match
// forever.
std::size_t errorLines(const std::string& console) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = console.find("ERROR: ", at)) != std::string::npos; ++at) ++count;
  return count;
}

// Every prefix of every sample is refused with one error; and so is every prefix made to look
// whole again (its CRC position and CRC set for its length), which cuts objects short instead.
TEST(CcfReaderHostileTest, EveryTruncationIsRefusedWithOneError) {
  for (const char* file : {"gray-timers.ccf", "gray-notimers.ccf", "gray-frames.ccf",
                           "gray-actions.ccf", "gray-icons.ccf", "color.ccf", "marantz.ccf"}) {
    SCOPED_TRACE(file);
    const Bytes whole = sample(file);
    for (std::size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE(length);
      Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      ReadResult result = read(cut);
      ASSERT_FALSE(result.config);
      ASSERT_EQ(errorLines(result.console), 1u) << result.console;
      // 0x50 is the longest header that CcfBuilder makes, and 2 more bytes hold the CRC. Shorter
      // cuts are skipped, as the two positions could not be patched into the shortest of them
      // without set1 throwing.
      if (length < 0x50 + 2) continue;
      // The positions lie in the part that the CRC covers, so both are written before fixCrc().
      // The object pointers are left alone and may now lead past the new end.
      set4(cut, 0x10, static_cast<std::uint32_t>(length - 2));
      set4(cut, 0x28, static_cast<std::uint32_t>(length - 2));
      fixCrc(cut);
      result = read(cut);
      // Either outcome passes here, but the console must fit it: no error with a configuration,
      // exactly one without.
      ASSERT_EQ(errorLines(result.console), result.config ? 0u : 1u) << result.console;
    }
  }
}

// --- Hand-made files -----------------------------------------------------------------------------

// A CCF file assembled object by object; finish() pads it, sets the CRC position and appends the
// CRC.
class CcfBuilder {
 public:
  // Makes a header whose pointers are all zero, which reads as an empty configuration. attrPos
  // chooses the header's form: 64 for the one with timers, 60 for the one without. The two CRC
  // positions stay zero until finish().
  explicit CcfBuilder(std::uint32_t capability = 0x00020001u, std::uint32_t attrPos = 64) {
    const bool colour = isColour(capability);
    // With the default arguments the header is 0x4C bytes, so the first object added stands at
    // offset 0x4C; one of the broken structures below counts on that.
    const std::size_t length = attrPos == 64 ? (colour ? 0x50 : 0x4C) : (colour ? 0x45 : 0x48);
    bytes_.assign(length, 0);
    const Bytes magic{0x40, 0xA5, 0x5A, 0x40, 0x5F, 0x43, 0x43, 0x46, 0, 0, 0, 0};
    // The 12 bytes fill offsets 8 to 19. The last four cover the first CRC position at 0x10, which
    // finish() writes later.
    std::copy(magic.begin(), magic.end(), bytes_.begin() + 8);
    set4(bytes_, 0x20, 0x43434600u);
    set4(bytes_, 0x24, capability);
    set4(bytes_, 0x2C, attrPos);
    set4(bytes_, attrPos, kHomeReadOnly);
  }

  // Appends the object and returns where it starts, which is the value to store in a pointer to
  // it. Objects follow each other without gaps, and offsets given out earlier stay right because
  // nothing is inserted before them.
  std::uint32_t add(const Bytes& object) {
    const auto at = static_cast<std::uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), object.begin(), object.end());
    return at;
  }
  std::uint32_t string(std::string_view text) {
    // One length byte, then the characters without a terminator. The length must be at most 255,
    // since the cast would cut a larger one.
    Bytes object{static_cast<std::uint8_t>(text.size())};
    object.insert(object.end(), text.begin(), text.end());
    return add(object);
  }
  // An action list of (type, p1, p2) actions.
  std::uint32_t actions(const std::vector<std::array<std::uint32_t, 3>>& list) {
    // The count is stored twice and then each action takes 9 bytes: type, p1, p2. Action i starts
    // at list + 2 + 9 * i, so the first one's p1 is at list + 2 + 1 and its p2 at list + 2 + 5.
    // Tests use these sums to patch actions and to predict offsets. A list can have at most 255
    // actions.
    Bytes object{static_cast<std::uint8_t>(list.size()), static_cast<std::uint8_t>(list.size())};
    for (const auto& [type, p1, p2] : list) {
      object.push_back(static_cast<std::uint8_t>(type));
      for (std::uint32_t word : {p1, p2}) {
        // Shifts of 24, 16, 8 and 0 write the word with its high byte first, as set4 does.
        for (int shift = 24; shift >= 0; shift -= 8) {
          object.push_back(static_cast<std::uint8_t>(word >> shift));
        }
      }
    }
    return add(object);
  }
  // A panel with its children (x, y, pointer, type).
  std::uint32_t panel(std::uint32_t name,
                      const std::vector<std::array<std::uint32_t, 4>>& children) {
    // A 10-byte head with the name at 4 and the count at 8 and again at 9, then 9 bytes for each
    // child: x, y, pointer, type. The first child's pointer is thus at 14 and the second's at 23.
    // At most 255 children fit the counts.
    Bytes object(10 + 9 * children.size(), 0);
    set4(object, 4, name);
    object[8] = object[9] = static_cast<std::uint8_t>(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
      set2(object, 10 + 9 * i, static_cast<std::uint16_t>(children[i][0]));
      set2(object, 12 + 9 * i, static_cast<std::uint16_t>(children[i][1]));
      set4(object, 14 + 9 * i, children[i][2]);
      object[18 + 9 * i] = static_cast<std::uint8_t>(children[i][3]);
    }
    return add(object);
  }
  // A gray device with a name and a first panel.
  std::uint32_t grayDevice(std::uint32_t name, std::uint32_t firstPanel) {
    // The first four bytes stay zero, so the device ends its chain; a test that wants another
    // device after it writes that device's offset there with set(). A name of 0 leaves the device
    // without one.
    Bytes object(65, 0);
    set4(object, 4, name);
    set4(object, 60, firstPanel);
    return add(object);
  }
  // A gray button of `width` x `height` with an action list and a label.
  std::uint32_t grayButton(std::uint32_t actions, std::uint32_t label) {
    // The size is fixed at 40 x 20. The action list's pointer is at 4 and the label's at 8, and 0
    // in either means that there is none.
    Bytes object(38, 0);
    set2(object, 0, 40);
    set2(object, 2, 20);
    set4(object, 4, actions);
    set4(object, 8, label);
    object[16] = 4;
    std::fill(object.begin() + 34, object.end(), 0x57);
    return add(object);
  }

  // A gray frame holding `children` (x, y, pointer, type).
  std::uint32_t grayFrame(const std::vector<std::array<std::uint32_t, 4>>& children) {
    // A 20-byte head with the count at 18 and again at 19, then 9 bytes for each child. The first
    // child's pointer is at 20 + 4 = 24 and its type at 28; the positions of the children stay
    // zero.
    Bytes object(20 + 9 * children.size(), 0);
    set2(object, 0, 10);
    set2(object, 2, 10);
    object[18] = object[19] = static_cast<std::uint8_t>(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
      set4(object, 24 + 9 * i, children[i][2]);
      object[28 + 9 * i] = static_cast<std::uint8_t>(children[i][3]);
    }
    return add(object);
  }
  // `levels` frames, each inside the one after it, around `inner` (a button, or 0 for none);
  // returns the outermost.
  std::uint32_t nestedFrames(std::size_t levels, std::uint32_t inner) {
    // Built from the inside out, because a frame must know the offset of its child. The innermost
    // frame therefore has the lowest offset and the outermost is added last. The loop starts at 1
    // as the innermost frame already counts as a level.
    std::uint32_t frame = inner == 0 ? grayFrame({}) : grayFrame({{0, 0, inner, 1}});
    for (std::size_t level = 1; level < levels; ++level) frame = grayFrame({{0, 0, frame, 0}});
    return frame;
  }

  // Patches a word already written: a header field, or a pointer to an object that did not exist
  // when its user was added.
  void set(std::size_t at, std::uint32_t value) { set4(bytes_, at, value); }

  // Works on a copy, so the builder can be finished to learn its size and then be added to.
  Bytes finish() const {
    Bytes bytes = bytes_;
    if (bytes.size() % 2) bytes.push_back(0);
    const auto crcPos = static_cast<std::uint32_t>(bytes.size());
    // Both positions must be in place before fixCrc(), since its CRC covers them. The resize makes
    // room for the two bytes it writes.
    set4(bytes, 0x10, crcPos);
    set4(bytes, 0x28, crcPos);
    bytes.resize(bytes.size() + 2);
    fixCrc(bytes);
    return bytes;
  }

 private:
  // The header and the objects so far, without the pad byte and the CRC that finish() adds to its
  // copy.
  Bytes bytes_;
};

TEST(CcfReaderHandMadeTest, AHeaderAloneIsAnEmptyConfiguration) {
  const ReadResult result = read(CcfBuilder().finish());
  ASSERT_TRUE(result.config) << result.console;
  EXPECT_FALSE(result.config->header.version);
  EXPECT_TRUE(result.config->devices.empty());
  EXPECT_TRUE(result.config->templatePanels.empty());
}

TEST(CcfReaderHandMadeTest, GrayNoTimersHeaderInEitherOrder) {
  // The words at 0x40 and 0x44 trade places. A 4 would point into the header, so the reader must
  // find out which of the two is the panel pointer, and the result must be the same for both
  // orders.
  for (const std::uint32_t field : {0x40u, 0x44u}) {
    SCOPED_TRACE(field);
    CcfBuilder builder(0x00020001u, 60);
    const std::uint32_t panel = builder.panel(builder.string("macro"), {});
    builder.set(field, panel);
    builder.set(field == 0x40 ? 0x44 : 0x40, 4);  // the reserved word, 4 as editors write it
    const ReadResult result = read(builder.finish());
    ASSERT_TRUE(result.config) << result.console;
    EXPECT_FALSE(result.config->header.timersHeader);
    ASSERT_EQ(result.config->templatePanels.size(), 1u);
    EXPECT_EQ(result.config->panels[result.config->templatePanels[0]].name, "macro");
  }
}

TEST(CcfReaderHandMadeTest, CustomDevicesAndIcons) {
  CcfBuilder builder(0x01020301u);
  const std::uint32_t upKey = builder.actions({{4, 0, 250}});
  // A 32-bit icon with the 10-byte head: 1 x 2 pixels, A R G B each.
  Bytes argb(10, 0);
  // The size counts the head too: 10 bytes and two pixels of 4 bytes make 18. Width 1 and height 2
  // follow.
  set4(argb, 0, 18);
  set2(argb, 4, 1);
  set2(argb, 6, 2);
  set2(argb, 8, 0x0781);
  argb.insert(argb.end(), {0xFF, 1, 2, 3, 0x80, 4, 5, 6});
  const std::uint32_t icon = builder.add(argb);
  // In this 98-byte device the unselected icon's pointer is at 8, the RF extender at 81 and the Up
  // key's list at 82. The three are read back below; the rest stays zero and reads as absent.
  Bytes device(98, 0);
  set4(device, 8, icon);
  set4(device, 82, upKey);
  device[81] = 7;
  builder.set(0x34, builder.add(device));
  const ReadResult result = read(builder.finish());
  ASSERT_TRUE(result.config) << result.console;
  const Device& d = result.config->devices.at(0);
  EXPECT_EQ(d.keys[static_cast<std::size_t>(HardKey::kUp)]->at(0).value, 250u);
  EXPECT_EQ(d.rfExtender, 7);
  EXPECT_EQ(result.config->icons.at(d.iconUnselected).pixels,
            (Bytes{0xFF, 1, 2, 3, 0x80, 4, 5, 6}));
}

TEST(CcfReaderHandMadeTest, UnknownActionTypesAreKeptWithAWarning) {
  CcfBuilder builder;
  // The type and both words are chosen so that each byte differs, and a swapped or shortened field
  // would show. The warning names the type in decimal, 12 for 0x0C, at list + 2, just after the
  // two counts.
  const std::uint32_t list = builder.actions({{0x0C, 0x11223344u, 0x55667788u}});
  const std::uint32_t button = builder.grayButton(list, 0);
  builder.set(0x34, builder.grayDevice(0, builder.panel(0, {{0, 0, button, 1}})));
  const ReadResult result = read(builder.finish());
  ASSERT_TRUE(result.config) << result.console;
  const Action& action = result.config->buttons.at(0).actions->at(0);
  EXPECT_EQ(action.type, ActionType::kUnknown);
  EXPECT_EQ(action.rawType, 0x0C);
  EXPECT_EQ(action.rawP1, 0x11223344u);
  EXPECT_EQ(action.rawP2, 0x55667788u);
  EXPECT_EQ(result.console,
            formatText("WARNING: test.ccf: unknown action type 12 kept as it is at offset 0x%X\n",
                       list + 2));
}

TEST(CcfReaderHandMadeTest, JumpsAndAliasesTakeTheDeviceThatHoldsTheirTarget) {
  CcfBuilder builder;
  // Device B is built first so that A's actions can name its panel and button. A's own offset is
  // unknown while its list is made, so p1 is 0 for now and patched below.
  const std::uint32_t target = builder.grayButton(0, builder.string("Target"));
  const std::uint32_t panelB = builder.panel(builder.string("B1"), {{0, 0, target, 1}});
  const std::uint32_t deviceB = builder.grayDevice(builder.string("B"), panelB);
  // Device A's button jumps to B's panel and runs B's button, both naming device A.
  const std::uint32_t list = builder.actions({{3, 0, panelB}, {2, 0, target}});
  const std::uint32_t button = builder.grayButton(list, builder.string("Go"));
  const std::uint32_t deviceA =
      builder.grayDevice(builder.string("A"), builder.panel(0, {{0, 0, button, 1}}));
  // p1 of the first action is 2 bytes of counts and 1 of type into the list. The second action
  // starts 9 bytes later, hence 11 + 1.
  builder.set(list + 2 + 1, deviceA);
  builder.set(list + 11 + 1, deviceA);
  builder.set(0x34, deviceA);
  // The first word of a device links to the next one, so the list started at 0x34 runs from A to
  // B.
  builder.set(deviceA, deviceB);
  const ReadResult result = read(builder.finish());
  ASSERT_TRUE(result.config) << result.console;
  const Configuration& c = *result.config;
  const ActionList& actions = actionsOf(c, "Go");
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].device, deviceNamed(c, "B"));
  EXPECT_EQ(actions[1].device, deviceNamed(c, "B"));
  // Each warning gives the offset of the target, the panel or the button, and not of the action
  // that names the wrong device.
  EXPECT_EQ(result.console,
            formatText("WARNING: test.ccf: a jump to this panel names another device; taken as "
                       "its own at offset 0x%X\n"
                       "WARNING: test.ccf: a button alias of this button names another device; "
                       "taken as its own at offset 0x%X\n",
                       panelB, target));
}

TEST(CcfReaderHandMadeTest, FramesNestTheDeepestTheyMay) {
  CcfBuilder builder;
  const std::uint32_t button = builder.grayButton(0, builder.string("Deep"));
  // The button at the deepest level, inside one frame less than the most.
  const std::uint32_t outer = builder.nestedFrames(kMaxFrameDepth - 1, button);
  builder.set(0x34, builder.grayDevice(0, builder.panel(0, {{0, 0, outer, 0}})));
  const ReadResult result = read(builder.finish());
  ASSERT_TRUE(result.config) << result.console;
  // 63 frames and the button as level 64, exactly the limit. Two of the broken structures below go
  // one level further, once with a frame and once with a button.
  EXPECT_EQ(result.config->frames.size(), kMaxFrameDepth - 1);
  EXPECT_EQ(result.console, "");
}

TEST(CcfReaderHandMadeTest, ATextEndsAtItsNulByte) {
  for (const std::size_t nulTexts : {1u, 2u}) {
    SCOPED_TRACE(nulTexts);
    CcfBuilder builder;
    // A length of 5 with two NUL bytes among the characters: the text ends at the first, leaving
    // "A". The string is used both as the button's label and as the panel's name, yet it counts as
    // one cut text in the warning.
    const std::uint32_t label = builder.add({5, 'A', 0, 'B', 0, 'C'});
    const std::uint32_t name =
        builder.add({3, 'T', static_cast<std::uint8_t>(nulTexts == 2 ? 0 : 'V'), 'x'});
    const std::uint32_t button = builder.grayButton(0, label);
    builder.set(0x34, builder.grayDevice(name, builder.panel(label, {{0, 0, button, 1}})));
    const ReadResult result = read(builder.finish());
    ASSERT_TRUE(result.config) << result.console;
    const Configuration& c = *result.config;
    EXPECT_EQ(c.buttons.at(0).label, "A");
    EXPECT_EQ(c.panels.at(0).name, "A");
    EXPECT_EQ(c.devices.at(0).name, nulTexts == 2 ? "T" : "TVx");
    // The first text cut is named by its NUL byte: the panel's name (the label's string) when
    // the device name holds none, else the device name, read first.
    EXPECT_EQ(result.console,
              nulTexts == 1
                  ? formatText("WARNING: test.ccf: a text is cut at its NUL byte at offset 0x%X\n",
                               label + 2)
                  : formatText("WARNING: test.ccf: 2 texts are cut at their first NUL byte, the "
                               "first at offset 0x%X\n",
                               name + 2));
  }
}

TEST(CcfReaderHandMadeTest, BrokenStructuresGiveTheirError) {
  // build adds to an empty builder and returns the message, because the offsets in it are known
  // only once the objects are in place. As in the damaged samples, the prefix and the line end are
  // left to the loop.
  struct Case {
    const char* name;
    std::string (*build)(CcfBuilder&);  // builds the file, returns the expected message
  };
  const std::vector<Case> cases = {
      {"a frame that is its own child",
       [](CcfBuilder& b) {
         Bytes frame(20 + 9, 0);
         frame[18] = frame[19] = 1;
         // finish() adds 2 bytes for the CRC, so its size less 2 is where the next object will
         // start. No pad byte disturbs this because the header's length, 0x4C, is even.
         const auto at = static_cast<std::uint32_t>(b.finish().size() - 2);
         set4(frame, 24, at);  // its child is itself
         b.add(frame);
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, at, 0}})));
         // The panel claims the frame first, so the frame's pointer to itself, 24 bytes into it,
         // is the second claim and the one reported. The rule of a single parent thus catches the
         // loop.
         return formatText(
             "frame at 0x%X is the child of more than one panel or frame at "
             "offset 0x%X",
             at, at + 24);
       }},
      {"a jump to no special target",
       [](CcfBuilder& b) {
         const std::uint32_t list = b.actions({{3, 0, 0x12345678u}});
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}})));
         return formatText(
             "a jump without a device has the target 0x12345678, which is no "
             "special jump at offset 0x%X",
             list + 2);
       }},
      {"a key code the layout lacks",
       [](CcfBuilder& b) {
         const std::uint32_t list = b.actions({{5, 0, 7}});
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}})));
         return formatText(
             "a key alias names key code 7, which the gray layout lacks at offset "
             "0x%X",
             list + 2);
       }},
      {"an IR action without its code",
       [](CcfBuilder& b) {
         const std::uint32_t list = b.actions({{1, 0, 0}});
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}})));
         return formatText("an IR action has no IR code at offset 0x%X", list + 2 + 5);
       }},
      {"a child record without its object",
       [](CcfBuilder& b) {
         const std::uint32_t panel = b.panel(0, {{0, 0, 0, 1}});
         b.set(0x34, b.grayDevice(0, panel));
         return formatText("child record has no button at offset 0x%X", panel + 14);
       }},
      {"a string that runs past the end",
       [](CcfBuilder& b) {
         // The length byte promises 200 characters, 201 bytes with itself, but a single one
         // follows.
         const std::uint32_t at = b.add({200, 'x'});
         b.set(0x00, at);
         return formatText("string of 201 bytes runs past the end of the data at offset 0x%X", at);
       }},
      {"frames nested one level too deep",
       [](CcfBuilder& b) {
         // One frame more than the limit and no button inside, so a frame is what breaks the rule.
         const std::uint32_t outer = b.nestedFrames(kMaxFrameDepth + 1, 0);
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, outer, 0}})));
         // The innermost frame, made first, is the one too deep.
         return formatText("frame nested more than 64 levels deep at offset 0x%X", 0x4C);
       }},
      {"a button inside the deepest frame",
       [](CcfBuilder& b) {
         // Here the frames alone just reach the limit, and the button in the innermost one would
         // be level 65.
         const std::uint32_t button = b.grayButton(0, 0);
         const std::uint32_t outer = b.nestedFrames(kMaxFrameDepth, button);
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, outer, 0}})));
         return formatText("button nested more than 64 levels deep at offset 0x%X", button);
       }},
      {"a jump to a panel in no chain",
       [](CcfBuilder& b) {
         // The orphan panel is well formed and reached through the jump alone, so the fault to be
         // found is that it belongs to no device.
         const std::uint32_t orphan = b.panel(b.string("Orphan"), {});
         const std::uint32_t list = b.actions({{3, 0, orphan}});
         const std::uint32_t device =
             b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}}));
         // p1 of the action names the device that holds the button. That device exists only after
         // the list, hence the patch.
         b.set(list + 2 + 1, device);
         b.set(0x34, device);
         return formatText(
             "a jump leads to this panel, which is in no device's panel chain at "
             "offset 0x%X",
             orphan);
       }},
      {"a jump to the template panel",
       [](CcfBuilder& b) {
         const std::uint32_t macro = b.panel(b.string("macro"), {});
         // 0x44 is the template panel's pointer in this header. The panel is thus known to the
         // reader, but a jump needs one from a device's chain.
         b.set(0x44, macro);
         const std::uint32_t list = b.actions({{3, 0, macro}});
         const std::uint32_t device =
             b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}}));
         b.set(list + 2 + 1, device);
         b.set(0x34, device);
         return formatText(
             "a jump leads to this panel, which is in no device's panel chain at "
             "offset 0x%X",
             macro);
       }},
      {"a button alias of a button on the template panel",
       [](CcfBuilder& b) {
         // The target stands on a panel, but on the template one, which belongs to no device that
         // the alias could take.
         const std::uint32_t target = b.grayButton(0, 0);
         b.set(0x44, b.panel(b.string("macro"), {{0, 0, target, 1}}));
         const std::uint32_t list = b.actions({{2, 0, target}});
         const std::uint32_t device =
             b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}}));
         b.set(list + 2 + 1, device);
         b.set(0x34, device);
         return formatText(
             "a button alias runs this button, which stands on no panel of a device "
             "at offset 0x%X",
             target);
       }},
      {"a button alias of a button on no panel",
       [](CcfBuilder& b) {
         // The same alias without a panel: the button is reached through the alias alone.
         const std::uint32_t target = b.grayButton(0, 0);
         const std::uint32_t list = b.actions({{2, 0, target}});
         const std::uint32_t device =
             b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}}));
         b.set(list + 2 + 1, device);
         b.set(0x34, device);
         return formatText(
             "a button alias runs this button, which stands on no panel of a device "
             "at offset 0x%X",
             target);
       }},
      {"a device in no list",
       [](CcfBuilder& b) {
         const std::uint32_t outside = b.grayDevice(b.string("Outside"), 0);
         // The device is named by the action's p1 and is reached in no other way, so it must be
         // refused although it parses.
         const std::uint32_t list = b.actions({{6, outside, 5}});
         b.set(0x34, b.grayDevice(0, b.panel(0, {{0, 0, b.grayButton(list, 0), 1}})));
         return formatText(
             "an action names this device, which is in none of the home, device and "
             "macro lists at offset 0x%X",
             outside);
       }},
      {"one action list shared by many buttons",
       [](CcfBuilder& b) {
         // The list takes 2 + 255 * 9 = 2297 bytes and the whole file 2920. Ten uses written out
         // would need 22970 bytes, so without a limit a small file could claim memory far beyond
         // its size.
         const std::uint32_t list =
             b.actions(std::vector<std::array<std::uint32_t, 3>>(255, {4, 0, 1}));
         std::vector<std::array<std::uint32_t, 4>> children;
         for (int i = 0; i < 10; ++i) children.push_back({0, 0, b.grayButton(list, 0), 1});
         b.set(0x34, b.grayDevice(0, b.panel(0, children)));
         // The limit is passed at the third button's use of the list, so the error gives the
         // offset of that button's action pointer, 4 bytes into it.
         const std::uint32_t third = children[2][2];
         return formatText(
             "the action list at 0x%X is shared more often than the file can hold "
             "at offset 0x%X",
             list, third + 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new builder, so the offsets start again from the bare header. build must
    // run before finish(), as it puts the objects in.
    CcfBuilder builder;
    const std::string message = c.build(builder);
    const ReadResult result = read(builder.finish());
    EXPECT_FALSE(result.config);
    EXPECT_EQ(result.console, "ERROR: test.ccf: " + message + "\n");
  }
}

}  // namespace
}  // namespace carousix::ccf
