/*
 * Finds the palette entry or gray level closest to a colour by trying each candidate. Both
 * searches share one distance function, and both start from candidate 0 and replace it only for a
 * strictly smaller distance.
 */
#include "mapping/ccf_palette.h"

#include <algorithm>

#include "picture/remote_palette.h"

namespace carousix::mapping {
namespace {

// The byte above bit 23 is ignored. The largest sum is 3 * 255 * 255 = 195075, so it cannot
// overflow.
std::uint32_t distance(std::uint32_t a, std::uint32_t b) {
  std::uint32_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += static_cast<std::uint32_t>(d * d);
  }
  return sum;
}

}  // namespace

std::uint32_t paletteRgb(std::uint8_t index) {
  const picture::BmpColour colour = picture::remotePalette()[index];
  return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

std::uint8_t nearestPaletteIndex(std::uint32_t rgb) {
  std::uint8_t best = 0;
  std::uint32_t bestDistance = distance(rgb, paletteRgb(0));
  // The counter is wider than the index it yields: a uint8_t would wrap from 255 to 0 and never
  // reach 256.
  for (unsigned index = 1; index < 256 && bestDistance != 0; ++index) {
    const std::uint32_t d = distance(rgb, paletteRgb(static_cast<std::uint8_t>(index)));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<std::uint8_t>(index);
    }
  }
  return best;
}

std::uint8_t nearestGrayLevel(std::uint32_t rgb) {
  std::uint8_t best = 0;
  for (std::uint8_t level = 1; level < kGrayLevelRgb.size(); ++level) {
    if (distance(rgb, kGrayLevelRgb[level]) < distance(rgb, kGrayLevelRgb[best])) best = level;
  }
  return best;
}

bool isGrayLevel(std::uint32_t rgb) {
  return std::find(kGrayLevelRgb.begin(), kGrayLevelRgb.end(), rgb) != kGrayLevelRgb.end();
}

}  // namespace carousix::mapping
