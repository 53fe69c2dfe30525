/*
 * Runs decodeIcon on short hand-built byte strings and compares the pixels and levels that come
 * back, or the exact problem text of a refusal. The type word passed to the decode helper selects
 * which decoding path a case exercises. Successful decodes are mostly asserted with the problem
 * text attached, so an unexpected refusal shows its reason. The two larger tests loop over tables,
 * with a scoped trace naming the row that failed.
 */
#include "ccf/icon_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace carousix::ccf {
namespace {

using Pixels = std::vector<std::uint8_t>;

struct Decoded {
  bool ok = false;
  Icon icon;
  std::string problem;
};

// The vector converts to the span decodeIcon takes and needs to live just for the call, as the
// pixels end up in the icon's own vector.
Decoded decode(std::uint16_t width, std::uint16_t height, std::uint16_t type, const Pixels& data) {
  Decoded result;
  result.ok = decodeIcon(width, height, type, data, result.icon, result.problem);
  return result;
}

// The mask 0x0781 drops bit 15, so 0x8100 and 0x0100 select the same encoding. Two-level is the
// default case: 0x0E00 & 0x0781 is 0x0600, which matches none of the three named values.
TEST(IconDecoderTest, EncodingComesFromTheTypeWord) {
  EXPECT_EQ(iconEncodingOf(0x0100), IconEncoding::kGray4);
  EXPECT_EQ(iconEncodingOf(0x8100), IconEncoding::kGray4);
  EXPECT_EQ(iconEncodingOf(0x0701), IconEncoding::kColour256);
  EXPECT_EQ(iconEncodingOf(0x8701), IconEncoding::kColour256);
  EXPECT_EQ(iconEncodingOf(0x0781), IconEncoding::kArgb32);
  EXPECT_EQ(iconEncodingOf(0x1800), IconEncoding::kTwoLevel);
  EXPECT_EQ(iconEncodingOf(0x0E00), IconEncoding::kTwoLevel);
  EXPECT_EQ(iconEncodingOf(0x0000), IconEncoding::kTwoLevel);
}

TEST(IconDecoderTest, PlainGrayTakesTheRowLengthFromTheData) {
  // 5 x 2, rows of 2 bytes (ceil(5 / 4) rounded up to even), the last slots unused.
  const Decoded d = decode(5, 2, 0x0100, {0x1B, 0xC0, 0xE4, 0x00});
  ASSERT_TRUE(d.ok) << d.problem;
  // The row step is 4 data bytes / 2 rows = 2. 0x1B is 00 01 10 11, giving 0 1 2 3, and the top
  // two bits of 0xC0 give the fifth pixel, 3; row 1 then starts at 0xE4, not in the spare slots of
  // 0xC0.
  EXPECT_EQ(d.icon.pixels, (Pixels{0, 1, 2, 3, 3, 3, 2, 1, 0, 0}));
  EXPECT_FALSE(d.icon.compressed);
}

TEST(IconDecoderTest, CompressedGrayRunsCrossRowsAndTheLastLiteralMayOverhang) {
  // 3 x 3: a run of 5 white crossing into row 1, then literals 1 2 0 and 2 plus two unused slots.
  const Decoded d = decode(3, 3, 0x8100, {0x87, 0x18, 0x20});
  ASSERT_TRUE(d.ok) << d.problem;
  // 0x87 has bit 7 set, a run of ((0x87 >> 2) & 0x1F) + 4 = 5 pixels of level 3.
  EXPECT_EQ(d.icon.pixels, (Pixels{3, 3, 3, 3, 3, 1, 2, 0, 2}));
  EXPECT_TRUE(d.icon.compressed);
  // The longest run is 35 pixels; a run past the last pixel stops there.
  const Decoded longest = decode(7, 5, 0x8100, {0xFD});
  ASSERT_TRUE(longest.ok) << longest.problem;
  EXPECT_EQ(longest.icon.pixels, Pixels(35, 1));
  // A run of 35 goes into 4 pixels, so the sink has to clip it instead of writing past the buffer.
  EXPECT_TRUE(decode(2, 2, 0x8100, {0xFF}).ok);
}

TEST(IconDecoderTest, TwoLevelMapsSetBitsToTheBackground) {
  // type 0x0E00: background (bits 12-11) 1, foreground (bits 10-9) 3.
  const Decoded d = decode(10, 1, 0x0E00, {0xA0, 0x40});
  ASSERT_TRUE(d.ok) << d.problem;
  EXPECT_EQ(d.icon.backgroundLevel, 1);
  EXPECT_EQ(d.icon.foregroundLevel, 3);
  // 0xA0 sets bits for pixels 0 and 2, and the second bit of 0x40 is pixel 9; those three take the
  // background level 1, the rest the foreground level 3.
  EXPECT_EQ(d.icon.pixels, (Pixels{1, 3, 1, 3, 3, 3, 3, 3, 3, 1}));
}

// Plain data may be longer than the picture needs: 3 pixels are taken from 16 bytes and the 13
// bytes of padding are dropped. For 32-bit icons the pixel vector holds four entries a pixel, so 1
// x 2 gives 8.
TEST(IconDecoderTest, PlainColourAndArgbCopyTheirBytes) {
  const Decoded colour = decode(3, 1, 0x0701, {7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(colour.ok) << colour.problem;
  EXPECT_EQ(colour.icon.pixels, (Pixels{7, 8, 9}));
  const Decoded argb = decode(1, 2, 0x0781, {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(argb.ok) << argb.problem;
  EXPECT_EQ(argb.icon.encoding, IconEncoding::kArgb32);
  EXPECT_EQ(argb.icon.pixels, (Pixels{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(IconDecoderTest, CompressedColourControlPairs) {
  struct Case {
    const char* name;
    std::uint16_t width;
    Pixels data;
    Pixels pixels;
  };
  // The FF row guards the order of the tests in the control pair decoder: FF 03 would also match
  // the rule for literals then a repeated pair, which would ask for (0xFF - 0x80) * 2 = 254
  // literal bytes. In the last row the count 3 is cut short after one pair because the two pixels
  // are filled, so no 00 00 is needed.
  const std::vector<Case> cases = {
      {"FF: (b2 - 1) * 2 literal bytes", 4, {0xFF, 0x03, 1, 2, 3, 4, 0, 0}, {1, 2, 3, 4}},
      {"b2 = 81: literal pairs and one byte", 3, {0x81, 0x81, 1, 2, 3}, {1, 2, 3}},
      {"literals then a pair repeated", 6, {0x81, 0x02, 1, 2, 5, 6}, {1, 2, 5, 6, 5, 6}},
      {"a pair repeated then literals", 6, {0x02, 0x81, 5, 6, 1, 2}, {5, 6, 5, 6, 1, 2}},
      {"two pairs repeated", 6, {0x01, 0x02, 5, 6, 7, 8}, {5, 6, 7, 8, 7, 8}},
      {"the picture full before 00 00", 2, {0x03, 0x00, 4, 4}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = decode(c.width, 1, 0x8701, c.data);
    ASSERT_TRUE(d.ok) << d.problem;
    EXPECT_EQ(d.icon.pixels, c.pixels);
  }
}

TEST(IconDecoderTest, DataThatCannotHoldThePictureIsRefused) {
  struct Case {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t type;
    Pixels data;
    const char* problem;
  };
  // Rows are chosen to get past the earlier checks and fail at one place. 3 x 3 from one byte
  // passes the size bound (9 <= 35) but its run yields 5 pixels; 80 00 fits none of the control
  // pair rules; the 4098 bytes of the last row exceed the 4097 its width needs, leaving the side
  // limit as the reason to refuse.
  const std::vector<Case> cases = {
      {9, 2, 0x0100, {0, 0, 0, 0}, "icon 9x2 needs 3 bytes a row, its 4 data bytes give 2"},
      {2000,
       2000,
       0x8100,
       {0xFD, 0xFD},
       "icon 2000x2000 has more pixels than its 2 data bytes "
       "can hold"},
      {3, 3, 0x8100, {0x87}, "compressed icon 3x3: its data ends before the last pixel"},
      {9, 1, 0x1800, {0xFF}, "icon 9x1 needs 2 bytes a row, its 1 data bytes give 1"},
      {4, 4, 0x0701, Pixels(15), "icon 4x4 needs 16 data bytes, it has 15"},
      {2, 1, 0x0781, Pixels(7), "icon 2x1 needs 8 data bytes, it has 7"},
      {4,
       1,
       0x8701,
       {0x01, 0x00, 1, 2, 0, 0},
       "compressed colour icon 4x1: its data ends before "
       "the last pixel"},
      {4, 1, 0x8701, {0x80, 0x00}, "compressed colour icon 4x1: bad control pair 80 00"},
      {1, 1, 0x8781, {1, 2, 3, 4}, "gzip-compressed 32-bit icons are not supported"},
      {32769, 1, 0x1800, Pixels(4098),
       "icon 32769x1 is wider or higher than a picture may be (32768 pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const Decoded d = decode(c.width, c.height, c.type, c.data);
    EXPECT_FALSE(d.ok);
    // The whole message is compared, so a change of wording in the decoder has to be made here
    // too.
    EXPECT_EQ(d.problem, c.problem);
  }
}

}  // namespace
}  // namespace carousix::ccf
