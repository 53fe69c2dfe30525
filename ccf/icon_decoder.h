// Decoding the picture data of a CCF icon object into one byte (or, for 32-bit icons, four bytes)
// a pixel. The encoding comes from the icon's type word, never from the file's model: a gray
// icon in a colour file still decodes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

// Bits of an icon's type word.
inline constexpr std::uint16_t kIconCompressed = 0x8000;
inline constexpr std::uint16_t kIconEncodingMask = 0x0781;
inline constexpr std::uint16_t kIconGray4 = 0x0100;
inline constexpr std::uint16_t kIconColour256 = 0x0701;
inline constexpr std::uint16_t kIconArgb32 = 0x0781;

// The encoding a type word selects.
IconEncoding iconEncodingOf(std::uint16_t type);

// Decodes `data` (the bytes after the icon's head) of a `width` x `height` icon of type word
// `type` into `icon`. On failure, `problem` says what is wrong with the data, and `icon` is left
// unspecified. The pixel count is checked against what the data can hold before any pixel
// buffer is made, so a small object cannot claim a huge picture.
[[nodiscard]] bool decodeIcon(std::uint16_t width, std::uint16_t height, std::uint16_t type,
                              std::span<const std::uint8_t> data, Icon& icon, std::string& problem);

}  // namespace carousix::ccf
