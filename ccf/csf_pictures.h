// The pictures a CSF names, as icons of a configuration: each name resolved under the CSF's
// folder, read as a BMP, converted to the model's kind of icon and stored once however many
// elements use it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ccf/ccf_model.h"
#include "picture/bmp_reader.h"

namespace carousix::ccf {

// The file a picture name leads to under `folder`: "\" and "/" both separate, runs of them
// count as one, and a part missing in its exact letter case is matched ignoring the case of A
// to Z. No ".." part, no absolute name, and no symbolic link out of the folder; the file must
// be a regular file. `where` (e.g. "home.csf:12") starts the message printed on failure.
[[nodiscard]] std::optional<std::filesystem::path> resolvePicture(
    const std::filesystem::path& folder, std::string_view name, std::string_view where);

// The picture as an icon: on colour models palette indices (a picture with the remote's own
// palette keeps its indices; other colours become the nearest entry), on gray models the four
// levels (other colours the nearest level, which `otherColours` reports). A 1-bit picture of
// two gray levels becomes a two-level icon.
Icon iconFromBmp(const DecodedBmp& picture, bool colourModel, bool& otherColours);

// The bytes the icon takes in a file, its 8-byte head included.
std::size_t iconObjectSize(const Icon& icon);

// Where the picture files a CSF names are read from.
class PictureSource {
 public:
  virtual ~PictureSource() = default;

  // The file picture `name` leads to, as a key that every name of that file shares; none, after
  // an error starting with `where` was printed.
  virtual std::optional<std::string> find(std::string_view name, std::string_view where) = 0;
  // The whole file `find` gave; false when it cannot be read.
  [[nodiscard]] virtual bool read(const std::string& file, std::string& bytes) = 0;
};

// The files under a folder, named as resolvePicture takes them.
class FolderPictures final : public PictureSource {
 public:
  explicit FolderPictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::optional<std::string> find(std::string_view name, std::string_view where) override;
  [[nodiscard]] bool read(const std::string& file, std::string& bytes) override;

 private:
  std::filesystem::path folder_;
};

// Files held in memory, each under its path in a folder that holds nothing else (parts
// separated by "/", e.g. "BMP/Play.bmp"). Names lead to them by the rules of resolvePicture:
// either separator, runs of them as one, a path missing in its exact letter case matched
// ignoring the case of A to Z (of several, the first in byte order), no ".." and no absolute
// name.
class MemoryPictures final : public PictureSource {
 public:
  // Adds or replaces the file at `path`.
  void add(std::string path, std::string bytes);

  std::optional<std::string> find(std::string_view name, std::string_view where) override;
  [[nodiscard]] bool read(const std::string& file, std::string& bytes) override;

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

class PictureStore {
 public:
  // Pictures read from `source`, which must outlive the store.
  PictureStore(PictureSource& source, std::uint32_t capability, Configuration& configuration)
      : source_(source), capability_(capability), configuration_(configuration) {}
  // Pictures read from the files under `folder`.
  PictureStore(std::filesystem::path folder, std::uint32_t capability, Configuration& configuration)
      : folderSource_(std::make_unique<FolderPictures>(std::move(folder))),
        source_(*folderSource_),
        capability_(capability),
        configuration_(configuration) {}

  // The icon of picture `name` (kNone for an empty name), read and added on first use.
  [[nodiscard]] bool iconFor(std::string_view name, std::string_view where, Index& icon);

 private:
  [[nodiscard]] bool load(const std::string& file, std::string_view name, std::string_view where,
                          Index& icon);

  std::unique_ptr<PictureSource> folderSource_;
  PictureSource& source_;
  std::uint32_t capability_;
  Configuration& configuration_;
  std::map<std::string, Index, std::less<>> byName_;
  std::map<std::string, Index> byFile_;
  std::map<std::string, Index> byContent_;
};

}  // namespace carousix::ccf
