/*
 * Pins the frame layout byte by byte and the limits of block 0. The CRC is checked against fixed
 * values first, and the frame tests then use blockCrc and frameBlock to make their own
 * expectations and inputs. Header building and header parsing are tested apart, each against
 * literal bytes, so a mistake common to both would still show.
 */
#include "ymodem/block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carousix::ymodem {
namespace {

// Keeps embedded NULs when given a std::string, but a bare literal ends at its first NUL.
std::vector<unsigned char> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(BlockCrc, MatchesTheXmodemCheckValues) {
  EXPECT_EQ(blockCrc(bytesOf("123456789")), 0x31C3);
  EXPECT_EQ(blockCrc(bytesOf("")), 0x0000);
  EXPECT_EQ(blockCrc(bytesOf("A")), 0x58E5);
}

TEST(FrameBlock, LaysOutStartNumberComplementPaddedDataAndCrcHighFirst) {
  const std::vector<unsigned char> data = bytesOf("abc");
  // Three data bytes after the three of the head end at index 5, so padding runs from 6 to 130 and
  // the CRC sits at 131 and 132.
  const std::vector<unsigned char> frame = frameBlock(0xFE, data, kShortBlock, kFilePadding);
  ASSERT_EQ(frame.size(), kFrameHead + kShortBlock + kFrameTail);
  EXPECT_EQ(frame[0], kSoh);
  EXPECT_EQ(frame[1], 0xFE);
  EXPECT_EQ(frame[2], 0x01);
  EXPECT_EQ(frame[3], 'a');
  EXPECT_EQ(frame[5], 'c');
  EXPECT_EQ(frame[6], kFilePadding);
  EXPECT_EQ(frame[kFrameHead + kShortBlock - 1], kFilePadding);
  // The expected CRC is taken over all 128 data bytes, padding included, and not over the head.
  const std::vector<unsigned char> padded(frame.begin() + kFrameHead,
                                          frame.begin() + kFrameHead + kShortBlock);
  const unsigned crc = blockCrc(padded);
  EXPECT_EQ(frame[kFrameHead + kShortBlock], crc >> 8U);
  EXPECT_EQ(frame[kFrameHead + kShortBlock + 1], crc & 0xFFU);
  EXPECT_EQ(frameBlock(7, data, kLongBlock, 0).size(), kFrameHead + kLongBlock + kFrameTail);
  EXPECT_EQ(frameBlock(7, data, kLongBlock, 0)[0], kStx);
}

TEST(FrameBodyIsWhole, RefusesAnyChangedByte) {
  const std::vector<unsigned char> frame = frameBlock(3, bytesOf("data"), kShortBlock, 0);
  // The start byte is left out because frameBodyIsWhole expects the body from the number on: 2 +
  // 128 + 2 = 132 bytes.
  const std::vector<unsigned char> body(frame.begin() + 1, frame.end());
  EXPECT_TRUE(frameBodyIsWhole(body));
  // In turn the number, its complement, the first data byte, a padding byte and the two CRC bytes.
  for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{100},
                               body.size() - 2, body.size() - 1}) {
    std::vector<unsigned char> broken = body;
    // Flipping a single bit always changes the byte, and a CRC catches every single-bit error.
    broken[at] ^= 0x20;
    EXPECT_FALSE(frameBodyIsWhole(broken)) << "byte " << at;
  }
}

TEST(HeaderFrame, HoldsNameNulAndDecimalSizeInTheSmallestBlock) {
  const auto frame = headerFrame("pronto.ccf", 162'345);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->size(), kFrameHead + kShortBlock + kFrameTail);
  // The length 18 is given because the text holds NULs. The literal is split after the first NUL
  // since \0 followed by 162345 would be read as the octal escape \016 and then 2345.
  const std::string expected(
      "pronto.ccf\0"
      "162345\0",
      18);
  EXPECT_EQ(std::string(frame->begin() + kFrameHead, frame->begin() + kFrameHead + 18), expected);
  EXPECT_EQ((*frame)[1], 0);
  EXPECT_EQ((*frame)[2], 0xFF);
  // A name too long for 128 bytes takes a long block; one too long for that is refused.
  EXPECT_EQ(headerFrame(std::string(200, 'n'), 1)->size(), kFrameHead + kLongBlock + kFrameTail);
  // Name, NUL, one digit and the NUL after it: 1024 bytes fit, 1025 do not.
  EXPECT_TRUE(headerFrame(std::string(1021, 'n'), 1));
  EXPECT_FALSE(headerFrame(std::string(1022, 'n'), 1));
  // The explicit length 3 keeps the inner NUL, which would end the name early for a receiver.
  EXPECT_FALSE(headerFrame(std::string("a\0b", 3), 1));
}

TEST(ParseHeader, ReadsNameAndSizeOrRefuses) {
  struct Case {
    std::string data;
    // When false, name and size below are not compared.
    bool accepted;
    std::string name;
    std::uint64_t size;
  };
  // The accepted cases cover a zero size, further fields after a space and the empty name that
  // ends a batch. The refused ones have no digits, a stray letter, no terminator after the size,
  // no NUL after the name, or 20 digits; 19 nines are the largest size accepted.
  const std::vector<Case> cases{
      {std::string("a.ccf\0"
                   "17\0",
                   9),
       true, "a.ccf", 17},
      {std::string("a.ccf\0"
                   "0\0",
                   8),
       true, "a.ccf", 0},
      {std::string("a.ccf\0"
                   "1024 14570233431 100644 0\0",
                   32),
       true, "a.ccf", 1024},
      {std::string("\0\0\0", 3), true, "", 0},
      {std::string("a.ccf\0\0", 7), false, "", 0},
      {std::string("a.ccf\0"
                   "12x\0",
                   10),
       false, "", 0},
      {std::string("a.ccf\0"
                   "12",
                   8),
       false, "", 0},
      {std::string("a.ccf"), false, "", 0},
      {std::string("a\0"
                   "99999999999999999999\0",
                   23),
       false, "", 0},
      {std::string("a\0"
                   "9999999999999999999\0",
                   22),
       true, "a", 9'999'999'999'999'999'999U},
  };
  for (const Case& c : cases) {
    const std::optional<Header> header = parseHeader(bytesOf(c.data));
    // A mismatch here ends the whole test, so later cases are not tried.
    ASSERT_EQ(header.has_value(), c.accepted) << c.data;
    if (!header) continue;
    EXPECT_EQ(header->name, c.name);
    EXPECT_EQ(header->size, c.size);
  }
}

}  // namespace
}  // namespace carousix::ymodem
