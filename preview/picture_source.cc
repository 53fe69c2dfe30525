/*
 * Looks pictures up in memory by exact name, letter case included, and encodes the bytes found.
 */
#include "preview/picture_source.h"

namespace carousix::preview {

PictureFile MemoryPictures::load(std::string_view name) const {
  const auto found = pictures_.find(name);
  if (found == pictures_.end()) return {PictureProblem::kMissing, {}};
  return pictureFromBytes(found->second);
}

}  // namespace carousix::preview
