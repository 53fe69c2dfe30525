// Reads uncompressed Windows BMP files: 1, 4 or 8 bits a pixel with a palette, 24 bits of blue,
// green and red, or 32 bits of blue, green, red and alpha; rows bottom-up or top-down, each
// padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace carousix {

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

// The picture in `bytes`; none for a file that is not such a BMP, or is cut short or
// inconsistent, with `why` saying what is wrong ("cut short", ...).
std::optional<DecodedBmp> readBmp(std::string_view bytes, const char*& why);

}  // namespace carousix
