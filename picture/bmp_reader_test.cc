// The depths the default-picture tool does not write: 1-bit and 24-bit files, with their row
// padding, and the palette indices an indexed file keeps.
#include "picture/bmp_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace carousix::picture {
namespace {

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFFu);
}

// A bottom-up BMP of `rows` (given top first, each already padded) with `palette` (0xRRGGBB).
std::string bmpFile(std::uint32_t width, std::uint32_t height, unsigned bits,
                    const std::vector<std::uint32_t>& palette,
                    const std::vector<std::string>& rows) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(bytes, 14, 40);
  put32(bytes, 18, width);
  put32(bytes, 22, height);
  bytes[26] = 1;
  bytes[28] = static_cast<char>(bits);
  put32(bytes, 46, static_cast<std::uint32_t>(palette.size()));
  for (const std::uint32_t colour : palette) {
    bytes += static_cast<char>(colour & 0xFF);
    bytes += static_cast<char>(colour >> 8 & 0xFF);
    bytes += static_cast<char>(colour >> 16 & 0xFF);
    bytes += '\0';
  }
  put32(bytes, 10, static_cast<std::uint32_t>(bytes.size()));
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) bytes += *row;
  put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

TEST(BmpReader, ReadsOneBitRowsAcrossTheirBytes) {
  using namespace std::string_literals;
  // 10 wide: the tenth pixel is the top bit of the second byte's upper half.
  const std::string bytes =
      bmpFile(10, 2, 1, {0x000000, 0xFFFFFF}, {"\xA0\x40\0\0"s, "\x01\x80\0\0"s});
  const char* why = "";
  const std::optional<DecodedBmp> decoded = readBmp(bytes, why);
  ASSERT_TRUE(decoded) << why;
  const std::vector<std::uint8_t> expected{1, 0, 1, 0, 0, 0, 0, 0, 0, 1,  //
                                           0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
  EXPECT_EQ(decoded->indices, expected);
  EXPECT_EQ(decoded->pixels[0], 0xFFFFFFu);
  EXPECT_EQ(decoded->pixels[1], 0x000000u);
  EXPECT_EQ(decoded->palette.size(), 2u);
}

TEST(BmpReader, ReadsTwentyFourBitPixelsAsRgb) {
  using namespace std::string_literals;
  // 2 wide: 6 bytes of blue, green, red, then 2 bytes of padding.
  const std::string bytes = bmpFile(2, 1, 24, {}, {"\x30\x20\x10\xFF\xFF\xFF\0\0"s});
  const char* why = "";
  const std::optional<DecodedBmp> decoded = readBmp(bytes, why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(decoded->pixels, (std::vector<std::uint32_t>{0x102030, 0xFFFFFF}));
  EXPECT_TRUE(decoded->indices.empty());
  // One padding byte short.
  std::string cut = bytes.substr(0, bytes.size() - 1);
  put32(cut, 2, static_cast<std::uint32_t>(cut.size()));
  EXPECT_FALSE(readBmp(cut, why));
  EXPECT_STREQ(why, "pixel rows cut short");
}

TEST(BmpReader, ReadsAPictureOfNoPixels) {
  // The remote's icons may be 0 wide; their pictures hold rows of no bytes.
  const std::string bytes = bmpFile(0, 2, 4, {0x000000, 0xFFFFFF}, {"", ""});
  const char* why = "";
  const std::optional<DecodedBmp> decoded = readBmp(bytes, why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(decoded->width, 0u);
  EXPECT_EQ(decoded->height, 2u);
  EXPECT_TRUE(decoded->pixels.empty());
}

// The headers alone, read from the first bytes of a file of a given size: the rows must lie in
// the file, however large the picture.
TEST(BmpReader, HeadersAreCheckedAgainstTheFileSizeAlone) {
  std::string head = bmpFile(30000, 30000, 1, {0x000000, 0xFFFFFF}, {});
  const std::uint64_t rows = std::uint64_t{3752} * 30000;  // 30000 bits padded to 3752 bytes
  const std::uint64_t whole = head.size() + rows;
  put32(head, 2, static_cast<std::uint32_t>(whole));
  const char* why = "";
  const std::optional<BmpHeader> header =
      readBmpHeader(head.substr(0, kBmpHeadersSize), whole, why);
  ASSERT_TRUE(header) << why;
  EXPECT_EQ(header->width, 30000u);
  EXPECT_EQ(header->stride, 3752u);
  EXPECT_EQ(header->rowBytes(), rows);
  EXPECT_EQ(header->colours, 2u);
  EXPECT_EQ(header->pixelOffset, 62u);

  // A row short: the size field and the file agree, but the rows do not fit.
  put32(head, 2, static_cast<std::uint32_t>(whole - 1));
  EXPECT_FALSE(readBmpHeader(head, whole - 1, why));
  EXPECT_STREQ(why, "pixel rows cut short");
  EXPECT_FALSE(readBmpHeader(head.substr(0, 20), 20, why));
  EXPECT_STREQ(why, "shorter than its headers");
}

}  // namespace
}  // namespace carousix::picture
