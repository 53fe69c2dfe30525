#include "preview/preview_driver.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_reader.h"
#include "ccf/csf_from_ccf.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "preview/picture_source.h"
#include "preview/preview_document.h"
#include "preview/preview_page.h"
#include "text/console.h"
#include "text/file.h"

namespace carousix {
namespace {

constexpr std::string_view kForce = "--force";

void printUsage() {
  consolePrint("Carousix preview: writes one HTML page that shows the panels of a Pronto\n");
  consolePrint(
      "configuration, a CSF file or the remote's own CCF file, and plays their buttons,\n");
  consolePrint("for any web browser, offline.\n");
  consolePrint("\n");
  consolePrint("usage:\n");
  consolePrint("carousix-preview [--force] <csf or ccf file> <html file>\n");
  consolePrint("\n");
  consolePrint("A CCF file is shown with the pictures it holds; a CSF file's pictures are read\n");
  consolePrint("from its own folder.\n");
  consolePrint("A jump or alias that leads nowhere is a broken reference: each is named, and\n");
  consolePrint("the page is not written (exit status 1) unless --force is given.\n");
}

bool asksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// The configuration shown: its statement tree, and where the pictures it names come from.
struct ShownConfiguration {
  CsfNode root;
  std::unique_ptr<PictureSource> pictures;
};

// The whole file at `path`, read as it is; none after the message.
std::optional<std::string> readInput(const char* path) {
  const File file = openInput(path);
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);
  if (std::ferror(file.get())) {
    consolePrint("ERROR: Cannot read input file\n");
    return std::nullopt;
  }
  return bytes;
}

// A CSF text into the tree; its pictures lie in the CSF file's folder. The reader reports its
// own errors.
bool readCsf(std::string_view text, const std::filesystem::path& path, ShownConfiguration& shown) {
  CsfLineList lines;
  lines.addText(text);
  std::size_t cursor = 0;
  if (!shown.root.parse(lines.lines(), cursor)) return false;
  shown.pictures = std::make_unique<FolderPictures>(path.parent_path());
  return true;
}

// The remote's CCF file, decompiled into the tree in memory, its icons as the BMP files the
// tree names. The CCF reader reports its own errors.
bool readCcf(std::string_view bytes, const char* path, ShownConfiguration& shown) {
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  const std::optional<ccf::Configuration> configuration = ccf::readCcf(data, path);
  if (!configuration) return false;
  auto pictures = std::make_unique<MemoryPictures>();
  for (ccf::PictureFile& picture : ccf::csfFromCcf(*configuration, shown.root)) {
    pictures->add(ccf::csfPictureName(picture.name), std::move(picture.bytes));
  }
  shown.pictures = std::move(pictures);
  return true;
}

// Reads the configuration at `path`, a CCF file when its header says so, else a CSF file.
bool readConfiguration(const char* path, ShownConfiguration& shown) {
  const std::optional<std::string> bytes = readInput(path);
  if (!bytes) return false;
  const std::span<const std::uint8_t> head(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                           bytes->size());
  if (ccf::looksLikeCcf(head)) return readCcf(*bytes, path, shown);
  return readCsf(*bytes, path, shown);
}

// The page replaces an older one only once it is written whole.
bool writePage(const char* path, std::string_view page) {
  OutputFile file;
  if (!file.open(path)) return false;
  const bool written = std::fwrite(page.data(), 1, page.size(), file.stream()) == page.size();
  return file.commit() && written;
}

// Names every broken reference and sums them up; gives whether the page may be written.
bool reportBrokenReferences(const std::vector<BrokenReference>& broken, bool force) {
  if (broken.empty()) return true;
  const char* prefix = force ? "WARNING" : "ERROR";
  for (const BrokenReference& reference : broken) {
    consolePrint("%s: Broken %s in %s: %s\n", prefix, reference.kind.c_str(),
                 reference.place.c_str(), reference.problem.c_str());
  }
  const char* plural = broken.size() == 1 ? "" : "s";
  if (force) {
    consolePrint("WARNING: %zu broken reference%s, marked in the page's log\n", broken.size(),
                 plural);
  } else {
    consolePrint("ERROR: %zu broken reference%s, no page written (--force writes it anyway)\n",
                 broken.size(), plural);
  }
  return force;
}

}  // namespace

int runPreview(int argc, const char* const* argv) {
  // --force may stand anywhere; the other arguments are the two paths.
  std::vector<const char*> paths;
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == kForce) {
      force = true;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 2) {
    printUsage();
    const bool help = argc == 2 && asksForHelp(argv[1]);
    return help ? kExitSuccess : kExitUsage;
  }
  const char* inputPath = paths[0];
  const char* htmlPath = paths[1];
  ShownConfiguration shown;
  if (!readConfiguration(inputPath, shown)) return kExitFailure;
  const PreviewDocument document = buildPreviewDocument(
      shown.root, *shown.pictures, std::filesystem::path(inputPath).filename().string());
  for (const PictureNote& picture : document.pictureProblems) {
    consolePrint("WARNING: Picture %s %s, shown as a marked box\n", picture.name.c_str(),
                 pictureProblemText(picture.problem));
  }
  if (!reportBrokenReferences(document.brokenReferences, force)) return kExitFailure;
  if (!writePage(htmlPath, previewPage(document.json))) return kExitFailure;
  consolePrint("Preview written to %s\n", htmlPath);
  return kExitSuccess;
}

}  // namespace carousix
