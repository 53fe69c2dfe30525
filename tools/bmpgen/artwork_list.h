// The list of pictures the generated "CD List" device names, with the size at which the device
// places each one: artwork/sizes.txt, one "name width height" line per picture, where name is
// the file name under BMP\ without ".bmp".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix {

struct ArtworkSize {
  std::string name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Pictures larger than this on either side are refused; the remote's screen is 240 by 220.
inline constexpr std::uint32_t kMaxArtworkSide = 1024;

// Reads the list in file order. Names are letters and digits, each listed once; sizes are 1 to
// kMaxArtworkSide. On a fault prints it with its line number and gives nothing.
std::optional<std::vector<ArtworkSize>> readArtworkList(std::string_view text);

}  // namespace carousix
