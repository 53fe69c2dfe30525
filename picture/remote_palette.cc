/*
 * Builds the palette at compile time from three runs written one after another through a single
 * running index. Their order and lengths fix each colour's index: 216 cube entries, 24 table
 * entries and 16 grays make 256.
 */
#include "picture/remote_palette.h"

#include <array>

namespace carousix::picture {
namespace {

// The position here plus 216 is the palette index, so reordering entries would recolour pictures.
constexpr std::array<BmpColour, 24> kTableColours{{
    {192, 208, 240}, {144, 176, 240}, {112, 144, 208}, {80, 112, 208},  {48, 96, 224},
    {64, 80, 224},   {32, 64, 192},   {32, 48, 176},   {160, 160, 208}, {112, 112, 160},
    {80, 80, 144},   {48, 64, 144},   {48, 48, 128},   {32, 32, 112},   {16, 16, 112},
    {16, 16, 80},    {208, 176, 208}, {176, 144, 176}, {144, 128, 144}, {160, 128, 160},
    {144, 128, 144}, {144, 112, 144}, {128, 112, 128}, {128, 96, 128},
}};

constexpr std::array<BmpColour, kRemotePaletteSize> makePalette() {
  std::array<BmpColour, kRemotePaletteSize> palette{};
  std::size_t index = 0;
  for (int blue = 0; blue < 6; ++blue) {
    for (int green = 0; green < 6; ++green) {
      for (int red = 0; red < 6; ++red) {
        palette[index++] = {static_cast<std::uint8_t>(red * 51),
                            static_cast<std::uint8_t>(green * 51),
                            static_cast<std::uint8_t>(blue * 51)};
      }
    }
  }
  for (const BmpColour& colour : kTableColours) palette[index++] = colour;
  // White stands apart from the loop because 256 - 16 * 0 does not fit in a byte; the steps then
  // go from 240 down to 16.
  palette[index++] = {255, 255, 255};
  for (int step = 1; step < 16; ++step) {
    const auto level = static_cast<std::uint8_t>(256 - 16 * step);
    palette[index++] = {level, level, level};
  }
  return palette;
}

constexpr std::array<BmpColour, kRemotePaletteSize> kPalette = makePalette();

}  // namespace

std::span<const BmpColour, kRemotePaletteSize> remotePalette() { return kPalette; }

}  // namespace carousix::picture
