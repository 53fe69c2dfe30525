/*
 * Maps between RGB colours and a 256-entry palette or the gray levels, taking the entry with the
 * smallest squared RGB distance and, on a tie, the lowest index or level.
 */
#include "ccf/ccf_palette.h"

#include <algorithm>

namespace carousix::ccf {
namespace {

constexpr std::array<std::uint32_t, 24> kBlues{
    0xC0D0F0u, 0x90B0F0u, 0x7090D0u, 0x5070D0u, 0x3060E0u, 0x4050E0u, 0x2040C0u, 0x2030B0u,
    0xA0A0D0u, 0x7070A0u, 0x505090u, 0x304090u, 0x303080u, 0x202070u, 0x101070u, 0x101050u,
    0xD0B0D0u, 0xB090B0u, 0x908090u, 0xA080A0u, 0x908090u, 0x907090u, 0x807080u, 0x806080u};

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
  if (index < 216) {
    // The first 216 entries are a 6 x 6 x 6 cube with red changing fastest: index 44 gives steps
    // 2, 1 and 1, so 0x663333.
    const std::uint32_t r = index % 6 * 51;
    const std::uint32_t g = index / 6 % 6 * 51;
    const std::uint32_t b = index / 36 * 51;
    return r << 16 | g << 8 | b;
  }
  if (index < 240) return kBlues[index - 216];
  // Index 240 is white; 241 to 255 fall from 240 to 16 in steps of 16, so black comes from index
  // 0.
  const std::uint32_t level = index == 240 ? 255u : 256u - 16u * (index - 240u);
  return level * 0x010101u;
}

std::uint8_t nearestPaletteIndex(std::uint32_t rgb) {
  std::uint8_t best = 0;
  std::uint32_t bestDistance = distance(rgb, paletteRgb(0));
  // An exact match ends the search: 0x908090 stands twice among the blues and gives 234, not 236.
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

}  // namespace carousix::ccf
