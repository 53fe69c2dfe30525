// Pictures known by their own names, such as the default pictures of the CD List device: a
// decompiled icon that shows exactly one of them keeps that picture's name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ccf/ccf_model.h"
#include "mapping/csf_from_ccf.h"

namespace carousix::mapping {

class KnownPictures {
 public:
  KnownPictures() = default;
  // The pictures as a remote of `capability` stores them: each BMP converted to that remote's
  // kind of icon, as compile converts it. A picture that is no usable BMP is left out.
  KnownPictures(std::span<const PictureFile> pictures, std::uint32_t capability);

  // The file name of the known picture whose pixels `icon` shows (e.g. "ArtistHeader.bmp"), or
  // null.
  const std::string* nameOf(const ccf::Icon& icon) const;

 private:
  struct Known {
    std::string name;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string bmp;  // the picture as decompile writes an icon of it
  };
  std::vector<Known> known_;
};

}  // namespace carousix::mapping
