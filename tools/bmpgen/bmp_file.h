// Uncompressed Windows BMP files as the Pronto's editor takes them: a BITMAPFILEHEADER, a
// BITMAPINFOHEADER, a palette and the pixel rows from the bottom up, each row padded to a
// multiple of 4 bytes. All numbers are little-endian.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/bmp_reader.h"
#include "tools/bmpgen/gray_picture.h"

namespace carousix {

// 4 bits per pixel, two pixels a byte with the left one in the high half, and a palette of
// exactly the four grays, palette index = Gray value.
std::string encodeBmp(const GrayPicture& picture);

// Reads an uncompressed BMP (see picture/bmp_reader.h). On a file that is not one, or is cut
// short or inconsistent, prints why and gives nothing.
std::optional<picture::DecodedBmp> decodeBmp(std::string_view bytes);

}  // namespace carousix
