/*
 * Holds the checksum and the model tables to known values. The checksum is compared with one fixed
 * result and then with a plain bitwise version over many lengths and starts. The other tests look
 * up models, layouts and key codes and compare them with literal numbers, so a changed table entry
 * shows up here.
 */
#include "ccf/ccf_models.h"

#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "ccf/crc16.h"

namespace carousix::ccf {
namespace {

TEST(Crc16Test, XmodemCheckValue) {
  constexpr std::string_view kCheck = "123456789";
  const std::vector<std::uint8_t> bytes(kCheck.begin(), kCheck.end());
  EXPECT_EQ(crc16Xmodem(bytes), 0x31C3);
  EXPECT_EQ(crc16Xmodem({}), 0);
}

// The checksum a bit at a time, as the polynomial defines it.
std::uint16_t crcBitByBit(std::span<const std::uint8_t> bytes) {
  unsigned crc = 0;
  for (const std::uint8_t byte : bytes) {
    // The byte enters at the top of the 16-bit register. Bits pushed above bit 15 do no harm
    // during the eight steps, since only 0x8000 is tested and they never move down again; the mask
    // drops them before the next byte.
    crc ^= unsigned{byte} << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000u) ? (crc << 1) ^ 0x1021u : crc << 1;
    crc &= 0xFFFFu;
  }
  return static_cast<std::uint16_t>(crc);
}

TEST(Crc16Test, EveryLengthAndStartMatchesTheBitwiseChecksum) {
  // Blocks of eight and the bytes left after them, from every start: each table and each tail.
  std::vector<std::uint8_t> bytes(64);
  // A fixed seed gives the same bytes on each run, so a failure can be repeated. The byte comes
  // from bits 16 to 23, as the low bits of such a generator repeat quickly.
  unsigned seed = 12345;
  for (std::uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> 16);
  }
  for (std::size_t start = 0; start < 8; ++start) {
    // The length runs from 0, the empty span, to the end of the buffer: 64 for start 0, 57 for
    // start 7.
    for (std::size_t length = 0; start + length <= bytes.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "start " << start << ", length " << length);
      const std::span<const std::uint8_t> part(bytes.data() + start, length);
      ASSERT_EQ(crc16Xmodem(part), crcBitByBit(part));
    }
  }
}

TEST(RemoteModelTest, SharedWordsTakeTheSmallestMemory) {
  ASSERT_NE(modelForCapability(0x00020001u), nullptr);
  EXPECT_EQ(modelForCapability(0x00020001u)->name, "TS1000");
  EXPECT_EQ(modelForCapability(0x00060001u)->name, "RAV2000");
  EXPECT_EQ(modelForCapability(0x00060301u)->name, "RU970");
  EXPECT_EQ(modelForCapability(0x12345678u), nullptr);
  ASSERT_NE(findModel("tsu2000"), nullptr);
  EXPECT_EQ(findModel("tsu2000")->memoryKb, 960u);
  EXPECT_EQ(screenFor(0x00000A01u, 0), (std::pair<std::uint16_t, std::uint16_t>{240, 270}));
  EXPECT_EQ(screenFor(0x12345678u, 0), (std::pair<std::uint16_t, std::uint16_t>{240, 220}));
}

TEST(RemoteModelTest, LayoutsFollowTheCapabilityBits) {
  EXPECT_EQ(deviceLayoutOf(0x00000001u), DeviceLayout::kGray);
  EXPECT_EQ(deviceLayoutOf(0x00060001u), DeviceLayout::kGray);
  EXPECT_EQ(deviceLayoutOf(0x00060301u), DeviceLayout::kColour);
  EXPECT_EQ(deviceLayoutOf(0x00000A01u), DeviceLayout::kMarantz);
  EXPECT_EQ(deviceLayoutOf(0x00000B01u), DeviceLayout::kMarantz);
  EXPECT_EQ(deviceLayoutOf(0x01020301u), DeviceLayout::kCustom);
  EXPECT_TRUE(isUdb(0x00060001u));
  EXPECT_FALSE(isUdb(0x00020001u));
  // The word 0x1 counts as Marantz although its layout above is the gray one; the two functions
  // answer different questions.
  EXPECT_TRUE(isMarantz(0x1u));
}

TEST(RemoteModelTest, KeyCodesPerLayout) {
  EXPECT_EQ(keyCode(DeviceLayout::kGray, HardKey::kMute), 6u);
  EXPECT_EQ(keyCode(DeviceLayout::kGray, HardKey::kFarLeft), std::nullopt);
  EXPECT_EQ(keyCode(DeviceLayout::kColour, HardKey::kFarRight), 8u);
  // Mute is code 2 here and 6 in the gray layout, so a key code means nothing without its layout.
  EXPECT_EQ(keyCode(DeviceLayout::kMarantz, HardKey::kMute), 2u);
  EXPECT_EQ(keyCode(DeviceLayout::kMarantz, HardKey::kUp), 10u);
  EXPECT_EQ(keyCode(DeviceLayout::kMarantz, HardKey::kAhead), 17u);
  EXPECT_EQ(keyCode(DeviceLayout::kCustom, HardKey::kReturn), 9u);
  EXPECT_EQ(recordKeys(DeviceLayout::kMarantz).size(), 14u);
  EXPECT_EQ(hardKeyByName("chan+"), HardKey::kChannelUp);
  EXPECT_EQ(hardKeyName(HardKey::kVolumeDown), "Vol-");
}

}  // namespace
}  // namespace carousix::ccf
