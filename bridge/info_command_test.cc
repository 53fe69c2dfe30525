/*
 * Builds gray CCF files of a chosen length in memory, runs the info command on them and looks for
 * exact lines in the report. The files hold nothing but a header, zero bytes and a CRC, so their
 * length alone decides what the memory table says of each model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/ccf_tool.h"
#include "ccf/crc16.h"
#include "tests/support/test_support.h"

namespace carousix::bridge {
namespace {

// A TS1000 file of `length` bytes: a bare gray header, then unused zero bytes and the CRC.
std::string paddedFile(std::size_t length) {
  std::vector<std::uint8_t> bytes(length, 0);
  const std::vector<std::uint8_t> head{0x40, 0xA5, 0x5A, 0x40, 0x5F, 0x43, 0x43, 0x46};
  std::copy(head.begin(), head.end(), bytes.begin() + 8);
  // Writes the highest byte first: 0x00020001 is stored as 00 02 00 01.
  auto put4 = [&bytes](std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
      bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
  };
  // The CRC takes the last two bytes, and its position is also stored in two header fields.
  const auto crcPos = static_cast<std::uint32_t>(length - 2);
  put4(0x10, crcPos);
  put4(0x20, 0x43434600u);
  put4(0x24, 0x00020001u);
  put4(0x28, crcPos);
  put4(0x2C, 64);
  // Computed after the last put4, since it covers every byte before its own position.
  const std::uint16_t crc = ccf::crc16Xmodem(std::span(bytes).first(crcPos));
  bytes[crcPos] = static_cast<std::uint8_t>(crc >> 8);
  bytes[crcPos + 1] = static_cast<std::uint8_t>(crc);
  return std::string(bytes.begin(), bytes.end());
}

std::string infoOf(const testing::TempDir& dir, std::size_t length) {
  const std::string path = dir.write("file.ccf", paddedFile(length)).string();
  testing::ConsoleCapture console;
  const char* argv[] = {"carousix-ccf", "info", path.c_str()};
  // EXPECT, not ASSERT, because a function that returns a value cannot use ASSERT.
  EXPECT_EQ(runCarousixCcf(3, argv), io::kExitSuccess) << console.text();
  return console.text();
}

TEST(InfoCommandTest, TheMemoryVerdictFollowsEachModelsSize) {
  const testing::TempDir dir;
  // Above the 380 KB models, below the others; unused bytes between header and CRC are counted.
  const std::string over = infoOf(dir, 400 * 1024);
  // Of the 409600 bytes, 2 are the CRC and 76 the header, which leaves 409522.
  EXPECT_NE(over.find("  unused                      409522\n"), std::string::npos) << over;
  EXPECT_NE(over.find("Memory (409600 bytes used, made for TS1000, RU890, RU940):\n"),
            std::string::npos);
  EXPECT_NE(over.find("  RC5000       380 KB  105.3 %  does not fit (another kind)\n"),
            std::string::npos);
  EXPECT_NE(over.find("  TS1000       380 KB  105.3 %  does not fit\n"), std::string::npos);
  EXPECT_NE(over.find("  RU940       1404 KB   28.5 %  fits\n"), std::string::npos);
  EXPECT_NE(over.find("  RAV2000      444 KB   90.1 %  fits (another kind)\n"), std::string::npos);
  // A file of exactly the memory fits.
  const std::string exact = infoOf(dir, 380 * 1024);
  EXPECT_NE(exact.find("  TS1000       380 KB  100.0 %  fits\n"), std::string::npos) << exact;
  // No listed model has less than 380 KB, so this size fits them all.
  EXPECT_EQ(exact.find("does not fit"), std::string::npos);
}

}  // namespace
}  // namespace carousix::bridge
