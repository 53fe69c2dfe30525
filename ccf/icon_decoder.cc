#include "ccf/icon_decoder.h"

#include <algorithm>
#include <cstddef>

#include "picture/bmp_reader.h"
#include "text/text_format.h"

namespace carousix::ccf {

using text::formatText;

namespace {

// The most pixels one data byte can give: a compressed 4-gray run byte gives 35; a compressed
// colour control pair with two repeated pairs gives 2 * 127 * 2 pixels from 6 bytes.
constexpr std::size_t kGray4RunPixelsPerByte = 35;
constexpr std::size_t kColourRunPixelsPerByte = 85;

using Bytes = std::span<const std::uint8_t>;

class PixelSink {
 public:
  explicit PixelSink(std::vector<std::uint8_t>& pixels) : pixels_(pixels) {}
  bool full() const { return used_ == pixels_.size(); }
  void put(std::uint8_t value) {
    if (!full()) pixels_[used_++] = value;
  }
  void repeat(std::uint8_t value, std::size_t count) {
    const std::size_t n = std::min(count, pixels_.size() - used_);
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(used_), n, value);
    used_ += n;
  }

 private:
  std::vector<std::uint8_t>& pixels_;
  std::size_t used_ = 0;
};

// Rows of `bitsPerPixel`-bit pixels, most significant bits first, each row data.size() / height
// bytes long.
bool decodePacked(std::uint16_t width, std::uint16_t height, Bytes data, unsigned bitsPerPixel,
                  Icon& icon, std::string& problem) {
  if (width == 0 || height == 0) return true;
  const std::size_t rowBytes = data.size() / height;
  const std::size_t needed = (std::size_t{width} * bitsPerPixel + 7) / 8;
  if (rowBytes < needed) {
    problem = formatText("icon %ux%u needs %zu bytes a row, its %zu data bytes give %zu", width,
                         height, needed, data.size(), rowBytes);
    return false;
  }
  const unsigned perByte = 8 / bitsPerPixel;
  const unsigned mask = (1u << bitsPerPixel) - 1;
  icon.pixels.resize(std::size_t{width} * height);
  std::size_t out = 0;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = data.data() + y * rowBytes;
    for (std::size_t x = 0; x < width; ++x) {
      const unsigned shift = 8 - bitsPerPixel * (1 + static_cast<unsigned>(x % perByte));
      icon.pixels[out++] =
          static_cast<std::uint8_t>((static_cast<unsigned>(row[x / perByte]) >> shift) & mask);
    }
  }
  return true;
}

bool decodeTwoLevel(std::uint16_t width, std::uint16_t height, std::uint16_t type, Bytes data,
                    Icon& icon, std::string& problem) {
  icon.backgroundLevel = static_cast<std::uint8_t>((type >> 11) & 3);
  icon.foregroundLevel = static_cast<std::uint8_t>((type >> 9) & 3);
  if (!decodePacked(width, height, data, 1, icon, problem)) return false;
  for (std::uint8_t& pixel : icon.pixels) {
    pixel = pixel ? icon.backgroundLevel : icon.foregroundLevel;
  }
  return true;
}

// Sizes the pixels of a compressed picture once its data is known to be able to hold them.
bool makeRoom(std::uint16_t width, std::uint16_t height, std::size_t perByte, Bytes data,
              Icon& icon, std::string& problem) {
  const std::size_t total = std::size_t{width} * height;
  if (total > perByte * data.size()) {
    problem = formatText("icon %ux%u has more pixels than its %zu data bytes can hold", width,
                         height, data.size());
    return false;
  }
  icon.pixels.resize(total);
  return true;
}

// One pixel stream over the whole picture: a byte with bit 7 set is a run of ((b >> 2) & 0x1F)
// + 4 pixels of level b & 3, any other byte three literal pixels in bits 5-4, 3-2 and 1-0. A
// last literal may reach past the last pixel; its extra slots are ignored.
bool decodeGray4Compressed(std::uint16_t width, std::uint16_t height, Bytes data, Icon& icon,
                           std::string& problem) {
  if (!makeRoom(width, height, kGray4RunPixelsPerByte, data, icon, problem)) return false;
  PixelSink sink(icon.pixels);
  for (std::size_t i = 0; i < data.size() && !sink.full(); ++i) {
    const std::uint8_t byte = data[i];
    if (byte & 0x80) {
      sink.repeat(byte & 3, ((byte >> 2) & 0x1Fu) + 4);
    } else {
      sink.put((byte >> 4) & 3);
      sink.put((byte >> 2) & 3);
      sink.put(byte & 3);
    }
  }
  if (!sink.full()) {
    problem =
        formatText("compressed icon %ux%u: its data ends before the last pixel", width, height);
    return false;
  }
  return true;
}

// Control pairs b1 b2, each followed by literal bytes and byte pairs to repeat, until 00 00 or a
// full picture.
class ColourStream {
 public:
  ColourStream(Bytes data, PixelSink& sink) : data_(data), sink_(sink) {}

  // One control pair and what follows it; false at the end of the data or on a bad pair.
  bool step(bool& ended) {
    if (!have(2)) return false;
    const unsigned b1 = data_[at_];
    const unsigned b2 = data_[at_ + 1];
    at_ += 2;
    if (b1 == 0 && b2 == 0) {
      ended = true;
      return true;
    }
    if (b1 == 0xFF && b2 > 0) return literal((b2 - 1) * 2);
    if (b1 >= 0x80 && b2 == 0x81) return literal((b1 - 0x80) * 2) && literal(1);
    if (b1 > 0x80 && b2 < 0x80) return literal((b1 - 0x80) * 2) && pairs(b2);
    if (b1 < 0x80 && b2 > 0x80) return pairs(b1) && literal((b2 - 0x80) * 2);
    if (b1 < 0x80 && b2 < 0x80) return pairs(b1) && pairs(b2);
    bad_ = true;
    return false;
  }
  bool bad() const { return bad_; }
  std::size_t offset() const { return at_; }

 private:
  bool have(std::size_t n) const { return data_.size() - at_ >= n; }
  bool literal(std::size_t n) {
    if (!have(n)) return false;
    for (std::size_t i = 0; i < n; ++i) sink_.put(data_[at_ + i]);
    at_ += n;
    return true;
  }
  bool pairs(std::size_t times) {
    if (times == 0) return true;
    if (!have(2)) return false;
    for (std::size_t i = 0; i < times && !sink_.full(); ++i) {
      sink_.put(data_[at_]);
      sink_.put(data_[at_ + 1]);
    }
    at_ += 2;
    return true;
  }

  Bytes data_;
  PixelSink& sink_;
  std::size_t at_ = 0;
  bool bad_ = false;
};

bool decodeColourCompressed(std::uint16_t width, std::uint16_t height, Bytes data, Icon& icon,
                            std::string& problem) {
  if (!makeRoom(width, height, kColourRunPixelsPerByte, data, icon, problem)) return false;
  PixelSink sink(icon.pixels);
  ColourStream stream(data, sink);
  bool ended = false;
  while (!sink.full() && !ended) {
    const std::size_t pairAt = stream.offset();
    if (!stream.step(ended)) {
      if (stream.bad()) {
        problem = formatText("compressed colour icon %ux%u: bad control pair %02X %02X", width,
                             height, data[pairAt], data[pairAt + 1]);
        return false;
      }
      break;
    }
  }
  if (!sink.full()) {
    problem = formatText("compressed colour icon %ux%u: its data ends before the last pixel", width,
                         height);
    return false;
  }
  return true;
}

bool decodeBytes(std::uint16_t width, std::uint16_t height, Bytes data, std::size_t bytesPerPixel,
                 Icon& icon, std::string& problem) {
  const std::size_t needed = std::size_t{width} * height * bytesPerPixel;
  if (data.size() < needed) {
    problem = formatText("icon %ux%u needs %zu data bytes, it has %zu", width, height, needed,
                         data.size());
    return false;
  }
  icon.pixels.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(needed));
  return true;
}

}  // namespace

IconEncoding iconEncodingOf(std::uint16_t type) {
  switch (type & kIconEncodingMask) {
    case kIconGray4:
      return IconEncoding::kGray4;
    case kIconColour256:
      return IconEncoding::kColour256;
    case kIconArgb32:
      return IconEncoding::kArgb32;
    default:
      return IconEncoding::kTwoLevel;
  }
}

bool decodeIcon(std::uint16_t width, std::uint16_t height, std::uint16_t type, Bytes data,
                Icon& icon, std::string& problem) {
  icon = Icon{};
  // An icon becomes a BMP picture in a CSF, which compile must read back.
  if (width > picture::kMaxBmpSide || height > picture::kMaxBmpSide) {
    problem = formatText("icon %ux%u is wider or higher than a picture may be (%u pixels)", width,
                         height, picture::kMaxBmpSide);
    return false;
  }
  icon.width = width;
  icon.height = height;
  icon.encoding = iconEncodingOf(type);
  icon.compressed = (type & kIconCompressed) != 0;
  switch (icon.encoding) {
    case IconEncoding::kGray4:
      return icon.compressed ? decodeGray4Compressed(width, height, data, icon, problem)
                             : decodePacked(width, height, data, 2, icon, problem);
    case IconEncoding::kColour256:
      return icon.compressed ? decodeColourCompressed(width, height, data, icon, problem)
                             : decodeBytes(width, height, data, 1, icon, problem);
    case IconEncoding::kArgb32:
      if (icon.compressed) {
        problem = "gzip-compressed 32-bit icons are not supported";
        return false;
      }
      return decodeBytes(width, height, data, 4, icon, problem);
    case IconEncoding::kTwoLevel:
      // Two-level icons have no compressed form: the bit is part of the type word's levels.
      icon.compressed = false;
      return decodeTwoLevel(width, height, type, data, icon, problem);
  }
  return false;
}

}  // namespace carousix::ccf
