// Where the preview takes the pictures a configuration names: the folder of a CSF file, or the
// pictures of a CCF file, decoded into BMP files held in memory.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "preview/picture_file.h"

namespace carousix::preview {

class PictureSource {
 public:
  virtual ~PictureSource() = default;

  // The picture a configuration names `name`, as a data: address or with its problem.
  virtual PictureFile load(std::string_view name) const = 0;
};

// The pictures inside the folder of a CSF file, read as loadPicture reads them.
class FolderPictures final : public PictureSource {
 public:
  explicit FolderPictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

  PictureFile load(std::string_view name) const override { return loadPicture(folder_, name); }

 private:
  std::filesystem::path folder_;
};

// Pictures held in memory by the exact name the configuration gives them; nothing is read from
// a disk.
class MemoryPictures final : public PictureSource {
 public:
  void add(std::string name, std::string bytes) {
    pictures_.insert_or_assign(std::move(name), std::move(bytes));
  }

  PictureFile load(std::string_view name) const override;

 private:
  std::map<std::string, std::string, std::less<>> pictures_;
};

}  // namespace carousix::preview
