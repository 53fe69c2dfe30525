#include "preview/preview_driver.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ccf/ccf_reader.h"
#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "io/input_file.h"
#include "io/output_file.h"
#include "mapping/csf_from_ccf.h"
#include "preview/picture_source.h"
#include "preview/preview_data.h"
#include "preview/preview_document.h"
#include "preview/preview_page.h"
#include "text/console.h"
#include "text/file.h"
#include "text/file_signature.h"
#include "text/report.h"
#include "text/text_format.h"
#include "version/program_version.h"

namespace carousix::preview {

using csf::CsfLineList;
using csf::CsfNode;

using text::beginsLikeCcf;
using text::consolePrint;
using text::formatText;
using text::reportError;
using text::reportWarning;

namespace {

void printUsage() {
  consolePrint("Carousix preview: writes one HTML page that shows the panels of a Pronto\n");
  consolePrint(
      "configuration, a CSF file or the remote's own CCF file, and plays their buttons,\n");
  consolePrint("for any web browser, offline.\n");
  consolePrint("\n");
  consolePrint("usage:\n");
  consolePrint("carousix-preview [--force] [--ignore-crc] <csf or ccf file> <html file>\n");
  consolePrint("carousix-preview --help | -h | --version\n");
  consolePrint("\n");
  consolePrint("A CCF file is shown with the pictures it holds; a CSF file's pictures are read\n");
  consolePrint("from its own folder.\n");
  consolePrint("A jump or alias that leads nowhere is a broken reference: each is named, and\n");
  consolePrint("the page is not written (exit status 1) unless --force is given.\n");
  consolePrint("--ignore-crc reads a CCF file whose checksum does not match (a warning).\n");
  consolePrint("ERROR and WARNING lines go to standard error, everything else to standard\n");
  consolePrint("output.\n");
}

// The command line: the two paths and the options, which may stand anywhere among them.
struct PreviewArguments {
  std::vector<const char*> paths;
  bool force = false;
  ccf::ReadOptions read;
  bool help = false;
  bool version = false;
};

// None after the message of an option the tool does not take.
std::optional<PreviewArguments> parseArguments(int argc, const char* const* argv) {
  PreviewArguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--force") {
      parsed.force = true;
    } else if (argument == "--ignore-crc") {
      parsed.read.ignoreCrc = true;
    } else if (argument == "--help" || argument == "-h") {
      parsed.help = true;
    } else if (argument == "--version") {
      parsed.version = true;
    } else if (argument.size() > 1 && argument.front() == '-') {
      reportError("Unknown option %s", argv[i]);
      return std::nullopt;
    } else {
      parsed.paths.push_back(argv[i]);
    }
  }
  return parsed;
}

// Notes in `inputs` every file a picture name of the tree leads to under `folder`, whether the
// page shows it or not: the page must not replace a picture the configuration names.
void notePictures(const CsfNode& root, const std::filesystem::path& folder, io::RunInputs& inputs) {
  std::vector<const CsfNode*> open{&root};
  while (!open.empty()) {
    const CsfNode* node = open.back();
    open.pop_back();
    for (const CsfNode* child : node->children()) {
      open.push_back(child);
      if (!child->text()) continue;
      for (const std::string& name : pictureNames(*child->text())) {
        const std::optional<std::filesystem::path> path = picturePath(folder, name);
        if (path) inputs.add(path->c_str());
      }
    }
  }
}

// The configuration shown: its statement tree, and where the pictures it names come from.
struct ShownConfiguration {
  CsfNode root;
  std::unique_ptr<PictureSource> pictures;
};

// A CSF text into the tree; its pictures lie in the CSF file's folder, and each is noted in
// `inputs`. The reader reports its own errors.
bool readCsf(std::string_view text, const std::filesystem::path& path, io::RunInputs& inputs,
             ShownConfiguration& shown) {
  CsfLineList lines;
  lines.addText(text);
  std::size_t cursor = 0;
  if (!shown.root.parse(lines.lines(), cursor)) return false;
  notePictures(shown.root, path.parent_path(), inputs);
  shown.pictures = std::make_unique<FolderPictures>(path.parent_path());
  return true;
}

// The remote's CCF file, decompiled into the tree in memory, its icons as the BMP files the
// tree names. The CCF reader reports its own errors.
bool readCcf(std::string_view bytes, const char* path, const ccf::ReadOptions& options,
             ShownConfiguration& shown) {
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  shown.pictures = decompileForPreview(data, path, options, shown.root);
  return shown.pictures != nullptr;
}

// Reads the configuration at `path`, a CCF file when its header says so, else a CSF file,
// unless the page would replace it or a picture it names.
bool readConfiguration(const char* path, const PreviewArguments& arguments,
                       ShownConfiguration& shown) {
  const std::optional<std::vector<std::uint8_t>> bytes =
      io::readWholeInput(path, io::FileMessages::kWithReason);
  if (!bytes) return false;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  io::RunInputs inputs{path};
  if (io::outputIsAnInput(arguments.paths[1], inputs)) return false;
  if (beginsLikeCcf(*bytes)) return readCcf(text, path, arguments.read, shown);
  return readCsf(text, path, inputs, shown) && !io::outputIsAnInput(arguments.paths[1], inputs);
}

// Names every broken reference and sums them up; gives whether the page may be written.
bool reportBrokenReferences(const std::vector<BrokenReference>& broken, bool force) {
  if (broken.empty()) return true;
  for (const BrokenReference& reference : broken) {
    const std::string message = formatText("Broken %s in %s: %s", reference.kind.c_str(),
                                           reference.place.c_str(), reference.problem.c_str());
    if (force) {
      reportWarning("%s", message.c_str());
    } else {
      reportError("%s", message.c_str());
    }
  }
  const char* plural = broken.size() == 1 ? "" : "s";
  if (force) {
    reportWarning("%zu broken reference%s, marked in the page's log", broken.size(), plural);
  } else {
    reportError("%zu broken reference%s, no page written (--force writes it anyway)", broken.size(),
                plural);
  }
  return force;
}

}  // namespace

int runPreview(int argc, const char* const* argv) {
  const std::optional<PreviewArguments> arguments = parseArguments(argc, argv);
  if (arguments && arguments->help) {
    printUsage();
    return io::kExitSuccess;
  }
  if (arguments && arguments->version) {
    consolePrint("carousix-preview %s\n", version::kProgramVersion);
    return io::kExitSuccess;
  }
  if (!arguments || arguments->paths.size() != 2) {
    printUsage();
    return io::kExitUsage;
  }
  const char* inputPath = arguments->paths[0];
  const char* htmlPath = arguments->paths[1];
  ShownConfiguration shown;
  if (!readConfiguration(inputPath, *arguments, shown)) return io::kExitFailure;
  const PreviewDocument document = buildPreviewDocument(
      shown.root, *shown.pictures, std::filesystem::path(inputPath).filename().string());
  for (const PictureNote& picture : document.pictureProblems) {
    reportWarning("Picture %s %s, shown as a marked box", picture.name.c_str(),
                  pictureProblemText(picture.problem));
  }
  if (!reportBrokenReferences(document.brokenReferences, arguments->force)) return io::kExitFailure;
  if (!io::writeWholeOutput(htmlPath, previewPage(document.json), io::FileMessages::kWithReason))
    return io::kExitFailure;
  consolePrint("Preview written to %s\n", htmlPath);
  return io::kExitSuccess;
}

}  // namespace carousix::preview
