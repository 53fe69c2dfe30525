/*
 * Checks the log text ByteLogWriter makes of control bytes, quoted text and YMODEM blocks. A
 * writer carries an unfinished block over from one call to the next, so each case starts with a
 * fresh one. The block tests rely on that carrying over: they feed one block in two calls, or cut
 * it short and flush it.
 */
#include "serial/byte_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carousix::serial {
namespace {

std::vector<unsigned char> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A 128-byte block as a sender makes it, its CRC right or one off.
std::vector<unsigned char> block(unsigned char number, bool goodCrc) {
  std::vector<unsigned char> bytes{0x01, number, static_cast<unsigned char>(0xFF - number)};
  // Keeps the three header bytes and fills the data with 'x', 131 bytes in all; the two CRC bytes
  // below make it 133.
  bytes.resize(3 + 128, 'x');
  // CRC-16/XMODEM of 128 'x' bytes.
  unsigned crc = 0;
  for (int i = 0; i < 128; ++i) {
    crc ^= unsigned{'x'} << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) : (crc << 1);
    crc &= 0xFFFF;
  }
  // Flips only the lowest bit, so header and length stay right and the CRC alone is wrong.
  if (!goodCrc) crc ^= 1;
  bytes.push_back(static_cast<unsigned char>(crc >> 8));
  bytes.push_back(static_cast<unsigned char>(crc & 0xFF));
  return bytes;
}

TEST(ByteLog, NamesControlBytesAndQuotesText) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The row holding \x00 states its length, 6, since a string built from the bare literal would
  // end at the NUL.
  const std::vector<Case> cases{
      {"\x06", "ACK"},
      {"q ccf\r", "\"q ccf\" CR"},
      {"0 1234 20240102 131415\r\n", "\"0 1234 20240102 131415\" CR LF"},
      {"C", "\"C\""},
      {std::string("\x15\x18\x18\x04\x7f\x00", 6), "NAK CAN CAN EOT 0x7F 0x00"},
      {"say \"hi\"\t", "\"say \\\"hi\\\"\" 0x09"},
  };
  for (const Case& each : cases) {
    ByteLogWriter writer;
    EXPECT_EQ(writer.describe(bytesOf(each.bytes)), each.text) << each.text;
  }
}

TEST(ByteLog, SummarisesABlockThatComesInPieces) {
  for (const bool goodCrc : {true, false}) {
    ByteLogWriter writer;
    const std::vector<unsigned char> bytes = block(3, goodCrc);
    const std::span<const unsigned char> all(bytes);
    EXPECT_EQ(writer.describe(all.first(50)), "");
    EXPECT_EQ(writer.describe(all.subspan(50)),
              std::string("block 3, 128 bytes, CRC ") + (goodCrc ? "ok" : "bad"));
    // The writer must have left the block after its last byte, whether the CRC was right or not;
    // otherwise this byte would be collected too.
    EXPECT_EQ(writer.describe(bytesOf("\x06")), "ACK");
  }
}

TEST(ByteLog, ShowsABlockBrokenOffInHex) {
  ByteLogWriter writer;
  const std::vector<unsigned char> bytes = block(1, true);
  EXPECT_EQ(writer.describe(std::span(bytes).first(4)), "");
  // The three header bytes, with 0xFF - 1 = 0xFE as the complement, then the first 'x', 0x78.
  EXPECT_EQ(writer.flush(), "incomplete block (4 bytes): 0x01 0x01 0xFE 0x78");
  EXPECT_EQ(writer.flush(), "");
}

}  // namespace
}  // namespace carousix::serial
