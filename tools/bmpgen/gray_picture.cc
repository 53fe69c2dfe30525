/*
 * Turns a text grid into a GrayPicture. readGrayGrid() cuts the text into rows with nextGridRow(),
 * has readGridRow() check and store each one, and compares the row count last. The first fault is
 * reported and ends the read without a picture.
 */
#include "tools/bmpgen/gray_picture.h"

#include <cassert>
#include <string>

#include "tools/bmpgen/report.h"

namespace carousix {
namespace {

std::optional<picture::Gray> grayOfGridChar(char c) {
  switch (c) {
    case '#':
      return picture::Gray::kBlack;
    case '+':
      return picture::Gray::kDarkGray;
    case '.':
      return picture::Gray::kLightGray;
    case '-':
      return picture::Gray::kWhite;
    default:
      return std::nullopt;
  }
}

// Splits off the next row of the grid, without its line end.
std::string_view nextGridRow(std::string_view& rest) {
  // A line end that closes the text adds no row: "##\n" is one row, while "##\n\n" is two, the
  // second empty.
  const std::size_t end = rest.find('\n');
  std::string_view row = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
  return row;
}

[[nodiscard]] bool readGridRow(std::string_view row, std::uint32_t y, std::string_view name,
                               GrayPicture& picture) {
  // The %s in the reports needs a terminated string, which a view does not promise.
  const std::string label(name);
  // Checked before the loop, because row[x] has no bounds check.
  if (row.size() != picture.width()) {
    reportArtworkError("%s line %u: %zu pixels, expected %u", label.c_str(), y + 1, row.size(),
                       picture.width());
    return false;
  }
  for (std::uint32_t x = 0; x < picture.width(); ++x) {
    const std::optional<picture::Gray> gray = grayOfGridChar(row[x]);
    if (!gray) {
      reportArtworkError("%s line %u column %u: '%c' is not one of # + . -", label.c_str(), y + 1,
                         x + 1, row[x]);
      return false;
    }
    picture.set(x, y, *gray);
  }
  return true;
}

}  // namespace

GrayPicture::GrayPicture(std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height), pixels_(std::size_t{width} * height, picture::Gray::kWhite) {}

std::size_t GrayPicture::index(std::uint32_t x, std::uint32_t y) const {
  assert(x < width_ && y < height_);
  // Widened before multiplying, so a large picture does not wrap at 32 bits.
  return std::size_t{y} * width_ + x;
}

std::optional<GrayPicture> readGrayGrid(std::string_view text, std::string_view name,
                                        std::uint32_t width, std::uint32_t height) {
  GrayPicture picture(width, height);
  std::string_view rest = text;
  std::uint32_t rows = 0;
  while (!rest.empty()) {
    const std::string_view row = nextGridRow(rest);
    // Rows past the height are only counted: set() has no place for them, and the report below
    // needs the full count.
    if (rows < height && !readGridRow(row, rows, name, picture)) return std::nullopt;
    ++rows;
  }
  if (rows != height) {
    const std::string label(name);
    reportArtworkError("%s: height %u, expected %u", label.c_str(), rows, height);
    return std::nullopt;
  }
  return picture;
}

}  // namespace carousix
