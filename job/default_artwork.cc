/*
 * Builds the default pictures in memory: each character grid compiled into the tool becomes a list
 * of gray levels, then a BMP file under the grid's name.
 */
#include "job/default_artwork.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "job/default_artwork_grids.h"
#include "picture/bmp_writer.h"

namespace carousix::job {
namespace {

// The grid characters by gray level, darkest first; the build checked every grid against them.
constexpr std::string_view kGridLevels = "#+.-";

std::string bmpOfGrid(const ArtworkGrid& grid) {
  std::vector<std::uint8_t> levels;
  levels.reserve(grid.pixels.size());
  for (const char pixel : grid.pixels) {
    // The position of the character in kGridLevels is the palette index: '#' gives 0, '+' 1, '.' 2
    // and '-' 3. Reordering that string would change the grays of every picture.
    levels.push_back(static_cast<std::uint8_t>(kGridLevels.find(pixel)));
  }
  return picture::encodeIndexedBmp(grid.width, grid.height, 4, picture::grayPalette(), levels);
}

}  // namespace

std::vector<mapping::PictureFile> defaultArtwork() {
  std::vector<mapping::PictureFile> pictures;
  pictures.reserve(kArtworkGrids.size());
  for (const ArtworkGrid& grid : kArtworkGrids) {
    pictures.push_back({std::string(grid.name) + ".bmp", bmpOfGrid(grid)});
  }
  return pictures;
}

}  // namespace carousix::job
