/*
 * Checks the writer mainly on the raw bytes it makes. Most tests start from the configuration of
 * small(), change a few fields, write it for one capability word and follow the file's pointers
 * with n1, n2 and n4 to the record of interest. ConsoleCapture holds the printed messages, so
 * warnings and errors are compared word for word. Some tests also read the file back, to show that
 * writer and reader agree. Many expected offsets are sums of the object sizes of small(), so a
 * change to that configuration moves them.
 */
#include "ccf/ccf_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/configuration_equal.h"
#include "ccf/crc16.h"
#include "ccf/test_actions.h"
#include "text/console.h"

namespace carousix::ccf {

using text::ConsoleCapture;

namespace {

// The words select different layouts: the first two are gray, without and with the IR code prefix,
// the third is a colour model and the last a Marantz. The custom model's word is written out where
// it is used.
constexpr std::uint32_t kTs1000 = 0x00020001u;
constexpr std::uint32_t kTsu2000 = 0x00060001u;
constexpr std::uint32_t kTsu6000 = 0x00060301u;
constexpr std::uint32_t kRc5200 = 0x00000A01u;

// Reading through at() makes a wrong pointer in the file throw and fail the test, instead of
// reading past the buffer. n2 and n4 build big-endian values on top of it.
std::uint32_t n1(const std::vector<std::uint8_t>& b, std::size_t at) { return b.at(at); }
std::uint32_t n2(const std::vector<std::uint8_t>& b, std::size_t at) {
  return n1(b, at) << 8 | n1(b, at + 1);
}
std::uint32_t n4(const std::vector<std::uint8_t>& b, std::size_t at) {
  return n2(b, at) << 16 | n2(b, at + 2);
}
// Unlike n1 this does not check the range: `at + size` must lie within the buffer.
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& b, std::size_t at,
                                std::size_t size) {
  return {b.begin() + static_cast<std::ptrdiff_t>(at),
          b.begin() + static_cast<std::ptrdiff_t>(at + size)};
}

// The string at `at`: its length byte, then its bytes.
std::string textAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  const std::vector<std::uint8_t> bytes = slice(b, at + 1, n1(b, at));
  return {bytes.begin(), bytes.end()};
}

// Home "HOME" with panel "Home"; device "TV" with panel "Main" holding button "On" (IR "TV On").
Configuration small() {
  // The tests rely on these indices: device 0, panel 0 are the home ones, device 1, panel 1 are
  // "TV" and "Main", and button 0 and IR code 0 belong to "Main".
  Configuration c;
  c.header.capability = kTs1000;
  c.header.version = "v";
  c.header.year = 2025;
  c.header.month = 3;
  c.header.day = 14;
  c.header.hour = 15;
  c.header.minute = 9;
  c.header.second = 26;
  // Eight data bytes, so the code object takes 14 bytes with its 6-byte head.
  c.irCodes.push_back(IrCode{"TV On", {0x50, 0x00, 0x00, 0x73, 0x00, 0x00, 0x00, 0x01}});
  Button on;
  on.width = 50;
  on.height = 20;
  on.label = "On";
  on.font = 4;
  on.actions = ActionList{irAction(0)};
  on.colours.fill(ColourPair{3, 1});
  c.buttons.push_back(on);
  c.panels.push_back(Panel{"Home", false, {}});
  c.panels.push_back(Panel{"Main", false, {Child{5, 6, Child::Kind::kButton, 0}}});
  c.devices.resize(2);
  c.devices[0].name = "HOME";
  c.devices[0].panels = {0};
  c.devices[1].name = "TV";
  c.devices[1].panels = {1};
  c.home = {0};
  c.deviceList = {1};
  return c;
}

// Leaves `model` and `describe` unset, so the memory model follows from the capability word and
// messages name elements by their path.
bool write(const Configuration& c, std::uint32_t capability, CcfImage& image) {
  WriterOptions options;
  options.capability = capability;
  return writeCcf(c, options, image);
}

TEST(CcfWriterTest, GrayHeaderAndObjectsInClassOrder) {
  CcfImage image;
  ConsoleCapture console;
  ASSERT_TRUE(write(small(), kTs1000, image));
  // Nothing in small() needs a warning on this model.
  EXPECT_EQ(console.text(), "");
  const std::vector<std::uint8_t>& b = image.bytes;
  // Strings from 0x4C in the order met: "v", "HOME", "TV", "Home", "Main", "On", "TV On".
  EXPECT_EQ(n4(b, 0x00), 0x4Cu);
  EXPECT_EQ(slice(b, 0x08, 8),
            (std::vector<std::uint8_t>{0x40, 0xA5, 0x5A, 0x40, 0x5F, 0x43, 0x43, 0x46}));
  // 2025 is 0x07E9. The zero between the day and the hour is the transparent colour, which only
  // the custom model fills.
  EXPECT_EQ(slice(b, 0x14, 8), (std::vector<std::uint8_t>{0x07, 0xE9, 3, 14, 0, 15, 9, 26}));
  EXPECT_EQ(n4(b, 0x20), 0x43434600u);
  EXPECT_EQ(n4(b, 0x24), kTs1000);
  // The position of the attributes field: 64 is 0x40, which the next check reads.
  EXPECT_EQ(n4(b, 0x2C), 64u);
  EXPECT_EQ(n4(b, 0x40), kHomeReadOnly);
  const std::size_t strings = 0x4C;
  // Each text takes a length byte and its characters, 29 bytes in all, so the IR code lies at 76 +
  // 29 = 105, or 0x69.
  const std::size_t ir = strings + 2 + 5 + 3 + 5 + 5 + 3 + 6;
  // The size is 6 + 8 = 14. The name pointer is 6 bytes back, because "TV On" is the last text and
  // takes 1 + 5 bytes.
  EXPECT_EQ(slice(b, ir, 6), (std::vector<std::uint8_t>{0x00, 0x0E, 0, 0, 0, 0x69 - 6}));
  const std::size_t list = ir + 14;
  // Two equal counts, then one action of nine bytes: type 1, an empty first operand and the IR
  // code's offset as the second.
  EXPECT_EQ(slice(b, list, 11), (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0x69}));
  const std::size_t button = list + 11;
  EXPECT_EQ(n2(b, button), 50u);
  EXPECT_EQ(n4(b, button + 4), list);
  EXPECT_EQ(n1(b, button + 16), 4u);
  EXPECT_EQ(n1(b, button + 34), 0x57u);  // white on dark gray, the background repeated
  const std::size_t home = button + 38;
  // "Home" has no children, so its record is just two pointers and the two counts.
  const std::size_t main = home + 10;
  // The counts, then the child: x 5, y 6, pointer and type. One byte of the offset is enough to
  // compare, as the button lies at 130, below 256.
  EXPECT_EQ(
      slice(b, main + 8, 11),
      (std::vector<std::uint8_t>{1, 1, 0, 5, 0, 6, 0, 0, 0, static_cast<std::uint8_t>(button), 1}));
  const std::size_t homeDevice = main + 19;
  const std::size_t tv = homeDevice + 65;
  EXPECT_EQ(n4(b, 0x30), homeDevice);
  // The home device comes first because the lists are written in the order home, devices, macros.
  // The macro list and the timer chain checked next are empty, hence null.
  EXPECT_EQ(n4(b, 0x34), tv);
  EXPECT_EQ(n4(b, 0x38), 0u);
  EXPECT_EQ(n4(b, 0x3C), 0u);
  // "TV" is the third text, after "v" (2 bytes) and "HOME" (5 bytes).
  EXPECT_EQ(n4(b, tv + 4), strings + 7);
  EXPECT_EQ(n4(b, tv + 60), main);
  // Padded to even length, the CRC at crcPos, nothing after it.
  const std::size_t crcPos = tv + 65 + 1;
  EXPECT_EQ(n4(b, 0x10), crcPos);
  EXPECT_EQ(n4(b, 0x28), crcPos);
  ASSERT_EQ(b.size(), crcPos + 2);
  // A CRC of this kind gives zero when it is run over the data followed by its own big-endian
  // value, so one call checks the whole file.
  EXPECT_EQ(crc16Xmodem(b), 0);
  EXPECT_EQ(image.memory.fileBytes, b.size());
}

TEST(CcfWriterTest, ColourHeaderAndRecords) {
  Configuration c = small();
  c.header.capability = kTsu6000;
  c.header.channelId = 3;
  c.buttons[0].textOptions.bits = 0x81;
  c.buttons[0].colours.fill(ColourPair{215, 252});
  c.devices[1].rfExtender = 5;
  c.devices[1].labels[static_cast<std::size_t>(SoftKey::kFarLeft)] = "FL";
  CcfImage image;
  ConsoleCapture console;
  ASSERT_TRUE(write(c, kTsu6000, image));
  EXPECT_EQ(console.text(), "");
  const std::vector<std::uint8_t>& b = image.bytes;
  EXPECT_EQ(n4(b, 0x00), 0x50u);  // the first string follows the 80-byte header
  EXPECT_EQ(n1(b, 0x4F), 3u);
  const std::size_t tv = n4(b, 0x34);
  // The objects end at an even offset here, so the checksum follows the 86-byte device record
  // without a pad byte.
  EXPECT_EQ(b.size(), tv + 86 + 2);
  EXPECT_EQ(n1(b, tv + 81), 5u);
  EXPECT_NE(n4(b, tv + 68), 0u);
  // In a panel record the first child's pointer stands at 14: two pointers, two count bytes and
  // the child's x and y come before it.
  const std::size_t button = n4(b, n4(b, tv + 76) + 14);  // panel Main, child 1
  EXPECT_EQ(n1(b, button + 17), 0x81u);
  // The foreground 215 (0xD7) comes first and the background 252 (0xFC) fills the other three
  // bytes.
  EXPECT_EQ(n4(b, button + 34), 0xD7FCFCFCu);
  EXPECT_EQ(crc16Xmodem(b), 0);
}

// Every slot of the device record of each family, at the offsets the editors' files have: each
// hard key's list holds one delay naming the key, each label names its soft key. The reader takes
// every slot back to the same key.
TEST(CcfWriterTest, DeviceRecordsOfTheFourFamiliesPutEveryKeyAndLabelInItsSlot) {
  using K = HardKey;
  // One expected record layout. The offsets are spelled out here rather than taken from the
  // writer's own tables, so a wrong entry in those tables cannot confirm itself.
  struct Family {
    const char* name;
    std::uint32_t capability;
    std::size_t size;
    std::vector<std::pair<HardKey, std::size_t>> keys;
    std::vector<std::pair<SoftKey, std::size_t>> labels;
    std::size_t firstPanel;
    std::size_t attributes;
    std::size_t rfExtender;  // 0: none
  };
  const std::vector<std::pair<SoftKey, std::size_t>> twoLabels{{SoftKey::kLeft, 52},
                                                               {SoftKey::kRight, 56}};
  const std::vector<Family> families = {
      {"gray",
       kTs1000,
       65,
       {{K::kLeft, 20},
        {K::kRight, 24},
        {K::kVolumeDown, 28},
        {K::kVolumeUp, 32},
        {K::kChannelDown, 36},
        {K::kChannelUp, 40},
        {K::kMute, 44}},
       twoLabels,
       60,
       64,
       0},
      {"colour",
       kTsu6000,
       86,
       {{K::kLeft, 20},
        {K::kRight, 24},
        {K::kVolumeDown, 28},
        {K::kVolumeUp, 32},
        {K::kChannelDown, 36},
        {K::kChannelUp, 40},
        {K::kMute, 44},
        {K::kFarLeft, 48},
        {K::kFarRight, 52}},
       {{SoftKey::kLeft, 60},
        {SoftKey::kRight, 64},
        {SoftKey::kFarLeft, 68},
        {SoftKey::kFarRight, 72}},
       76,
       80,
       81},
      {"Marantz",
       kRc5200,
       100,
       {{K::kLeft, 20},
        {K::kRight, 24},
        {K::kMute, 28},
        {K::kChannelDown, 32},
        {K::kChannelUp, 36},
        {K::kVolumeDown, 40},
        {K::kVolumeUp, 44},
        {K::kMenu, 48},
        {K::kReturn, 52},
        {K::kExit, 56},
        {K::kUp, 60},
        {K::kLeftArrow, 64},
        {K::kRightArrow, 68},
        {K::kDown, 72}},
       {{SoftKey::kLeft, 84}, {SoftKey::kRight, 88}},
       92,
       96,
       97},
      {"custom",
       0x01020301u,
       98,
       {{K::kLeft, 20},
        {K::kRight, 24},
        {K::kVolumeDown, 28},
        {K::kVolumeUp, 32},
        {K::kChannelDown, 36},
        {K::kChannelUp, 40},
        {K::kMute, 44},
        {K::kFarLeft, 48},
        {K::kFarRight, 52},
        {K::kReturn, 56},
        {K::kUp, 82},
        {K::kLeftArrow, 86},
        {K::kRightArrow, 90},
        {K::kDown, 94}},
       {{SoftKey::kLeft, 60},
        {SoftKey::kRight, 64},
        {SoftKey::kFarLeft, 68},
        {SoftKey::kFarRight, 72}},
       76,
       80,
       81},
  };
  // Each key gets its own delay and each soft key its own label, so two swapped slots show up as a
  // wrong value and not just as a pointer that is set.
  const auto delayOf = [](HardKey key) { return 100u + static_cast<std::uint32_t>(key); };
  const auto labelOf = [](SoftKey key) { return "L" + std::to_string(static_cast<int>(key)); };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    Configuration c = small();
    c.header.capability = family.capability;
    Device& tv = c.devices[1];
    for (const auto& [key, slot] : family.keys) {
      tv.keys[static_cast<std::size_t>(key)] = ActionList{delayAction(delayOf(key))};
    }
    for (const auto& [key, slot] : family.labels) {
      tv.labels[static_cast<std::size_t>(key)] = labelOf(key);
    }
    tv.attributes = kDeviceHasSeparator | kDeviceReadOnly;
    // A gray record has no place for an RF extender; any other value there would bring a warning
    // and break the check for an empty console.
    tv.rfExtender = family.rfExtender == 0 ? 0 : 5;
    CcfImage image;
    ConsoleCapture console;
    ASSERT_TRUE(write(c, family.capability, image));
    EXPECT_EQ(console.text(), "");
    const std::vector<std::uint8_t>& b = image.bytes;
    // The device list holds only "TV", so its header pointer leads straight to the record under
    // test.
    const std::size_t at = n4(b, 0x34);
    EXPECT_EQ(textAt(b, n4(b, at + 4)), "TV");
    for (const auto& [key, slot] : family.keys) {
      SCOPED_TRACE(slot);
      const std::size_t list = n4(b, at + slot);
      // Two counts of one action, then type 4, a delay.
      EXPECT_EQ(slice(b, list, 3), (std::vector<std::uint8_t>{1, 1, 4}));
      // Skips the two counts, the type byte and the first operand to reach the second, where the
      // delay stands.
      EXPECT_EQ(n4(b, list + 2 + 5), delayOf(key));
    }
    for (const auto& [key, slot] : family.labels) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(textAt(b, n4(b, at + slot)), labelOf(key));
    }
    const std::size_t panel = n4(b, at + family.firstPanel);
    EXPECT_EQ(textAt(b, n4(b, panel + 4)), "Main");
    EXPECT_EQ(n1(b, at + family.attributes), 0x21u);
    if (family.rfExtender != 0) {
      EXPECT_EQ(n1(b, at + family.rfExtender), 5u);
    }
    // Not an exact size, because the objects may end at an odd offset, which adds a pad byte
    // before the checksum.
    EXPECT_GE(b.size(), at + family.size + 2);

    // The offsets above show the slots are right; reading back shows the reader maps each slot to
    // the same key.
    const std::optional<Configuration> read = readCcf(b, "test.ccf");
    ASSERT_TRUE(read);
    // Looked up through the list, since the reader need not number the devices as small() does.
    const Device& back = read->devices.at(read->deviceList.at(0));
    for (const auto& [key, slot] : family.keys) {
      SCOPED_TRACE(slot);
      ASSERT_TRUE(back.keys[static_cast<std::size_t>(key)]);
      EXPECT_EQ(back.keys[static_cast<std::size_t>(key)]->at(0).value, delayOf(key));
    }
    for (const auto& [key, slot] : family.labels) {
      EXPECT_EQ(back.labels[static_cast<std::size_t>(key)], labelOf(key));
    }
    EXPECT_EQ(back.rfExtender, tv.rfExtender);
  }
}

TEST(CcfWriterTest, UdbModelsPrefixIrCodesWithSixZeros) {
  for (const std::uint32_t capability : {kTs1000, kTsu2000}) {
    SCOPED_TRACE(capability);
    CcfImage image;
    ASSERT_TRUE(write(small(), capability, image));
    const std::vector<std::uint8_t>& b = image.bytes;
    // The code starts at the same place for both words, since the gray header and the texts before
    // it are the same.
    const std::size_t ir = 0x69;
    const std::size_t prefix = capability == kTsu2000 ? 6 : 0;
    EXPECT_EQ(n2(b, ir), 14u + prefix);
    // Compares two data bytes past the prefix as well, to show the data begins right after it.
    EXPECT_EQ(slice(b, ir + 6, prefix + 2),
              (capability == kTsu2000 ? std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0x50, 0x00}
                                      : std::vector<std::uint8_t>{0x50, 0x00}));
  }
}

TEST(CcfWriterTest, EqualTextsIconsAndIrCodesAreStoredOnce) {
  Configuration c = small();
  c.panels[0].name = "Main";
  // The hidden panel shares its text with the visible one, which shows that the flag is in the
  // pointer and not in the pooled text.
  c.panels[0].hidden = true;
  // A second IR code with the same name and data under another index; the pool goes by content, so
  // both actions must point to one object.
  c.irCodes.push_back(c.irCodes[0]);
  c.buttons[0].actions->push_back(irAction(1));
  c.icons.push_back(Icon{2, 2, IconEncoding::kGray4, false, 0, 3, {0, 1, 2, 3}});
  c.icons.push_back(c.icons[0]);
  // The two icons differ only in this flag and are still expected to share one stored icon.
  c.icons[1].compressed = true;
  // Both icon indices are used in turn, so all four states pass through the pool.
  c.buttons[0].icons = {0, 1, 0, 1};
  c.buttons[0].width = 2;
  c.buttons[0].height = 2;
  CcfImage image;
  ASSERT_TRUE(write(c, kTs1000, image));
  const std::vector<std::uint8_t>& b = image.bytes;
  const std::size_t home = n4(b, n4(b, 0x30) + 60);
  const std::size_t main = n4(b, n4(b, 0x34) + 60);
  EXPECT_EQ(n4(b, home + 4), 0x80000000u | n4(b, main + 4));
  const std::size_t button = n4(b, main + 14);
  const std::size_t list = n4(b, button + 4);
  // The second operands of the first two actions, nine bytes apart.
  EXPECT_EQ(n4(b, list + 2 + 5), n4(b, list + 11 + 5));
  for (std::size_t state = 1; state < 4; ++state) {
    EXPECT_EQ(n4(b, button + 18 + 4 * state), n4(b, button + 18));
  }
  // One icon only: an 8-byte head and 4 bytes of pixels.
  EXPECT_EQ(image.memory.icons, 8u + 4);
  EXPECT_EQ(image.memory.irCodes, 14u);
}

TEST(CcfWriterTest, MarantzJumpsAreType9ButTheLastOfEachList) {
  Configuration c = small();
  // Three jumps with a delay between them. The last one is the exception, and it has the same
  // target as the first, so the type depends on the place in the list and not on the target.
  c.buttons[0].actions =
      ActionList{jumpAction(1, 1), delayAction(100), jumpAction(0, 0), jumpAction(1, 1)};
  // The gray record has no Menu slot, so this list is written only in the Marantz run and is
  // checked there.
  c.devices[1].keys[static_cast<std::size_t>(HardKey::kMenu)] = ActionList{jumpAction(0, 0)};
  for (const std::uint32_t capability : {kRc5200, kTs1000}) {
    SCOPED_TRACE(capability);
    CcfImage image;
    ConsoleCapture console;
    ASSERT_TRUE(write(c, capability, image));
    const std::vector<std::uint8_t>& b = image.bytes;
    // The home list gains "SCROLL UP" and "SCROLL DOWN" on Marantz models.
    std::vector<std::string> home;
    // The first field of a device record is the next pointer, and 0 ends the chain.
    for (std::size_t device = n4(b, 0x30); device != 0; device = n4(b, device)) {
      const std::size_t name = n4(b, device + 4);
      home.emplace_back(b.begin() + static_cast<std::ptrdiff_t>(name + 1),
                        b.begin() + static_cast<std::ptrdiff_t>(name + 1 + n1(b, name)));
    }
    const bool marantz = capability == kRc5200;
    const std::vector<std::string> expectedHome =
        marantz ? std::vector<std::string>{"HOME", "SCROLL UP", "SCROLL DOWN"}
                : std::vector<std::string>{"HOME"};
    EXPECT_EQ(home, expectedHome);
    const std::size_t tv = n4(b, 0x34);
    // The first panel's pointer stands at 92 in a Marantz record and at 60 in a gray one.
    const std::size_t main = n4(b, tv + (marantz ? 92 : 60));
    const std::size_t list = n4(b, n4(b, main + 14) + 4);
    std::vector<std::uint32_t> types;
    // Each action takes nine bytes and begins with its type, after the two count bytes.
    for (std::size_t i = 0; i < n1(b, list); ++i) types.push_back(n1(b, list + 2 + 9 * i));
    const std::vector<std::uint32_t> expectedTypes =
        marantz ? std::vector<std::uint32_t>{9, 4, 9, 3} : std::vector<std::uint32_t>{3, 4, 3, 3};
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(n4(b, list + 2 + 1), tv);  // p1: the device owning the target panel
    // The third action starts 18 bytes after the first; it goes to panel 0, which belongs to the
    // home device.
    EXPECT_EQ(n4(b, list + 2 + 18 + 1), n4(b, 0x30));
    if (marantz) {
      const std::size_t menu = n4(b, tv + 48);
      EXPECT_EQ(n1(b, menu + 2), 3u);  // alone in its list, so the last
    }
  }
}

TEST(CcfWriterTest, KeyAliasCodesFollowTheTargetLayout) {
  Configuration c = small();  // gray: Mute is key code 6
  Action mute = makeAction(ActionType::kKeyAlias);
  mute.device = 1;
  mute.value = 6;
  c.buttons[0].actions = ActionList{mute};
  c.devices[1].keys[static_cast<std::size_t>(HardKey::kMute)] = ActionList{delayAction(5)};
  CcfImage image;
  ASSERT_TRUE(write(c, kRc5200, image));
  const std::vector<std::uint8_t>& b = image.bytes;
  const std::size_t tv = n4(b, 0x34);
  // From the inside out: the first panel of "TV", its first child, the button, and the button's
  // action list.
  const std::size_t list = n4(b, n4(b, n4(b, tv + 92) + 14) + 4);
  // A key alias with the device's offset as first operand and key code 2, since Mute is the third
  // key of a Marantz record. Had code 6 been copied as it stands, it would mean the seventh key
  // there, Volume Up.
  EXPECT_EQ(slice(b, list + 2, 9),
            (std::vector<std::uint8_t>{5, 0, 0, static_cast<std::uint8_t>(tv >> 8),
                                       static_cast<std::uint8_t>(tv), 0, 0, 0, 2}));
  EXPECT_NE(n4(b, tv + 28), 0u);  // the Mute key's slot in a Marantz record
}

TEST(CcfWriterTest, CustomModelHasTenByteIconHeadsAndShowsArgb) {
  Configuration c = small();
  c.header.screenSize = 240u << 16 | 320u;
  c.header.transparentColour = 7;
  c.icons.push_back(Icon{1, 1, IconEncoding::kArgb32, false, 0, 3, {0xFF, 1, 2, 3}});
  // Used by "TV", as an icon that nothing refers to would not be written.
  c.devices[1].iconUnselected = 0;
  CcfImage image;
  ASSERT_TRUE(write(c, 0x01020301u, image));
  const std::vector<std::uint8_t>& b = image.bytes;
  EXPECT_EQ(n1(b, 0x18), 7u);
  EXPECT_EQ(n4(b, 0x1C), 240u << 16 | 320u);
  // Icons come first after the 80-byte header. The size takes four bytes here: 10 for the head and
  // 4 for the single pixel make 14. Width, height, type and the pixel's bytes follow.
  EXPECT_EQ(slice(b, 0x50, 14),
            (std::vector<std::uint8_t>{0, 0, 0, 14, 0, 1, 0, 1, 0x07, 0x81, 0xFF, 1, 2, 3}));
  const std::size_t tv = n4(b, 0x34);
  EXPECT_EQ(n4(b, tv + 8), 0x50u);
  EXPECT_EQ(b.size(), tv + 98 + 1 + 2);  // a pad byte before the CRC
  EXPECT_EQ(crc16Xmodem(b), 0);
}

TEST(CcfWriterTest, LeavesOutWhatTheFileCannotHoldWithAWarning) {
  Configuration c = small();
  Action unknown = makeAction(ActionType::kUnknown);
  unknown.rawType = 12;
  Action special = makeAction(ActionType::kJump);
  special.special = SpecialJump::kBack;
  Action farLeft = makeAction(ActionType::kKeyAlias);
  farLeft.device = 1;
  farLeft.value = 7;  // Far Left on a colour device
  // The source is a colour model and the target a gray one. Key code 7 therefore means Far Left,
  // which the target's record does not have.
  c.header.capability = kTsu6000;
  // No device holds this panel, so it is not written and the jump to it has no target.
  c.panels.push_back(Panel{"Nowhere", false, {}});
  // Only the third action, the special jump, can be kept.
  c.buttons[0].actions = ActionList{unknown, jumpAction(1, 2), special, farLeft};
  c.buttons[0].textOptions.bits = 0x02;
  c.header.channelId = 3;
  CcfImage image;
  ConsoleCapture console;
  ASSERT_TRUE(write(c, kTsu2000, image));
  // The messages number the actions as they stand in the source list, so the key alias is action 4
  // although two before it were dropped. The order of the messages is part of the check.
  EXPECT_EQ(console.text(),
            "WARNING: the header: a gray model has no channel id; 3 is left out\n"
            "WARNING: device \"TV\", panel \"Main\", button \"On\": action 1 of the actions is of "
            "type 12, which no remote knows; it is left out\n"
            "WARNING: device \"TV\", panel \"Main\", button \"On\": action 2 of the actions goes "
            "to a panel that is not written; it is left out\n"
            "WARNING: device \"TV\", panel \"Main\", button \"On\": action 4 of the actions runs "
            "the FarLeft key, which a gray device does not have; it is left out\n"
            "WARNING: device \"TV\", panel \"Main\", button \"On\": a gray model has no text "
            "options; 0x02 is left out\n");
  const std::vector<std::uint8_t>& b = image.bytes;
  const std::size_t list = n4(b, n4(b, n4(b, n4(b, 0x34) + 60) + 14) + 4);
  // The counts are those of the kept actions: one. A special jump has no device in its first
  // operand and a marker value in its second.
  EXPECT_EQ(slice(b, list, 11),
            (std::vector<std::uint8_t>{1, 1, 3, 0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC}));
}

TEST(CcfWriterTest, TimersOfTheChainAndOfActionsAreWritten) {
  Configuration c = small();
  Timer chained;
  chained.startDays = 0x1F;
  chained.startMinutes = 450;
  chained.startAction = irAction(0);
  chained.endAction = jumpAction(1, 5);  // no such panel: a no-action in its place
  Timer reached;
  reached.startMinutes = 720;
  // Stored the other way round from the order of writing, so the test shows that the chained timer
  // comes first even though its index is 1.
  c.timers = {reached, chained};
  c.timerChain = {1};
  Action timer = makeAction(ActionType::kTimer);
  timer.timer = 0;
  c.buttons[0].actions->push_back(timer);
  CcfImage image;
  ConsoleCapture console;
  ASSERT_TRUE(write(c, kTs1000, image));
  // Messages count timers from 1, so index 1 is "timer 2".
  EXPECT_EQ(
      console.text(),
      "WARNING: timer 2: the end action goes to a panel that is not written; it is left out\n");
  const std::vector<std::uint8_t>& b = image.bytes;
  const std::size_t first = n4(b, 0x3C);
  EXPECT_EQ(n4(b, first), 0u);  // the chain has one timer; the other is reached by the action
  // Start days, a zero byte, then the minutes since midnight: 450, or 7:30, is 0x01C2. The end
  // days and minutes follow, both zero.
  EXPECT_EQ(slice(b, first + 4, 8), (std::vector<std::uint8_t>{0x1F, 0, 0x01, 0xC2, 0, 0, 0, 0}));
  // The start action, of type 1 for an IR code; it takes nine bytes, so the end action begins at
  // 21.
  EXPECT_EQ(n1(b, first + 12), 1u);
  EXPECT_EQ(slice(b, first + 21, 9), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 5}));
  const std::size_t list = n4(b, n4(b, n4(b, n4(b, 0x34) + 60) + 14) + 4);
  // The button's second action names the other timer in its second operand.
  const std::size_t second = n4(b, list + 11 + 5);
  // The timers follow each other directly, and a record takes 12 bytes and two actions of 9, or
  // 30.
  EXPECT_EQ(second, first + 30);
  EXPECT_EQ(n2(b, second + 6), 720u);
  EXPECT_EQ(crc16Xmodem(b), 0);
}

// Fields editors do not check are written whatever they hold, and read back the same.
TEST(CcfWriterTest, KeepsTheFieldsEditorsDoNotCheck) {
  Configuration c = small();
  c.header.capability = kTsu6000;
  c.header.month = 13;
  c.header.day = 32;
  c.header.hour = 24;
  c.header.minute = 60;
  c.header.second = 255;
  Action beep = makeAction(ActionType::kBeep);
  beep.value = 0xFF'FFFF'FFu;  // 2550 ms, 65535 Hz, duty 255 %
  c.buttons[0].actions = ActionList{beep};
  c.timers.resize(1);
  c.timers[0].startMinutes = 1440;
  c.timers[0].endMinutes = 65535;
  c.timerChain = {0};
  c.devices[1].rfExtender = 255;
  CcfImage image;
  ASSERT_TRUE(write(c, kTsu6000, image));
  ConsoleCapture console;
  const std::optional<Configuration> read = readCcf(image.bytes, "kept.ccf");
  // Any message the reader printed is added to the failure, as a bare empty result would not tell
  // why.
  ASSERT_TRUE(read) << console.text();
  EXPECT_EQ(read->header.second, 255);
  EXPECT_EQ(read->devices.at(1).rfExtender, 255);
  // Names the first mismatch if the comparison fails; the whole configuration is compared, not
  // only the fields set above.
  std::string difference;
  EXPECT_TRUE(configurationsEqual(c, *read, &difference)) << difference;
}

TEST(CcfWriterTest, StopsAtWhatDoesNotFitItsField) {
  // One change to small() and the exact error it must bring. The changes are lambdas without
  // captures, which is what lets them be plain function pointers in the table.
  struct Case {
    const char* name;
    std::uint32_t capability;
    void (*change)(Configuration&);
    const char* error;
  };
  // The sizes lie just past their limits where that is possible: 256 for texts, children and
  // actions, and an IR code of 65,524 data bytes, which with 6 bytes of head and 6 of prefix makes
  // 65,536. Elements are numbered from 1 in the messages, so index 9 is reported as button 10 and
  // icon 0 as icon 1.
  const Case cases[] = {
      {"long label", kTs1000, [](Configuration& c) { c.buttons[0].idTag = std::string(256, 'x'); },
       "device \"TV\", panel \"Main\", button \"On\": the id tag is 256 bytes long; a CCF text "
       "holds at most 255"},
      {"children", kTs1000,
       [](Configuration& c) { c.panels[1].children.resize(256, c.panels[1].children[0]); },
       "device \"TV\", panel \"Main\": the panel has 256 children; at most 255 fit"},
      {"actions", kTs1000,
       [](Configuration& c) { c.buttons[0].actions->resize(256, delayAction(1)); },
       "device \"TV\", panel \"Main\", button \"On\": it has 256 actions; at most 255 fit in a "
       "list"},
      {"gray level", kTs1000, [](Configuration& c) { c.buttons[0].colours[2].background = 4; },
       "device \"TV\", panel \"Main\", button \"On\": the active unselected colours are 3 on 4; "
       "gray levels are 0-3"},
      {"ir size", kTsu2000, [](Configuration& c) { c.irCodes[0].data.resize(65535 - 12 + 1); },
       "device \"TV\", panel \"Main\", button \"On\": action 1 of the actions: its IR code takes "
       "65536 bytes; an IR code holds at most 65535"},
      {"icon size", kTs1000,
       [](Configuration& c) {
         // 512 x 512 pixels without runs: plain, 128 x 512 bytes.
         Icon icon{512, 512, IconEncoding::kGray4, false, 0, 3, {}};
         // Four grays take two bits per pixel, so a row is 128 bytes and the picture 65,536; with
         // the 8-byte head that gives the 65,544 in the message.
         for (std::size_t i = 0; i < 512u * 512u; ++i) icon.pixels.push_back(i % 3 == 0 ? 1 : 2);
         c.icons.push_back(icon);
         c.frames.push_back(Frame{});
         c.frames[0].icon = 0;
         // An icon is checked only when something written uses it, hence the frame on the home
         // panel.
         c.panels[0].children.push_back(Child{0, 0, Child::Kind::kFrame, 0});
       },
       "device \"HOME\", panel \"Home\", frame 1 (no name): its background icon (icon 1, "
       "512x512) takes 65544 bytes; an icon holds at most 65535"},
      {"gray icon on colour", kTsu6000,
       [](Configuration& c) {
         c.icons.push_back(Icon{1, 1, IconEncoding::kTwoLevel, false, 0, 3, {3}});
         c.devices[1].iconSelected = 0;
       },
       "device \"TV\": its selected icon (icon 1, 1x1) is a two-level picture, which a colour "
       "model cannot show; convert it to the colour palette first"},
      {"colour icon on gray", kTs1000,
       [](Configuration& c) {
         c.icons.push_back(Icon{1, 1, IconEncoding::kColour256, false, 0, 3, {7}});
         c.buttons[0].icons[1] = 0;
       },
       "device \"TV\", panel \"Main\", button \"On\": its inactive selected icon (icon 1, 1x1) is "
       "a 256-colour picture, which a gray model cannot show; convert it to 4 grays first"},
      {"32 bits on colour", kTsu6000,
       [](Configuration& c) {
         c.icons.push_back(Icon{1, 1, IconEncoding::kArgb32, false, 0, 3, {0, 1, 2, 3}});
         c.buttons[0].icons[0] = 0;
       },
       "device \"TV\", panel \"Main\", button \"On\": its inactive unselected icon (icon 1, 1x1) "
       "is a 32-bit picture, which only the custom model shows; convert it to the colour palette "
       "first"},
      {"pixel count", kTs1000,
       [](Configuration& c) {
         c.icons.push_back(Icon{2, 2, IconEncoding::kGray4, false, 0, 3, {0, 1, 2}});
         c.buttons[0].icons[0] = 0;
       },
       "device \"TV\", panel \"Main\", button \"On\": its inactive unselected icon (icon 1, 2x2) "
       "has 3 bytes of pixels where its size needs 4"},
      {"frame in itself", kTs1000,
       [](Configuration& c) {
         c.frames.push_back(Frame{});
         c.frames[0].name = "Loop";
         c.frames[0].children.push_back(Child{0, 0, Child::Kind::kFrame, 0});
         // The frame has to be reachable from a panel, or the walk would never meet the loop.
         c.panels[1].children.push_back(Child{0, 0, Child::Kind::kFrame, 0});
       },
       "device \"TV\", panel \"Main\", frame \"Loop\": the frame holds itself"},
      {"device twice", kTs1000, [](Configuration& c) { c.macros = {1}; },
       "device \"TV\": the device stands twice in the lists, and its record has one next "
       "pointer"},
      {"panel twice", kTs1000, [](Configuration& c) { c.devices[0].panels.push_back(1); },
       "device \"HOME\", panel \"Main\": the panel stands in two panel chains, and its record "
       "has one next pointer"},
      {"missing button", kTs1000, [](Configuration& c) { c.panels[1].children[0].index = 9; },
       "device \"TV\", panel \"Main\": its child 1 is button 10, which does not exist"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Configuration c = small();
    test.change(c);
    CcfImage image;
    // Marker bytes that a failing write must leave as they are; an empty image could not show
    // this.
    image.bytes = {1, 2, 3};
    ConsoleCapture console;
    EXPECT_FALSE(write(c, test.capability, image));
    // Comparing the whole output also shows that the writer stops at the first error and prints
    // nothing else.
    EXPECT_EQ(console.text(), std::string("ERROR: ") + test.error + "\n");
    EXPECT_EQ(image.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  }
}

TEST(CcfWriterTest, NamesElementsTheCallersWay) {
  Configuration c = small();
  c.buttons[0].idTag = std::string(300, 'i');
  WriterOptions options;
  options.capability = kTs1000;
  options.describe = [](ElementRef element) {
    // Returns "?" for other elements, so an error blamed on anything but the button would show in
    // the text.
    return element.kind == ElementKind::kButton ? std::string("HOME.csf:12") : std::string("?");
  };
  CcfImage image;
  ConsoleCapture console;
  EXPECT_FALSE(writeCcf(c, options, image));
  EXPECT_EQ(console.text(),
            "ERROR: HOME.csf:12: the id tag is 300 bytes long; a CCF text holds at most 255\n");
}

TEST(CcfWriterTest, MemoryReportAddsUpByKindAndDevice) {
  Configuration c = small();
  CcfImage image;
  ASSERT_TRUE(write(c, kTsu2000, image));
  const MemoryReport& m = image.memory;
  // The sum by kind and the sum by owner below must both give the file size, so an object left out
  // of either one, or counted twice, is noticed.
  EXPECT_EQ(m.header + m.icons + m.strings + m.irCodes + m.actionLists + m.buttons + m.frames +
                m.panels + m.devices + m.timers + m.checksum,
            m.fileBytes);
  ASSERT_EQ(m.perDevice.size(), 2u);
  // Unowned are the header, the version text, the pad byte and the checksum: 76 + 2 + 1 + 2 = 81.
  // With 85 for "HOME" and 170 for "TV" that makes 336.
  std::size_t total = m.unowned;
  for (const DeviceMemory& device : m.perDevice) total += device.total();
  EXPECT_EQ(total, m.fileBytes);
  // "TV": its record, panel, button, list, IR code (14 + 6 bytes) and texts "TV", "Main", "On",
  // "TV On".
  EXPECT_EQ(m.perDevice[1].name, std::optional<std::string>("TV"));
  EXPECT_EQ(m.perDevice[1].irCodes, 20u);
  EXPECT_EQ(m.perDevice[1].strings, 3u + 5 + 3 + 6);
  // The device record, the panel with one child, the button and the list of one action.
  EXPECT_EQ(m.perDevice[1].records, 65u + 19 + 38 + 11);
  EXPECT_EQ(m.modelName, "RAV2000");
  EXPECT_EQ(m.modelBytes, 444u * 1024);
  EXPECT_TRUE(m.fits());
  // "Header and checksum" joins 76 bytes of header with 3 of padding and CRC. "TV" is printed
  // before "HOME", although perDevice holds them in list order.
  EXPECT_EQ(formatMemoryReport(m, "HOME.ccf"),
            "HOME.ccf: 336 bytes, 0.1% of the 454,656 bytes of a RAV2000: it fits\n"
            "  by kind: devices 130, header and checksum 79, buttons 38, texts 29, panels 29, IR "
            "codes 20, action lists 11\n"
            "  device \"TV\": 170 bytes (records 133, IR codes 20, texts 17)\n"
            "  device \"HOME\": 85 bytes (records 75, texts 10)\n");
  // A second run from the same input has to give the same bytes; the order of a hash map, for one,
  // must not reach the file.
  CcfImage again;
  ASSERT_TRUE(write(c, kTsu2000, again));
  EXPECT_EQ(again.bytes, image.bytes);
}

}  // namespace
}  // namespace carousix::ccf
