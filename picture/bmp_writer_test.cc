/*
 * Checks the writer by reading its files back with small little-endian readers that share no code
 * with it, and checks chosen entries of the remote's palette. The indexed test goes through
 * indexAt, which finds a pixel from the file's own header fields; the 32-bit test compares the raw
 * bytes instead.
 */
#include "picture/bmp_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/remote_palette.h"

namespace carousix::picture {
namespace {

// Starts at the highest byte and shifts down to the lowest. The cast to an unsigned byte matters
// where char is signed: 0xFF would otherwise spread ones over the whole value.
std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i > 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i - 1]);
  return value;
}

std::uint16_t read16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// The pixel index at (x, y from the top) of an indexed BMP the writer made.
unsigned indexAt(const std::string& bmp, std::uint32_t x, std::uint32_t y) {
  const std::uint32_t width = read32(bmp, 18);
  const std::uint32_t height = read32(bmp, 22);
  const unsigned bits = read16(bmp, 28);
  const std::uint32_t stride = (width * bits + 31) / 32 * 4;
  // Rows lie bottom-up, so the top row, y = 0, is the last one stored.
  const std::size_t row = read32(bmp, 10) + std::size_t{height - 1 - y} * stride;
  const auto byte = static_cast<std::uint8_t>(bmp[row + x * bits / 8]);
  // At 1 bit, x = 10 lies in the row's second byte, and 8 - 1 - 2 = 5 brings its bit to the
  // bottom.
  const unsigned shift = 8 - bits - (x * bits) % 8;
  return (byte >> shift) & ((1U << bits) - 1);
}

TEST(BmpWriter, IndexedPicturesKeepEveryIndexInEveryDepth) {
  struct Case {
    unsigned bits;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t paletteSize;
  };
  // Each width leaves a row that needs padding: 2 bytes of 13 pixels to 4, 3 bytes of 5 pixels to
  // 4, and 7 bytes to 8.
  for (const Case& c : {Case{1, 13, 3, 2}, Case{4, 5, 4, 4}, Case{8, 7, 2, 256}}) {
    SCOPED_TRACE(c.bits);
    std::vector<BmpColour> palette(c.paletteSize);
    for (std::size_t i = 0; i < palette.size(); ++i) {
      palette[i] = {static_cast<std::uint8_t>(i), 1, 2};
    }
    std::vector<std::uint8_t> pixels(std::size_t{c.width} * c.height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // Stays within the palette, so the writer's mask changes nothing, and varies between
      // neighbours: 3, 2, 1, 0, ... for 4 entries.
      pixels[i] = static_cast<std::uint8_t>((i * 7 + 3) % c.paletteSize);
    }
    const std::string bmp = encodeIndexedBmp(c.width, c.height, c.bits, palette, pixels);
    const std::uint32_t stride = (c.width * c.bits + 31) / 32 * 4;
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(read32(bmp, 2), bmp.size());
    EXPECT_EQ(read32(bmp, 10), 54 + 4 * c.paletteSize);
    EXPECT_EQ(bmp.size(), 54 + 4 * c.paletteSize + stride * c.height);
    EXPECT_EQ(read16(bmp, 28), c.bits);
    EXPECT_EQ(read32(bmp, 46), c.paletteSize);
    // Red is the third byte of an entry, and only red differs between entries, so this shows both
    // the byte order and that the last entry is in place.
    EXPECT_EQ(static_cast<std::uint8_t>(bmp[54 + 4 * (c.paletteSize - 1) + 2]),
              static_cast<std::uint8_t>(c.paletteSize - 1));  // red of the last entry
    for (std::uint32_t y = 0; y < c.height; ++y) {
      for (std::uint32_t x = 0; x < c.width; ++x) {
        ASSERT_EQ(indexAt(bmp, x, y), pixels[std::size_t{y} * c.width + x]) << x << "," << y;
      }
    }
  }
}

TEST(BmpWriter, ArgbPicturesAreBottomUpBlueGreenRedAlpha) {
  // 2 x 2: top row (A,R,G,B) = (1,2,3,4), (5,6,7,8); bottom row (9,10,11,12), (13,14,15,16).
  const std::vector<std::uint8_t> argb{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::string bmp = encodeArgbBmp(2, 2, argb);
  ASSERT_EQ(bmp.size(), 54U + 16U);
  EXPECT_EQ(read16(bmp, 28), 32);
  EXPECT_EQ(read32(bmp, 10), 54U);
  // The bottom row comes first, and each pixel is reversed: 9, 10, 11, 12 becomes 12, 11, 10, 9.
  EXPECT_EQ(bmp.substr(54), std::string("\x0c\x0b\x0a\x09\x10\x0f\x0e\x0d\x04\x03\x02\x01"
                                        "\x08\x07\x06\x05",
                                        16));
}

// Probes the edges of each part. In the cube the index is red + 6 * green + 36 * blue in steps of
// 51, so 1, 6 and 36 each raise one colour alone; 216 and 239 are the ends of the table.
TEST(RemotePalette, HasTheCubeTheTableAndTheGrayRamp) {
  const auto palette = remotePalette();
  auto rgb = [&](std::size_t i) {
    return std::vector<int>{palette[i].red, palette[i].green, palette[i].blue};
  };
  EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(rgb(1), (std::vector<int>{51, 0, 0}));
  EXPECT_EQ(rgb(6), (std::vector<int>{0, 51, 0}));
  EXPECT_EQ(rgb(36), (std::vector<int>{0, 0, 51}));
  EXPECT_EQ(rgb(215), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(rgb(216), (std::vector<int>{192, 208, 240}));
  EXPECT_EQ(rgb(221), (std::vector<int>{64, 80, 224}));
  EXPECT_EQ(rgb(239), (std::vector<int>{128, 96, 128}));
  EXPECT_EQ(rgb(240), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(rgb(241), (std::vector<int>{240, 240, 240}));
  EXPECT_EQ(rgb(255), (std::vector<int>{16, 16, 16}));
}

}  // namespace
}  // namespace carousix::picture
