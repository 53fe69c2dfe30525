#include "tools/bmpgen/bmp_file.h"
#include "tools/bmpgen/report.h"

namespace carousix {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// The header fields the decoder needs, checked against the file's length.
struct BmpLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool topDown = false;
  unsigned bitsPerPixel = 0;
  std::size_t paletteOffset = 0;
  std::uint32_t colours = 0;
  std::size_t pixelOffset = 0;
  std::size_t stride = 0;
};

std::uint32_t get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t get32(std::string_view bytes, std::size_t at) {
  return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

[[nodiscard]] bool fail(const char* why) {
  reportError("not a usable BMP file: %s", why);
  return false;
}

[[nodiscard]] bool readSize(std::string_view bytes, BmpLayout& layout) {
  const auto width = static_cast<std::int32_t>(get32(bytes, 18));
  const auto height = static_cast<std::int32_t>(get32(bytes, 22));
  if (width <= 0 || height == 0 || height == INT32_MIN) return fail("bad width or height");
  layout.width = static_cast<std::uint32_t>(width);
  layout.topDown = height < 0;
  layout.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
  return true;
}

[[nodiscard]] bool readFormat(std::string_view bytes, BmpLayout& layout) {
  layout.bitsPerPixel = get16(bytes, 28);
  if (get16(bytes, 26) != 1) return fail("more than one plane");
  if (layout.bitsPerPixel != 4 && layout.bitsPerPixel != 8) return fail("not 4 or 8 bits");
  if (get32(bytes, 30) != 0) return fail("compressed");
  const std::uint32_t most = 1U << layout.bitsPerPixel;
  const std::uint32_t used = get32(bytes, 46);
  layout.colours = used == 0 ? most : used;
  if (layout.colours > most) return fail("palette larger than the bit depth allows");
  return true;
}

[[nodiscard]] bool readLayout(std::string_view bytes, BmpLayout& layout) {
  if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) return fail("shorter than its headers");
  if (bytes.substr(0, 2) != "BM") return fail("no \"BM\" signature");
  if (get32(bytes, 2) != bytes.size()) return fail("file size field differs from the length");
  const std::uint32_t infoSize = get32(bytes, 14);
  if (infoSize < kInfoHeaderSize || infoSize > bytes.size() - kFileHeaderSize) {
    return fail("bad info header size");
  }
  if (!readSize(bytes, layout) || !readFormat(bytes, layout)) return false;
  layout.paletteOffset = kFileHeaderSize + infoSize;
  layout.pixelOffset = get32(bytes, 10);
  layout.stride = (std::size_t{layout.width} * layout.bitsPerPixel + 31) / 32 * 4;
  if (layout.pixelOffset < layout.paletteOffset + 4 * std::size_t{layout.colours}) {
    return fail("pixels overlap the palette");
  }
  if (layout.pixelOffset > bytes.size() ||
      (bytes.size() - layout.pixelOffset) / layout.stride < layout.height) {
    return fail("pixel rows cut short");
  }
  return true;
}

std::uint32_t pixelIndex(std::string_view row, std::uint32_t x, unsigned bitsPerPixel) {
  const auto byte = static_cast<unsigned char>(row[std::size_t{x} * bitsPerPixel / 8]);
  if (bitsPerPixel == 8) return byte;
  return x % 2 == 0 ? byte >> 4U : byte & 0x0FU;
}

// A palette entry is stored blue, green, red, reserved.
std::uint32_t paletteColour(std::string_view bytes, std::size_t entry) {
  const auto byte = [&](std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at])};
  };
  return byte(entry + 2) << 16 | byte(entry + 1) << 8 | byte(entry);
}

[[nodiscard]] bool readPixels(std::string_view bytes, const BmpLayout& layout, DecodedBmp& out) {
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    const std::uint32_t stored = layout.topDown ? y : layout.height - 1 - y;
    const std::string_view row = bytes.substr(layout.pixelOffset + stored * layout.stride);
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      const std::uint32_t index = pixelIndex(row, x, layout.bitsPerPixel);
      if (index >= layout.colours) return fail("pixel outside the palette");
      const std::size_t entry = layout.paletteOffset + 4 * std::size_t{index};
      out.pixels.push_back(paletteColour(bytes, entry));
    }
  }
  return true;
}

}  // namespace

std::optional<DecodedBmp> decodeBmp(std::string_view bytes) {
  BmpLayout layout;
  if (!readLayout(bytes, layout)) return std::nullopt;
  DecodedBmp decoded;
  decoded.width = layout.width;
  decoded.height = layout.height;
  decoded.pixels.reserve(std::size_t{layout.width} * layout.height);
  if (!readPixels(bytes, layout, decoded)) return std::nullopt;
  return decoded;
}

}  // namespace carousix
