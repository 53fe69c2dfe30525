#include "job/decompile_job.h"

#include <cstdint>
#include <span>

#include "csf/csf_node.h"
#include "job/default_artwork.h"
#include "job/file_kind.h"
#include "text/file_signature.h"
#include "text/report.h"
#include "text/text_format.h"

namespace carousix::job {
namespace {

int size(std::string_view text) { return static_cast<int>(text.size()); }

// The span points into the text's own storage and is valid only as long as that is.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

bool checkIsCcf(std::string_view bytes, std::string_view name) {
  if (text::beginsLikeCcf(bytesOf(bytes))) return true;
  // This test only chooses the message; both branches refuse the file.
  if (looksLikeCsf(bytes)) {
    text::reportError("%.*s is a CSF file, not CCF: run carousix-ccf compile to make a CCF of it",
                      size(name), name.data());
  } else {
    text::reportError("%.*s is not a CCF file", size(name), name.data());
  }
  return false;
}

std::optional<DecompiledCcf> decompileCcf(std::string_view bytes, std::string_view name,
                                          const ccf::ReadOptions& options) {
  const std::optional<ccf::Configuration> configuration =
      ccf::readCcf(bytesOf(bytes), name, options);
  if (!configuration) return std::nullopt;
  csf::CsfNode root;
  DecompiledCcf decompiled;
  // This call fills `root` as well as returning the pictures, so the text can be taken from the
  // tree only after it.
  decompiled.pictures = mapping::csfFromCcf(*configuration, root, {}, defaultArtwork());
  decompiled.csf = root.toText();
  return decompiled;
}

std::string decompiledLine(std::string_view output, std::size_t pictures, std::string_view folder,
                           std::size_t written) {
  return text::formatText("Wrote %.*s and %zu pictures in %.*s (%zu new or replaced)\n",
                          size(output), output.data(), pictures, size(folder), folder.data(),
                          written);
}

}  // namespace carousix::job
