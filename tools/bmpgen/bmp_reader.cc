/*
 * Hands the bytes to picture::readBmp and, when that yields no picture, prints the reason it gave.
 */
#include "picture/bmp_reader.h"

#include "tools/bmpgen/bmp_file.h"
#include "tools/bmpgen/report.h"

namespace carousix {

std::optional<picture::DecodedBmp> decodeBmp(std::string_view bytes) {
  const char* why = "";
  std::optional<picture::DecodedBmp> decoded = picture::readBmp(bytes, why);
  if (!decoded) reportArtworkError("not a usable BMP file: %s", why);
  return decoded;
}

}  // namespace carousix
