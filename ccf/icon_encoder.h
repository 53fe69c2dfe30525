// The data of a CCF icon object from an icon's pixels: 4 grays plain (rows of an even number of
// bytes) or compressed (runs and literals), 256 colours plain (padded to 16 bytes) and 32 bits
// plain (A, R, G, B a pixel, custom model only).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ccf/ccf_model.h"

namespace carousix::ccf {

// The type words of the icon head.
inline constexpr std::uint16_t kIconGray4 = 0x0100;
inline constexpr std::uint16_t kIconGray4Compressed = 0x8100;
inline constexpr std::uint16_t kIconColour256 = 0x0701;
inline constexpr std::uint16_t kIconArgb32 = 0x0781;

struct EncodedIcon {
  std::uint16_t type = kIconGray4;
  std::vector<std::uint8_t> data;  // what follows the head
};

// Requires: pixels.size() == width * height; levels 0-3 for 4-gray pixels.
// Two bits a pixel, most significant first; each row is ceil(width / 4) bytes rounded up to even.
std::vector<std::uint8_t> encodeGray4Plain(const Icon& icon);
// One stream of runs (4-32 pixels of one level) and literals (3 pixels) over the whole image,
// zero-padded to even length. None when the stream would not end with a run: a remote may drop a
// last literal that reaches past the image, so such an image is stored plain.
std::optional<std::vector<std::uint8_t>> encodeGray4Compressed(const Icon& icon);

// Requires: the pixels are valid for the icon's encoding (see Icon).
// The smaller of the two 4-gray forms for gray levels (two-level icons included: every gray model
// reads 4-gray, while the row length a remote expects of two-level data is unsettled), plain
// compressed only when strictly smaller; plain 256 colours padded to a multiple of 16 bytes; plain
// 32 bits.
EncodedIcon encodeIcon(const Icon& icon);

}  // namespace carousix::ccf
