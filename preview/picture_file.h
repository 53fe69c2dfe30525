// The picture files a configuration names in its Icon and ActiveIcons statements, read from
// the CSF file's folder for embedding in a page. Only regular files inside that folder are read:
// a name cannot climb out of it with "..", a drive or a leading separator, nor through a
// symbolic link, and nothing is opened that could block (a FIFO, a device).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix::preview {

// The largest picture embedded; the remote's whole screen is 240 x 220 pixels.
inline constexpr std::uintmax_t kMaxPictureBytes = 1 << 20;

enum class PictureProblem : int {
  kNone = 0,
  kMissing = 1,  // no such file, or not a BMP, PNG, GIF or JPEG picture
  kOutsideFolder = 2,
  kNotRegularFile = 3,
  kTooLarge = 4,
};

struct PictureFile {
  PictureProblem problem = PictureProblem::kNone;
  std::string dataUri;  // "data:image/bmp;base64,..." when there is no problem
};

// The picture names of an Icon("..."), ActiveIcons("...", ...) or similar statement (any
// statement name ending in "Icon" or "Icons", letter case ignored): every double-quoted
// argument, in order. Empty for any other statement.
std::vector<std::string> pictureNames(std::string_view statement);

// The file a picture name refers to: relative to `folder` (the CSF file's), with "\" as the
// folder separator as on the remote's PC, "." parts and doubled separators skipped. None when
// the name would leave the folder: a ".." part, a leading separator or a drive ("C:").
std::optional<std::filesystem::path> picturePath(const std::filesystem::path& folder,
                                                 std::string_view name);

// Reads the picture `name` from inside `folder` as a data: address.
PictureFile loadPicture(const std::filesystem::path& folder, std::string_view name);

// The whole picture file `bytes` as a data: address: a BMP, PNG, GIF or JPEG of at most
// kMaxPictureBytes.
PictureFile pictureFromBytes(std::string_view bytes);

// What the console and the page say about a picture with `problem`, after its name.
const char* pictureProblemText(PictureProblem problem);

}  // namespace carousix::preview
