// The names a CSF configuration gives the remote's four grays, in the colour statements of
// panels, frames and buttons (BackColor(DarkGray); ActiveUnselectedColor(LightGray,Black); ...).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "picture/gray_levels.h"

namespace carousix::csf {

// By gray level, darkest first.
inline constexpr std::array<std::string_view, picture::kGrayCount> kGrayNames{"Black", "DarkGray",
                                                                              "LightGray", "White"};

// The name of `gray`; a value beyond the four levels is named as Black.
constexpr std::string_view grayName(picture::Gray gray) {
  const auto level = static_cast<std::size_t>(gray);
  return kGrayNames[level < kGrayNames.size() ? level : 0];
}

}  // namespace carousix::csf
