#include "tools/bmpgen/bmp_file.h"

namespace carousix {
namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * kGrayCount;
constexpr std::uint16_t kBitsPerPixel = 4;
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

std::uint32_t rowStride(std::uint32_t width) { return (width * kBitsPerPixel + 31) / 32 * 4; }

void putHeaders(std::string& out, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t imageSize = rowStride(width) * height;
  out += "BM";
  put32(out, kPixelOffset + imageSize);
  put32(out, 0);  // two reserved 16-bit fields
  put32(out, kPixelOffset);
  put32(out, kInfoHeaderSize);
  put32(out, width);
  put32(out, height);  // positive: rows stored from the bottom up
  put16(out, 1);       // planes
  put16(out, kBitsPerPixel);
  put32(out, 0);  // BI_RGB, no compression
  put32(out, imageSize);
  put32(out, kPixelsPerMetre);
  put32(out, kPixelsPerMetre);
  put32(out, kGrayCount);  // colours used
  put32(out, kGrayCount);  // colours important
}

void putPalette(std::string& out) {
  for (const std::uint8_t intensity : kGrayIntensities) {
    const char level = static_cast<char>(intensity);
    out += {level, level, level, '\0'};  // blue, green, red, reserved
  }
}

void putRow(std::string& out, const GrayPicture& picture, std::uint32_t y) {
  const std::size_t start = out.size();
  for (std::uint32_t x = 0; x < picture.width(); x += 2) {
    const auto left = static_cast<unsigned>(picture.at(x, y));
    const auto right = x + 1 < picture.width() ? static_cast<unsigned>(picture.at(x + 1, y)) : 0U;
    out.push_back(static_cast<char>(left << 4 | right));
  }
  out.resize(start + rowStride(picture.width()), '\0');
}

}  // namespace

std::string encodeBmp(const GrayPicture& picture) {
  std::string out;
  putHeaders(out, picture.width(), picture.height());
  putPalette(out);
  for (std::uint32_t y = picture.height(); y > 0; --y) putRow(out, picture, y - 1);
  return out;
}

}  // namespace carousix
