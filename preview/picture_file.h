// The picture files a configuration names in its Icon and ActiveIcons statements, read from
// beside the CSF file for embedding in a page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carousix {

// The picture names of an Icon("..."), ActiveIcons("...", ...) or similar statement (any
// statement name ending in "Icon" or "Icons", letter case ignored): every double-quoted
// argument, in order. Empty for any other statement.
std::vector<std::string> pictureNames(std::string_view statement);

// The file a picture name refers to: relative to `folder` (the CSF file's), with "\" as the
// folder separator as on the remote's PC. A leading separator or drive does not leave `folder`.
std::filesystem::path picturePath(const std::filesystem::path& folder, std::string_view name);

// The picture as a data: address ("data:image/bmp;base64,..."), or none when the file cannot be
// read or is not a BMP, PNG, GIF or JPEG picture.
std::optional<std::string> pictureDataUri(const std::filesystem::path& path);

}  // namespace carousix
