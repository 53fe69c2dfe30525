// The four gray levels of the remote's gray screens and the intensity that stands for each in a
// picture file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace carousix::picture {

// The screen's gray levels, darkest first; the value is the palette index in the BMP files.
enum class Gray : std::uint8_t { kBlack = 0, kDarkGray = 1, kLightGray = 2, kWhite = 3 };

inline constexpr std::size_t kGrayCount = 4;

// The gray level as a number, 0 black to 3 white: its palette index.
constexpr std::uint8_t grayIndex(Gray gray) { return static_cast<std::uint8_t>(gray); }

// The intensity (red = green = blue) that stands for each gray level, by palette index.
inline constexpr std::array<std::uint8_t, kGrayCount> kGrayIntensities = {0, 80, 176, 255};

}  // namespace carousix::picture
