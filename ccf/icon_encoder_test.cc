#include "ccf/icon_encoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace carousix::ccf {
namespace {

Icon grayIcon(std::uint16_t width, std::uint16_t height, std::vector<std::uint8_t> pixels) {
  return Icon{width, height, IconEncoding::kGray4, false, 0, 3, std::move(pixels)};
}

std::vector<std::uint8_t> repeated(std::size_t count, std::uint8_t level) {
  return std::vector<std::uint8_t>(count, level);
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(IconEncoderTest, PlainGrayRowsAreAnEvenNumberOfBytes) {
  // 5 x 2: a row of 2 bits a pixel needs 2 bytes, already even; 9 x 1 needs 3, padded to 4.
  const Icon small = grayIcon(5, 2, {3, 2, 1, 0, 3, 0, 0, 0, 0, 1});
  EXPECT_EQ(encodeGray4Plain(small), (std::vector<std::uint8_t>{0xE4, 0xC0, 0x00, 0x40}));
  const Icon wide = grayIcon(9, 1, {3, 3, 3, 3, 0, 0, 0, 0, 2});
  EXPECT_EQ(encodeGray4Plain(wide), (std::vector<std::uint8_t>{0xFF, 0x00, 0x80, 0x00}));
}

TEST(IconEncoderTest, CompressedGrayIsRunsAndLiteralsAcrossRows) {
  // Two white pixels, 25 black ones crossing into row 2, then 4 dark gray: a literal (3, 3, 0),
  // a run of 25 black and a run of 4 dark gray, padded to even length.
  const Icon icon = grayIcon(16, 2, joined({repeated(2, 3), repeated(26, 0), repeated(4, 1)}));
  EXPECT_EQ(encodeGray4Compressed(icon), (std::vector<std::uint8_t>{0x3C, 0xD4, 0x81, 0x00}));
  const EncodedIcon encoded = encodeIcon(icon);
  EXPECT_EQ(encoded.type, kIconGray4Compressed);
  EXPECT_EQ(encoded.data.size(), 4u);  // plain takes 8
  // Runs stop at 32 pixels.
  EXPECT_EQ(encodeGray4Compressed(grayIcon(40, 1, repeated(40, 2))),
            (std::vector<std::uint8_t>{0xF2, 0x92}));
}

TEST(IconEncoderTest, PlainWhenCompressionWouldEndInALiteralOrNotBeSmaller) {
  // Ends in a literal (the last 4 pixels are not one level): plain, although shorter compressed.
  const Icon literalEnd = grayIcon(40, 1, joined({repeated(37, 0), {1, 2, 3}}));
  EXPECT_EQ(encodeGray4Compressed(literalEnd), std::nullopt);
  EXPECT_EQ(encodeIcon(literalEnd).type, kIconGray4);
  // 8 x 2 compresses to 4 bytes, as many as plain: plain.
  const Icon same = grayIcon(8, 2, joined({repeated(2, 3), repeated(10, 0), repeated(4, 1)}));
  EXPECT_EQ(encodeIcon(same).type, kIconGray4);
  EXPECT_EQ(encodeIcon(same).data, encodeGray4Plain(same));
  // A two-level icon is stored as 4 grays of the same levels.
  Icon twoLevel = grayIcon(4, 1, {0, 3, 3, 0});
  twoLevel.encoding = IconEncoding::kTwoLevel;
  EXPECT_EQ(encodeIcon(twoLevel).type, kIconGray4);
  EXPECT_EQ(encodeIcon(twoLevel).data, (std::vector<std::uint8_t>{0x3C, 0x00}));
}

TEST(IconEncoderTest, ColourIsPaddedToSixteenBytes) {
  Icon colour{3, 2, IconEncoding::kColour256, false, 0, 3, {1, 2, 3, 4, 5, 6}};
  const EncodedIcon encoded = encodeIcon(colour);
  EXPECT_EQ(encoded.type, kIconColour256);
  EXPECT_EQ(encoded.data,
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Icon argb{1, 1, IconEncoding::kArgb32, false, 0, 3, {0xFF, 1, 2, 3}};
  EXPECT_EQ(encodeIcon(argb).type, kIconArgb32);
  EXPECT_EQ(encodeIcon(argb).data, argb.pixels);
}

}  // namespace
}  // namespace carousix::ccf
