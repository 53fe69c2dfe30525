/*
 * Decodes uncompressed BMP pictures into rows of colours from top to bottom, together with palette
 * indices for up to 8 bits per pixel and the fourth byte of each pixel as alpha for 32 bits. The
 * header is checked first, against the length of the whole file, and the later steps take their
 * offsets and sizes from it. They do not measure their input again, so the palette and rows handed
 * to them must be as long as a checked header says. On failure the result is empty and `why` holds
 * the reason.
 */
#include "picture/bmp_reader.h"

#include <climits>
#include <cstddef>
#include <utility>

namespace carousix::picture {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Numbers are stored low byte first: the bytes E8 03 give 0x03E8, which is 1000. The casts to
// unsigned char keep a byte above 127 from being extended with its sign.
std::uint32_t get16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::uint32_t get32(std::string_view bytes, std::size_t at) {
  return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

bool indexed(unsigned bitsPerPixel) { return bitsPerPixel <= 8; }

[[nodiscard]] bool fail(const char*& why, const char* reason) {
  why = reason;
  return false;
}

[[nodiscard]] bool readSize(std::string_view bytes, BmpHeader& layout, const char*& why) {
  const auto width = static_cast<std::int32_t>(get32(bytes, 18));
  const auto height = static_cast<std::int32_t>(get32(bytes, 22));
  // A picture of no pixels, 0 wide or high, is read as such: the remote's icons may be empty.
  if (width < 0 || height == INT32_MIN) return fail(why, "bad width or height");
  layout.width = static_cast<std::uint32_t>(width);
  layout.topDown = height < 0;
  // A height of -2 means two rows stored from the top down. INT32_MIN was refused above because
  // its negation does not fit 32 bits.
  layout.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
  if (layout.width > kMaxBmpSide || layout.height > kMaxBmpSide) return fail(why, "too large");
  return true;
}

[[nodiscard]] bool readFormat(std::string_view bytes, BmpHeader& layout, const char*& why) {
  layout.bitsPerPixel = get16(bytes, 28);
  if (get16(bytes, 26) != 1) return fail(why, "more than one plane");
  const unsigned bits = layout.bitsPerPixel;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
    return fail(why, "not 1, 4, 8, 24 or 32 bits");
  }
  if (get32(bytes, 30) != 0) return fail(why, "compressed");
  // Pictures of 24 and 32 bits hold their colours in the pixels, so their palette count is not
  // looked at.
  if (!indexed(bits)) return true;
  const std::uint32_t most = 1U << bits;
  const std::uint32_t used = get32(bytes, 46);
  // A count of 0 stands for the full palette: at 4 bits, 0 gives 16 colours, 10 gives 10, and 17
  // is refused.
  layout.colours = used == 0 ? most : used;
  if (layout.colours > most) return fail(why, "palette larger than the bit depth allows");
  return true;
}

// `bytes` are the file's headers; `fileSize` the length of the whole file.
[[nodiscard]] bool readLayout(std::string_view bytes, std::uint64_t fileSize, BmpHeader& layout,
                              const char*& why) {
  if (bytes.size() < kBmpHeadersSize || fileSize < kBmpHeadersSize) {
    return fail(why, "shorter than its headers");
  }
  if (bytes.substr(0, 2) != "BM") return fail(why, "no \"BM\" signature");
  if (get32(bytes, 2) != fileSize) return fail(why, "file size field differs from the length");
  const std::uint32_t infoSize = get32(bytes, 14);
  // The file's length was checked above, so the subtraction cannot wrap round.
  if (infoSize < kInfoHeaderSize || infoSize > fileSize - kFileHeaderSize) {
    return fail(why, "bad info header size");
  }
  if (!readSize(bytes, layout, why) || !readFormat(bytes, layout, why)) return false;
  layout.paletteOffset = kFileHeaderSize + infoSize;
  layout.pixelOffset = get32(bytes, 10);
  // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
  // 32 * 4 gives 16 bytes.
  layout.stride = (std::size_t{layout.width} * layout.bitsPerPixel + 31) / 32 * 4;
  if (layout.pixelOffset < layout.paletteOffset + 4 * std::size_t{layout.colours}) {
    return fail(why, "pixels overlap the palette");
  }
  // The offset is tested first so that the subtraction cannot wrap. Dividing avoids a product of
  // stride and height that might overflow, and a picture 0 wide, whose stride is 0, skips the
  // division.
  if (layout.pixelOffset > fileSize ||
      (layout.stride > 0 && (fileSize - layout.pixelOffset) / layout.stride < layout.height)) {
    return fail(why, "pixel rows cut short");
  }
  return true;
}

// The leftmost pixel sits in the highest bits. At 1 bit, pixel 10 is in byte 1, shifted right by
// 5; at 4 bits, pixel 3 is the low half of byte 1.
std::uint32_t pixelIndex(std::string_view row, std::uint32_t x, unsigned bitsPerPixel) {
  const auto byte = static_cast<unsigned char>(row[std::size_t{x} * bitsPerPixel / 8]);
  switch (bitsPerPixel) {
    case 1:
      return byte >> (7U - x % 8) & 1U;
    case 4:
      return x % 2 == 0 ? byte >> 4U : byte & 0x0FU;
    default:
      return byte;
  }
}

// A palette entry and a 24-bit pixel are stored blue, green, red.
std::uint32_t bgrColour(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return std::uint32_t{static_cast<unsigned char>(bytes[i])};
  };
  return byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
}

// `rows` are the file's rows of pixels, as stored.
[[nodiscard]] bool readPixels(std::string_view rows, const BmpHeader& layout, DecodedBmp& out,
                              const char*& why) {
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    // Rows are usually stored from the bottom up: in a picture 3 high, the top row is stored row
    // 2.
    const std::uint32_t stored = layout.topDown ? y : layout.height - 1 - y;
    const std::string_view row = rows.substr(stored * layout.stride);
    for (std::uint32_t x = 0; x < layout.width; ++x) {
      if (!indexed(layout.bitsPerPixel)) {
        const std::size_t pixelBytes = layout.bitsPerPixel / 8;
        out.pixels.push_back(bgrColour(row, pixelBytes * x));
        if (pixelBytes == 4)
          out.alpha.push_back(static_cast<std::uint8_t>(row[4 * std::size_t{x} + 3]));
        continue;
      }
      const std::uint32_t index = pixelIndex(row, x, layout.bitsPerPixel);
      // A palette may be shorter than the bit depth allows, so the index is tested before it is
      // used: with 10 colours at 4 bits, 12 is refused.
      if (index >= layout.colours) return fail(why, "pixel outside the palette");
      out.indices.push_back(static_cast<std::uint8_t>(index));
      out.pixels.push_back(out.palette[index]);
    }
  }
  return true;
}

}  // namespace

std::optional<BmpHeader> readBmpHeader(std::string_view head, std::uint64_t fileSize,
                                       const char*& why) {
  BmpHeader header;
  if (!readLayout(head, fileSize, header, why)) return std::nullopt;
  return header;
}

// Entries are 4 bytes apart, and the fourth byte of each is ignored.
std::vector<std::uint32_t> readBmpPalette(std::string_view bytes, std::uint32_t colours) {
  std::vector<std::uint32_t> palette;
  palette.reserve(colours);
  for (std::uint32_t entry = 0; entry < colours; ++entry) {
    palette.push_back(bgrColour(bytes, 4 * std::size_t{entry}));
  }
  return palette;
}

// `palette` needs at least `header.colours` entries, since pixels are checked against that count
// and not against the vector's size.
std::optional<DecodedBmp> decodeBmpRows(const BmpHeader& header, std::vector<std::uint32_t> palette,
                                        std::string_view rows, const char*& why) {
  DecodedBmp decoded;
  decoded.width = header.width;
  decoded.height = header.height;
  decoded.bitsPerPixel = header.bitsPerPixel;
  decoded.palette = std::move(palette);
  const std::size_t count = std::size_t{header.width} * header.height;
  decoded.pixels.reserve(count);
  if (indexed(header.bitsPerPixel)) decoded.indices.reserve(count);
  if (!readPixels(rows, header, decoded, why)) return std::nullopt;
  return decoded;
}

std::optional<DecodedBmp> readBmp(std::string_view bytes, const char*& why) {
  const std::optional<BmpHeader> header = readBmpHeader(bytes, bytes.size(), why);
  if (!header) return std::nullopt;
  // Both offsets lie within `bytes`, as the header was checked against this same length;
  // std::string_view::substr would throw otherwise.
  return decodeBmpRows(*header,
                       readBmpPalette(bytes.substr(header->paletteOffset), header->colours),
                       bytes.substr(header->pixelOffset, header->rowBytes()), why);
}

}  // namespace carousix::picture
