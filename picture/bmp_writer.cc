/*
 * Builds whole BMP files in memory by appending headers, palette and then pixel rows, last row
 * first, to one string. Both encoders start with putHeaders, which works out the pixel offset and
 * the file size before any pixel is written, so what they append next must match the stride and
 * palette size they gave it.
 */
#include "picture/bmp_writer.h"

#include <array>
#include <cassert>

#include "picture/gray_levels.h"

namespace carousix::picture {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// Rounds the row's bits up to whole 32-bit words: 13 pixels of 1 bit give (13 + 31) / 32 * 4 = 4
// bytes. The product is taken in 64 bits so that a great width cannot wrap before the division.
std::uint32_t rowStride(std::uint32_t width, unsigned bitsPerPixel) {
  return static_cast<std::uint32_t>((std::uint64_t{width} * bitsPerPixel + 31) / 32 * 4);
}

void putHeaders(std::string& out, std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel,
                std::uint32_t paletteSize) {
  // For 13 x 3 pixels of 1 bit and 2 palette entries: offset 14 + 40 + 8 = 62, image 4 * 3 = 12,
  // file size 74.
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * paletteSize;
  const std::uint32_t imageSize = rowStride(width, bitsPerPixel) * height;
  out += "BM";
  put32(out, pixelOffset + imageSize);
  put32(out, 0);  // two reserved 16-bit fields
  put32(out, pixelOffset);
  put32(out, kInfoHeaderSize);
  put32(out, width);
  put32(out, height);  // positive: rows stored from the bottom up
  put16(out, 1);       // planes
  put16(out, static_cast<std::uint16_t>(bitsPerPixel));
  put32(out, 0);  // BI_RGB, no compression
  put32(out, imageSize);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, paletteSize);  // colours used
  put32(out, paletteSize);  // colours important
}

constexpr std::array<BmpColour, kGrayCount> kGrayPalette{{
    {kGrayIntensities[0], kGrayIntensities[0], kGrayIntensities[0]},
    {kGrayIntensities[1], kGrayIntensities[1], kGrayIntensities[1]},
    {kGrayIntensities[2], kGrayIntensities[2], kGrayIntensities[2]},
    {kGrayIntensities[3], kGrayIntensities[3], kGrayIntensities[3]},
}};

}  // namespace

std::string encodeIndexedBmp(std::uint32_t width, std::uint32_t height, unsigned bitsPerPixel,
                             std::span<const BmpColour> palette,
                             std::span<const std::uint8_t> pixels) {
  assert(bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8);
  assert(pixels.size() == std::size_t{width} * height);
  std::string out;
  const std::uint32_t stride = rowStride(width, bitsPerPixel);
  out.reserve(kFileHeaderSize + kInfoHeaderSize + 4 * palette.size() +
              std::size_t{stride} * height);
  putHeaders(out, width, height, bitsPerPixel, static_cast<std::uint32_t>(palette.size()));
  for (const BmpColour& colour : palette) {
    // The file wants blue first and a zero fourth byte.
    out += {static_cast<char>(colour.blue), static_cast<char>(colour.green),
            static_cast<char>(colour.red), '\0'};
  }
  const unsigned perByte = 8 / bitsPerPixel;
  const unsigned mask = (1U << bitsPerPixel) - 1;
  // y runs from height down to 1 and the row is y - 1, since an unsigned y >= 0 would never end
  // the loop.
  for (std::uint32_t y = height; y > 0; --y) {
    const std::size_t start = out.size();
    const std::uint8_t* row = pixels.data() + std::size_t{y - 1} * width;
    for (std::uint32_t x = 0; x < width; x += perByte) {
      unsigned byte = 0;
      for (unsigned slot = 0; slot < perByte; ++slot) {
        // Slots past the right edge count as 0 but still shift, so the last real pixel keeps its
        // high place: 5 pixels of 4 bits end in a byte with pixel 4 in the upper half and 0 in the
        // lower.
        const unsigned index = x + slot < width ? row[x + slot] & mask : 0U;
        byte = byte << bitsPerPixel | index;
      }
      out.push_back(static_cast<char>(byte));
    }
    // Pads the row to its stride; the 5 pixels above fill 3 bytes and get 1 more.
    out.resize(start + stride, '\0');
  }
  return out;
}

std::string encodeArgbBmp(std::uint32_t width, std::uint32_t height,
                          std::span<const std::uint8_t> argb) {
  assert(argb.size() == 4 * std::size_t{width} * height);
  std::string out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + 4 * argb.size());
  putHeaders(out, width, height, 32, 0);
  for (std::uint32_t y = height; y > 0; --y) {
    const std::uint8_t* row = argb.data() + 4 * std::size_t{y - 1} * width;
    // Four bytes a pixel fill the stride exactly, so no padding follows.
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* pixel = row + 4 * std::size_t{x};
      out += {static_cast<char>(pixel[3]), static_cast<char>(pixel[2]), static_cast<char>(pixel[1]),
              static_cast<char>(pixel[0])};
    }
  }
  return out;
}

std::span<const BmpColour> grayPalette() { return kGrayPalette; }

}  // namespace carousix::picture
