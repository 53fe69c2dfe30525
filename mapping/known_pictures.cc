/*
 * Recognises an icon by the BMP it would be written as. Each known picture goes from BMP to the
 * model's icon and back once, at construction; a lookup writes the asked icon the same way and
 * compares the bytes, so both sides have lost the same colours.
 */
#include "mapping/known_pictures.h"

#include <optional>

#include "mapping/csf_pictures.h"
#include "picture/bmp_reader.h"

namespace carousix::mapping {

using ccf::DeviceLayout;
using ccf::deviceLayoutOf;
using ccf::Icon;
using ccf::isColour;

KnownPictures::KnownPictures(std::span<const PictureFile> pictures, std::uint32_t capability) {
  const bool colour = isColour(capability);
  const bool custom = deviceLayoutOf(capability) == DeviceLayout::kCustom;
  for (const PictureFile& picture : pictures) {
    const char* why = "";
    const std::optional<picture::DecodedBmp> decoded = picture::readBmp(picture.bytes, why);
    if (!decoded) continue;
    bool otherColours = false;
    const Icon icon = iconFromBmp(*decoded, colour, custom, otherColours);
    known_.push_back({picture.name, icon.width, icon.height, bmpOfIcon(icon)});
  }
}

const std::string* KnownPictures::nameOf(const Icon& icon) const {
  std::optional<std::string> bmp;  // made only for an icon of a known picture's size
  for (const Known& known : known_) {
    if (known.width != icon.width || known.height != icon.height) continue;
    if (!bmp) bmp = bmpOfIcon(icon);
    // With two known pictures of equal bytes the earlier one gives its name. The pointer leads
    // into `known_`, so it lasts no longer than this object.
    if (*bmp == known.bmp) return &known.name;
  }
  return nullptr;
}

}  // namespace carousix::mapping
