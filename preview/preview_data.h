// The preview's data for a configuration held in memory, as the page embeds it: what
// carousix-preview draws of a file, for the browser page that draws the result of a job.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "ccf/ccf_reader.h"
#include "csf/csf_node.h"
#include "mapping/csf_pictures.h"
#include "preview/picture_source.h"
#include "preview/preview_document.h"

namespace carousix::preview {

// Pictures held in memory as the files of a CSF file's folder, "BMP/Play.bmp": a name the
// configuration gives is found as a compile finds it there ("\" or "/", letter case of A to Z
// ignored where the exact name is missing).
class MemoryFolderPictures final : public PictureSource {
 public:
  explicit MemoryFolderPictures(const mapping::PictureFiles& files) : files_(files) {}

  PictureFile load(std::string_view name) const override;

 private:
  const mapping::PictureFiles& files_;
};

// Decompiles the CCF file `bytes` into the tree under `root`; gives its icons as the pictures the
// tree names, or none after the reader's message.
std::unique_ptr<PictureSource> decompileForPreview(std::span<const std::uint8_t> bytes,
                                                   std::string_view fileName,
                                                   const ccf::ReadOptions& options,
                                                   csf::CsfNode& root);

// The page's data for the CCF file `bytes`; none after the reader's message.
std::optional<PreviewDocument> previewOfCcf(std::span<const std::uint8_t> bytes,
                                            std::string_view fileName,
                                            const ccf::ReadOptions& options = {});

// The page's data for the CSF text `text` with the pictures of its folder `pictures`; none after
// the reader's message.
std::optional<PreviewDocument> previewOfCsf(std::string_view text,
                                            const mapping::PictureFiles& pictures,
                                            std::string_view fileName);

}  // namespace carousix::preview
