// The pictures a CSF names, as icons of a configuration: each name resolved under the CSF's
// folder, read as a BMP, converted to the model's kind of icon and stored once however many
// elements use it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_model.h"
#include "picture/bmp_reader.h"

namespace carousix::mapping {

// The place a message about a picture starts with, e.g. "home.csf:12"; asked only for a message.
using Where = std::function<std::string()>;

// Pictures held in memory instead of a folder: the whole BMP file by its name, folders
// separated by "/" (e.g. "BMP/Play.bmp").
using PictureFiles = std::map<std::string, std::string, std::less<>>;

// The file a picture name leads to under `folder`: "\" and "/" both separate, runs of them
// count as one, and a part missing in its exact letter case is matched ignoring the case of A
// to Z. No ".." part, no absolute name, and no symbolic link out of the folder; the file must
// be a regular file. `where` starts the message printed on failure.
[[nodiscard]] std::optional<std::filesystem::path> resolvePicture(
    const std::filesystem::path& folder, std::string_view name, const Where& where);

// The same among pictures held in memory: the entry the name leads to, or null after the message.
const PictureFiles::value_type* resolvePicture(const PictureFiles& files, std::string_view name,
                                               const Where& where);

// The picture as an icon: on colour models palette indices (a picture with the remote's own
// palette keeps its indices; other colours become the nearest entry), on gray models the four
// levels (other colours the nearest level, which `otherColours` reports). A 1-bit picture of
// two gray levels becomes a two-level icon. With `argb` (the custom model) a 32-bit picture
// keeps its colours and alpha as a 32-bit icon.
ccf::Icon iconFromBmp(const picture::DecodedBmp& picture, bool colourModel, bool argb,
                      bool& otherColours);

// The bytes the icon takes in a file, its 8-byte head included.
std::size_t iconObjectSize(const ccf::Icon& icon);

// A picture's bytes, read only as far as the reading gets (csf_pictures.cc).
class PictureBytes;

class PictureStore {
 public:
  // Pictures are read from `folder`, or taken from `files` when it is not null.
  PictureStore(std::filesystem::path folder, const PictureFiles* files, std::uint32_t capability,
               ccf::Configuration& configuration)
      : folder_(std::move(folder)),
        files_(files),
        capability_(capability),
        configuration_(configuration) {}

  // The icon of picture `name` (kNone for an empty name), read and added on first use.
  [[nodiscard]] bool iconFor(std::string_view name, const Where& where, ccf::Index& icon);

  // The picture files read from the folder so far, each once, as the path they were read at;
  // none when the pictures are held in memory.
  std::vector<std::filesystem::path> filesRead() const;

 private:
  [[nodiscard]] bool load(PictureBytes& bytes, std::string_view name, const Where& where,
                          ccf::Index& icon);

  std::filesystem::path folder_;
  const PictureFiles* files_;
  std::uint32_t capability_;
  ccf::Configuration& configuration_;
  std::map<std::string, ccf::Index, std::less<>> byName_;
  std::map<std::filesystem::path, ccf::Index> byFile_;
  std::map<std::string, ccf::Index> byContent_;
};

}  // namespace carousix::mapping
