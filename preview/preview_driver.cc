#include "preview/preview_driver.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "preview/preview_document.h"
#include "preview/preview_page.h"
#include "text/console.h"
#include "text/file.h"

namespace carousix {
namespace {

void printUsage() {
  consolePrint("Carousix preview: writes one HTML page that shows the panels of a Pronto CSF\n");
  consolePrint("configuration and plays their buttons, for any web browser, offline.\n");
  consolePrint("\n");
  consolePrint("usage:\n");
  consolePrint("carousix-preview <csf file> <html file>\n");
}

bool asksForHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }

// Reads the whole configuration into the tree under `root`; the reader reports its own errors.
bool readConfiguration(const char* path, CsfNode& root) {
  const File file = openInput(path);
  if (!file) return false;
  CsfLineList lines;
  if (!lines.readLines(file.get())) return false;
  std::size_t cursor = 0;
  return root.parse(lines.lines(), cursor);
}

// The page replaces an older one only once it is written whole.
bool writePage(const char* path, std::string_view page) {
  OutputFile file;
  if (!file.open(path)) return false;
  const bool written = std::fwrite(page.data(), 1, page.size(), file.stream()) == page.size();
  return file.commit() && written;
}

}  // namespace

int runPreview(int argc, const char* const* argv) {
  if (argc != 3) {
    printUsage();
    return argc == 2 && asksForHelp(argv[1]) ? kExitSuccess : kExitUsage;
  }
  const char* csfPath = argv[1];
  const char* htmlPath = argv[2];
  CsfNode root;
  if (!readConfiguration(csfPath, root)) return kExitFailure;
  const std::filesystem::path csfFile(csfPath);
  const PreviewDocument document =
      buildPreviewDocument(root, csfFile.parent_path(), csfFile.filename().string());
  for (const std::string& name : document.missingPictures) {
    consolePrint("WARNING: Picture %s is missing or not a picture, shown as a marked box\n",
                 name.c_str());
  }
  if (!writePage(htmlPath, previewPage(document.json))) return kExitFailure;
  consolePrint("Preview written to %s\n", htmlPath);
  return kExitSuccess;
}

}  // namespace carousix
