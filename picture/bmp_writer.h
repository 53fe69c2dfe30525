// Uncompressed Windows BMP files as the remote's editors take them: a BITMAPFILEHEADER, a
// BITMAPINFOHEADER, a palette for the indexed kinds and the pixel rows from the bottom up, each
// row padded to a multiple of 4 bytes. All numbers are little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace carousix::picture {

struct BmpColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// An indexed BMP of 1, 4 or 8 bits a pixel (the leftmost pixel in the highest bits of its byte)
// with `palette` as its colour table. `pixels` holds one palette index a pixel, rows from the
// top; an index is kept to the bits a pixel has. Requires pixels.size() == width * height.
std::string encodeIndexedBmp(std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel,
                             std::span<const BmpColour> palette,
                             std::span<const std::uint8_t> pixels);

// A 32-bit BMP without a palette: each pixel as the bytes blue, green, red, alpha. `argb` holds
// four bytes a pixel (alpha, red, green, blue), rows from the top. Requires argb.size() ==
// 4 * width * height.
std::string encodeArgbBmp(std::uint32_t width, std::uint32_t height,
                          std::span<const std::uint8_t> argb);

// The palette of the four grays, index = gray level.
std::span<const BmpColour> grayPalette();

}  // namespace carousix::picture
