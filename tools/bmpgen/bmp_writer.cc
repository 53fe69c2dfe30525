/*
 * Flattens the picture into one level per pixel, row by row from y = 0, and passes these to the
 * 4-bit encoder as indexes into the gray palette.
 */
#include "picture/bmp_writer.h"

#include <vector>

#include "tools/bmpgen/bmp_file.h"

namespace carousix {

std::string encodeBmp(const GrayPicture& picture) {
  std::vector<std::uint8_t> levels;
  levels.reserve(std::size_t{picture.width()} * picture.height());
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    for (std::uint32_t x = 0; x < picture.width(); ++x) {
      levels.push_back(static_cast<std::uint8_t>(picture.at(x, y)));
    }
  }
  return picture::encodeIndexedBmp(picture.width(), picture.height(), 4, picture::grayPalette(),
                                   levels);
}

}  // namespace carousix
