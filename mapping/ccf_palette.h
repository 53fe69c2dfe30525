// The colours of the remote's screens: the four gray levels of the gray models and the 256-entry
// palette of the colour models (a 6x6x6 cube, 24 blues and purples, a gray ramp).
#pragma once

#include <array>
#include <cstdint>

#include "picture/gray_levels.h"

namespace carousix::mapping {

// The four gray levels, 0 black to 3 white, as 0xRRGGBB: the grays of the default pictures.
inline constexpr std::array<std::uint32_t, picture::kGrayCount> kGrayLevelRgb{
    picture::kGrayIntensities[0] * 0x010101u, picture::kGrayIntensities[1] * 0x010101u,
    picture::kGrayIntensities[2] * 0x010101u, picture::kGrayIntensities[3] * 0x010101u};
// The palette indices colour models use for the four named colours Black, DarkGray,
// LightGray and White.
inline constexpr std::array<std::uint8_t, picture::kGrayCount> kNamedColourIndices{0, 252, 244,
                                                                                   215};

// Palette entry `index` as 0xRRGGBB.
std::uint32_t paletteRgb(std::uint8_t index);
// The palette entry nearest to `rgb` (sum of squared differences; the lowest index on a tie).
std::uint8_t nearestPaletteIndex(std::uint32_t rgb);
// The gray level nearest to `rgb`, and whether it is exactly that level.
std::uint8_t nearestGrayLevel(std::uint32_t rgb);
bool isGrayLevel(std::uint32_t rgb);

}  // namespace carousix::mapping
