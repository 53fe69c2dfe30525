// The 256-colour palette of the colour remotes, index -> RGB: a 6x6x6 cube (red varying fastest)
// at 0-215, a table of blues and purples at 216-239 and a gray ramp at 240-255. The colours are
// an editor's rendering; the files themselves hold only the indices.
#pragma once

#include <cstdint>
#include <span>

#include "picture/bmp_writer.h"

namespace carousix::picture {

inline constexpr std::size_t kRemotePaletteSize = 256;

std::span<const BmpColour, kRemotePaletteSize> remotePalette();

}  // namespace carousix::picture
