#include "preview/preview_driver.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

constexpr std::string_view kForce = "--force";

void printUsage() {
  consolePrint("Carousix preview: writes one HTML page that shows the panels of a Pronto CSF\n");
  consolePrint("configuration and plays their buttons, for any web browser, offline.\n");
  consolePrint("\n");
  consolePrint("usage:\n");
  consolePrint("carousix-preview [--force] <csf file> <html file>\n");
  consolePrint("\n");
  consolePrint("A jump or alias that leads nowhere is a broken reference: each is named, and\n");
  consolePrint("the page is not written (exit status 1) unless --force is given.\n");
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
  const char* csfPath = paths[0];
  const char* htmlPath = paths[1];
  CsfNode root;
  if (!readConfiguration(csfPath, root)) return kExitFailure;
  const std::filesystem::path csfFile(csfPath);
  const PreviewDocument document =
      buildPreviewDocument(root, csfFile.parent_path(), csfFile.filename().string());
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
