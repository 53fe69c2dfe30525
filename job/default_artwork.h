// The default pictures the generated "CD List" device names, compiled into the tool: the same
// BMP files carousix-bmpgen draws from the grids in artwork/, 4 bits a pixel with the four grays.
#pragma once

#include <vector>

#include "mapping/csf_from_ccf.h"

namespace carousix::job {

// Every default picture under its file name in the picture folder (e.g. "ArtistHeader.bmp"), in
// the order of artwork/sizes.txt.
std::vector<mapping::PictureFile> defaultArtwork();

}  // namespace carousix::job
