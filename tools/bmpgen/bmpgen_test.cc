// The BMP encoding byte for byte, the decoder on broken files, the grid and list readers, and
// the generated default set: every listed picture decodes at its size in the four grays and
// keeps its text area in tones on which the device's text colour stands out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bmpgen/artwork_list.h"
#include "tools/bmpgen/bmp_file.h"
#include "tools/bmpgen/gray_picture.h"

namespace carousix {
namespace {

using namespace std::string_literals;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::uint32_t rgbOf(picture::Gray gray) {
  return picture::kGrayIntensities[static_cast<std::size_t>(gray)] * 0x010101U;
}

// A picture whose pixels run through the four grays along rows and columns.
GrayPicture patternPicture(std::uint32_t width, std::uint32_t height) {
  GrayPicture picture(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x)
      picture.set(x, y, static_cast<picture::Gray>((x + 3 * y) % 4));
  }
  return picture;
}

TEST(BmpEncoding, WritesHeadersPaletteAndPaddedRowsBottomUp) {
  GrayPicture picture(3, 2);
  picture.set(0, 0, picture::Gray::kBlack);
  picture.set(1, 0, picture::Gray::kDarkGray);
  picture.set(2, 0, picture::Gray::kLightGray);
  picture.set(1, 1, picture::Gray::kBlack);
  const std::string expected =
      "BM\x4E\0\0\0\0\0\0\0\x46\0\0\0"s              // file header: 78 bytes, pixels at 70
      "\x28\0\0\0\x03\0\0\0\x02\0\0\0\x01\0\x04\0"s  // 40-byte header, 3 by 2, 1 plane, 4 bits
      "\0\0\0\0\x08\0\0\0\x13\x0B\0\0\x13\x0B\0\0"s  // BI_RGB, 8 pixel bytes, 2835 per metre
      "\x04\0\0\0\x04\0\0\0"s                        // four colours used, four important
      "\0\0\0\0\x50\x50\x50\0\xB0\xB0\xB0\0\xFF\xFF\xFF\0"s  // black, dark, light, white
      "\x30\x30\0\0"s                                        // bottom row: white, black, white
      "\x01\x20\0\0"s;                                       // top row: black, dark, light
  EXPECT_EQ(encodeBmp(picture), expected);
}

TEST(BmpEncoding, DecodesBackAtEveryRowPadding) {
  for (const std::uint32_t width : {1U, 2U, 3U, 7U, 8U, 9U, 36U, 137U}) {
    SCOPED_TRACE(width);
    const GrayPicture picture = patternPicture(width, 3);
    const std::optional<picture::DecodedBmp> decoded = decodeBmp(encodeBmp(picture));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, width);
    ASSERT_EQ(decoded->height, 3U);
    for (std::uint32_t y = 0; y < 3; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        EXPECT_EQ(decoded->pixels[y * width + x], rgbOf(picture.at(x, y))) << x << "," << y;
      }
    }
  }
}

TEST(BmpDecoder, ReadsEightBitTopDownFiles) {
  const std::string bytes =
      "BM\x46\0\0\0\0\0\0\0\x3E\0\0\0"s                    // 70 bytes, pixels at 62
      "\x28\0\0\0\x02\0\0\0\xFE\xFF\xFF\xFF\x01\0\x08\0"s  // 2 wide, height -2: top row first
      "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s                  // BI_RGB; image size, resolution left 0
      "\x02\0\0\0\0\0\0\0"s                                // two colours used
      "\x30\x20\x10\0\xFF\xFF\xFF\0"s                      // blue 0x30, green 0x20, red 0x10; white
      "\x01\x00\0\0\x00\x01\0\0"s;                         // rows of indexes 1 0 and 0 1
  const std::optional<picture::DecodedBmp> decoded = decodeBmp(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 2U);
  EXPECT_EQ(decoded->height, 2U);
  EXPECT_EQ(decoded->pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x102030, 0x102030, 0xFFFFFF}));
}

TEST(BmpDecoder, RefusesBrokenFiles) {
  const std::string good = encodeBmp(patternPicture(5, 4));  // 86 bytes, pixels at 70
  ASSERT_TRUE(decodeBmp(good));
  EXPECT_FALSE(decodeBmp(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(decodeBmp(good.substr(0, 30)));
  struct Case {
    const char* what;
    std::size_t at;
    std::string patch;  // bytes written over the good file at `at`
  };
  const std::vector<Case> cases = {
      {"signature", 0, "BN"},         {"file size field", 2, "\x57"},
      {"pixel offset", 10, "\xFF"},   {"info header size", 14, "\x0C"},
      {"negative width", 21, "\x80"}, {"two planes", 26, "\x02"},
      {"16 bits", 28, "\x10"},        {"RLE4", 30, "\x02"},
      {"palette of 17", 46, "\x11"},  {"pixel past the palette", 70, "\x77"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes.replace(c.at, c.patch.size(), c.patch);
    EXPECT_FALSE(decodeBmp(bytes));
  }
}

TEST(GrayGrid, ReadsEveryLevelWithEitherLineEnd) {
  const std::optional<GrayPicture> picture = readGrayGrid("#+.-\r\n-.+#", "test", 4, 2);
  ASSERT_TRUE(picture);
  const picture::Gray expected[2][4] = {{picture::Gray::kBlack, picture::Gray::kDarkGray,
                                         picture::Gray::kLightGray, picture::Gray::kWhite},
                                        {picture::Gray::kWhite, picture::Gray::kLightGray,
                                         picture::Gray::kDarkGray, picture::Gray::kBlack}};
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(picture->at(x, y), expected[y][x]);
  }
}

TEST(GrayGrid, RefusesGridsOfTheWrongShapeOrCharacters) {
  for (const char* grid : {"###\n##\n", "###\n####\n", "###\n###\n###\n", "###\n", "###\n\n###\n",
                           "# #\n###\n", "#x#\n###\n", ""}) {
    SCOPED_TRACE(grid);
    EXPECT_FALSE(readGrayGrid(grid, "test", 3, 2));
  }
}

TEST(ArtworkList, ReadsNamesAndSizesInOrder) {
  const std::optional<std::vector<ArtworkSize>> list =
      readArtworkList("ArtistHeader 240 34\nFinalBarLeft  120 15\r\n");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2U);
  EXPECT_EQ((*list)[0].name, "ArtistHeader");
  EXPECT_EQ((*list)[0].width, 240U);
  EXPECT_EQ((*list)[1].name, "FinalBarLeft");
  EXPECT_EQ((*list)[1].height, 15U);
}

TEST(ArtworkList, RefusesMalformedLines) {
  for (const char* text :
       {"Bar 120\n", "Bar 0 15\n", "Bar 120 1025\n", "Bar 120 15 3\n", "Bar.bmp 120 15\n",
        "Bar 12x 15\n", "Bar -1 15\n", "\n", "Bar 120 15\nBar 120 15\n"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(readArtworkList(text));
  }
}

std::vector<ArtworkSize> defaultList() {
  std::optional<std::vector<ArtworkSize>> list =
      readArtworkList(readBytes(CAROUSIX_ARTWORK_DIR "/sizes.txt"));
  return list ? std::move(*list) : std::vector<ArtworkSize>{};
}

std::optional<picture::DecodedBmp> decodeDefault(const std::string& name) {
  return decodeBmp(readBytes(CAROUSIX_BMP_DIR "/" + name + ".bmp"));
}

TEST(DefaultSet, EveryListedPictureDecodesAtItsSizeInTheFourGrays) {
  const std::vector<ArtworkSize> list = defaultList();
  ASSERT_FALSE(list.empty());
  for (const ArtworkSize& entry : list) {
    SCOPED_TRACE(entry.name);
    const std::optional<picture::DecodedBmp> decoded = decodeDefault(entry.name);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, entry.width);
    EXPECT_EQ(decoded->height, entry.height);
    for (const std::uint32_t rgb : decoded->pixels) {
      ASSERT_TRUE(rgb == rgbOf(picture::Gray::kBlack) || rgb == rgbOf(picture::Gray::kDarkGray) ||
                  rgb == rgbOf(picture::Gray::kLightGray) || rgb == rgbOf(picture::Gray::kWhite))
          << std::hex << rgb;
    }
  }
}

// The remote centres a label on its picture. Where it goes, the picture keeps to tones that
// the label's colour stands out on: black or dark gray under white text, light gray or white
// under black text, and black only under the index keys' white letters and dark gray dots.
TEST(DefaultSet, LabelsStandOutOnTheirPictures) {
  struct Case {
    const char* name;
    std::uint32_t left, top, right, bottom;  // the label area, right and bottom excluded
    std::vector<picture::Gray> tones;
  };
  const std::vector<picture::Gray> dark = {picture::Gray::kBlack, picture::Gray::kDarkGray};
  const std::vector<picture::Gray> light = {picture::Gray::kLightGray, picture::Gray::kWhite};
  const std::vector<Case> cases = {
      {"TwoDiscLeftStrip", 8, 4, 160, 13, dark},
      {"TwoDiscRightStrip", 8, 4, 160, 13, light},
      {"ArtistHeader", 24, 8, 216, 26, light},
      {"ArtistContinuedHeader", 24, 8, 216, 26, light},
      {"FinalBarLeft", 14, 3, 106, 12, light},
      {"FinalBarRight", 14, 3, 106, 12, light},
      {"SmallRoundBlackButton", 12, 10, 26, 25, {picture::Gray::kBlack}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<picture::DecodedBmp> decoded = decodeDefault(c.name);
    ASSERT_TRUE(decoded);
    ASSERT_LE(c.right, decoded->width);
    ASSERT_LE(c.bottom, decoded->height);
    for (std::uint32_t y = c.top; y < c.bottom; ++y) {
      for (std::uint32_t x = c.left; x < c.right; ++x) {
        const std::uint32_t rgb = decoded->pixels[y * decoded->width + x];
        bool allowed = false;
        for (const picture::Gray tone : c.tones) allowed = allowed || rgb == rgbOf(tone);
        ASSERT_TRUE(allowed) << "pixel " << x << "," << y << " is " << std::hex << rgb;
      }
    }
  }
}

}  // namespace
}  // namespace carousix
