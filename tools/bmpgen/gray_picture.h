// A picture in the four gray levels of the Pronto's screen, and the text grid it is drawn in:
// one character per pixel, one line per row from the top ('#' black, '+' dark gray,
// '.' light gray, '-' white).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "picture/gray_levels.h"

namespace carousix {

// Width and height are fixed at construction; every pixel starts white.
class GrayPicture {
 public:
  GrayPicture(std::uint32_t width, std::uint32_t height);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // Requires: x < width(), y < height() (y counts from the top row).
  picture::Gray at(std::uint32_t x, std::uint32_t y) const { return pixels_[index(x, y)]; }
  void set(std::uint32_t x, std::uint32_t y, picture::Gray gray) { pixels_[index(x, y)] = gray; }

 private:
  std::size_t index(std::uint32_t x, std::uint32_t y) const;

  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<picture::Gray> pixels_;  // row by row from the top
};

// Reads a text grid that must be exactly width by height pixels. A row may end in "\r\n"; the
// last row may lack its line end. On a fault prints it, naming `name` and the line, and gives
// nothing.
std::optional<GrayPicture> readGrayGrid(std::string_view text, std::string_view name,
                                        std::uint32_t width, std::uint32_t height);

}  // namespace carousix
