#include "ccf/icon_encoder.h"

#include <algorithm>
#include <cstddef>

namespace carousix::ccf {
namespace {

// A run byte stores its length less this minimum, so a run of 4 is written as 0 and a shorter one
// has no form.
constexpr std::size_t kMinRun = 4;
constexpr std::size_t kMaxRun = 32;  // editors keep runs to 32 though 35 would fit

// Requires start < pixels.size(); the result is then from 1 to kMaxRun, and a longer stretch is
// split over several calls.
std::size_t runLength(const std::vector<std::uint8_t>& pixels, std::size_t start) {
  const std::size_t limit = std::min(pixels.size(), start + kMaxRun);
  std::size_t end = start + 1;
  while (end < limit && pixels[end] == pixels[start]) ++end;
  return end - start;
}

}  // namespace

std::vector<std::uint8_t> encodeGray4Plain(const Icon& icon) {
  std::size_t rowBytes = (icon.width + 3u) / 4u;
  // Width 9 needs 3 bytes, made 4 here; width 5 needs 2 and stays.
  rowBytes += rowBytes % 2;
  std::vector<std::uint8_t> data(rowBytes * icon.height, 0);
  for (std::size_t y = 0; y < icon.height; ++y) {
    for (std::size_t x = 0; x < icon.width; ++x) {
      const unsigned level = icon.pixels[y * icon.width + x] & 3u;
      const unsigned shift = 6u - 2u * static_cast<unsigned>(x % 4);
      data[y * rowBytes + x / 4] |= static_cast<std::uint8_t>(level << shift);
    }
  }
  return data;
}

std::optional<std::vector<std::uint8_t>> encodeGray4Compressed(const Icon& icon) {
  const std::vector<std::uint8_t>& pixels = icon.pixels;
  std::vector<std::uint8_t> data;
  bool endsWithRun = false;
  std::size_t i = 0;
  while (i < pixels.size()) {
    const std::size_t run = runLength(pixels, i);
    if (run >= kMinRun) {
      // 32 pixels of level 2 give 0x80 | 28 << 2 | 2 = 0xF2.
      data.push_back(static_cast<std::uint8_t>(0x80u | ((run - kMinRun) << 2) | (pixels[i] & 3u)));
      i += run;
      endsWithRun = true;
      continue;
    }
    // A literal takes three pixels even if a run starts at the second or third. Its levels fill
    // bits 5 to 0, leaving bit 7 clear to tell it from a run. Slots past the image are 0.
    unsigned literal = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      const unsigned level = i + k < pixels.size() ? pixels[i + k] & 3u : 0u;
      literal |= level << (4 - 2 * k);
    }
    data.push_back(static_cast<std::uint8_t>(literal));
    i += 3;
    endsWithRun = false;
  }
  // This also refuses an empty image and a last literal that fits exactly.
  if (!endsWithRun) return std::nullopt;
  // The pad follows the last pixel, so a decoder that stops at a full picture does not read it.
  if (data.size() % 2 != 0) data.push_back(0);
  return data;
}

EncodedIcon encodeIcon(const Icon& icon) {
  switch (icon.encoding) {
    case IconEncoding::kGray4:
    case IconEncoding::kTwoLevel: {
      EncodedIcon plain{kIconGray4, encodeGray4Plain(icon)};
      // Two-level pixels already hold gray levels, not bits, so both gray forms can take them as
      // they are.
      std::optional<std::vector<std::uint8_t>> compressed = encodeGray4Compressed(icon);
      if (compressed && compressed->size() < plain.data.size()) {
        return EncodedIcon{kIconGray4Compressed, std::move(*compressed)};
      }
      return plain;
    }
    case IconEncoding::kColour256: {
      EncodedIcon colour{kIconColour256, icon.pixels};
      // Rounds up: 6 bytes become 16, while 16 and 0 stay as they are.
      colour.data.resize((colour.data.size() + 15) / 16 * 16, 0);
      return colour;
    }
    case IconEncoding::kArgb32:
      return EncodedIcon{kIconArgb32, icon.pixels};
  }
  return EncodedIcon{};
}

}  // namespace carousix::ccf
