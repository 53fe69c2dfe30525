// Reads uncompressed Windows BMP files: 1, 4 or 8 bits a pixel with a palette, 24 bits of blue,
// green and red, or 32 bits of blue, green, red and alpha; rows bottom-up or top-down, each
// padded to a multiple of 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace carousix::picture {

// A decoded picture: every pixel as 0xRRGGBB, row by row from the top. An indexed file also
// gives each pixel's palette index and its palette (0xRRGGBB an entry), so that a picture whose
// palette is the remote's own keeps its exact indices.
struct DecodedBmp {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned bitsPerPixel = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> indices;   // indexed files only
  std::vector<std::uint32_t> palette;  // indexed files only
  std::vector<std::uint8_t> alpha;     // 32-bit files only
};

// The widest and highest picture read: larger ones are no icon of any remote, and the bound
// keeps the memory a header can ask for small.
inline constexpr std::uint32_t kMaxBmpSide = 0x8000;
// The two headers every BMP file starts with: the file header and the BITMAPINFOHEADER.
inline constexpr std::size_t kBmpHeadersSize = 54;

// What a BMP file's headers say of its pixels and where they lie.
struct BmpHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool topDown = false;
  unsigned bitsPerPixel = 0;
  std::size_t paletteOffset = 0;
  std::uint32_t colours = 0;  // palette entries; indexed files only
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;  // the bytes of a row, padded

  // The bytes of all the rows, from pixelOffset on.
  std::size_t rowBytes() const { return stride * height; }
};

// The headers of a BMP file of `fileSize` bytes, from `head`, its first kBmpHeadersSize bytes
// (all of them, for a shorter file). Every field is checked, and the palette and every row of
// pixels must lie within the file, before any of them is read: none, with `why`, for a file
// readBmp refuses for its headers.
std::optional<BmpHeader> readBmpHeader(std::string_view head, std::uint64_t fileSize,
                                       const char*& why);

// The palette of a file of that header, from its 4 * header.colours bytes at
// header.paletteOffset: each entry as 0xRRGGBB.
std::vector<std::uint32_t> readBmpPalette(std::string_view bytes, std::uint32_t colours);

// The picture of a file of that header and palette from its rows of pixels, the
// header.rowBytes() bytes at header.pixelOffset; none, with `why`, when a pixel lies outside the
// palette.
std::optional<DecodedBmp> decodeBmpRows(const BmpHeader& header, std::vector<std::uint32_t> palette,
                                        std::string_view rows, const char*& why);

// The picture in `bytes`; none for a file that is not such a BMP, or is cut short or
// inconsistent, with `why` saying what is wrong ("cut short", ...).
std::optional<DecodedBmp> readBmp(std::string_view bytes, const char*& why);

}  // namespace carousix::picture
