#include "preview/preview_data.h"

#include <string>
#include <utility>

#include "csf/csf_line_list.h"
#include "mapping/csf_from_ccf.h"
#include "preview/picture_file.h"
#include "text/console.h"

namespace carousix::preview {

PictureFile MemoryFolderPictures::load(std::string_view name) const {
  // A picture not found is shown as a marked box; the compiler's words on it are not wanted.
  const text::ConsoleCapture quiet;
  const mapping::PictureFiles::value_type* found =
      mapping::resolvePicture(files_, name, [] { return std::string(); });
  if (found == nullptr) return {PictureProblem::kMissing, {}};
  return pictureFromBytes(found->second);
}

std::unique_ptr<PictureSource> decompileForPreview(std::span<const std::uint8_t> bytes,
                                                   std::string_view fileName,
                                                   const ccf::ReadOptions& options,
                                                   csf::CsfNode& root) {
  const std::optional<ccf::Configuration> configuration = ccf::readCcf(bytes, fileName, options);
  // Null stands for a failed read alone: a configuration without icons still gives a source, an
  // empty one.
  if (!configuration) return nullptr;
  auto pictures = std::make_unique<MemoryPictures>();
  for (mapping::PictureFile& picture : mapping::csfFromCcf(*configuration, root)) {
    // MemoryPictures finds exact names only, so each icon must be stored under the name the tree's
    // statements use.
    pictures->add(mapping::csfPictureName(picture.name), std::move(picture.bytes));
  }
  return pictures;
}

std::optional<PreviewDocument> previewOfCcf(std::span<const std::uint8_t> bytes,
                                            std::string_view fileName,
                                            const ccf::ReadOptions& options) {
  csf::CsfNode root;
  const std::unique_ptr<PictureSource> pictures =
      decompileForPreview(bytes, fileName, options, root);
  if (!pictures) return std::nullopt;
  return buildPreviewDocument(root, *pictures, fileName);
}

std::optional<PreviewDocument> previewOfCsf(std::string_view text,
                                            const mapping::PictureFiles& pictures,
                                            std::string_view fileName) {
  csf::CsfLineList lines;
  lines.addText(text);
  csf::CsfNode root;
  std::size_t cursor = 0;
  if (!root.parse(lines, cursor)) return std::nullopt;
  // The temporary source need only live through this call: the document holds its pictures as
  // text.
  return buildPreviewDocument(root, MemoryFolderPictures(pictures), fileName);
}

}  // namespace carousix::preview
