// Fuzz target: a CSF file read into a tree and turned into the preview page's data.
//
// Properties: the data is one line of valid JSON for the head and one per panel, and holds no
// "<", so that nothing in it can end the page element that carries it; every broken reference
// names where it is written and why; nothing is read from outside the configuration's folder.
#include <cstdint>
#include <string>
#include <string_view>

#include "csf/csf_node.h"
#include "fuzz/fuzz_support.h"
#include "preview/preview_document.h"
#include "preview/reference_index.h"
#include "text/ascii.h"
#include "text/console.h"

namespace carousix {
namespace {

// A JSON value at `at`, checked for the grammar only; false when it is none.
class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : text_(text) {}

  bool wholeValue() { return value() && at_ == text_.size(); }

 private:
  bool value() {
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return container('}', true);
    if (c == '[') return container(']', false);
    if (c == '"') return string();
    if (text_.substr(at_).starts_with("null")) {
      at_ += 4;
      return true;
    }
    const std::size_t start = at_;
    if (c == '-') ++at_;
    while (at_ < text_.size() && text::isAsciiDigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ > start && text::isAsciiDigit(static_cast<unsigned char>(text_[at_ - 1]));
  }
  bool container(char close, bool keyed) {
    ++at_;
    if (at_ < text_.size() && text_[at_] == close) return ++at_, true;
    for (;;) {
      if (keyed && !(string() && at_ < text_.size() && text_[at_++] == ':')) return false;
      if (!value() || at_ >= text_.size()) return false;
      const char next = text_[at_++];
      if (next == close) return true;
      if (next != ',') return false;
    }
  }
  bool string() {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    for (++at_; at_ < text_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') return ++at_, true;
      if (c < 0x20) return false;
      if (c == '\\' && ++at_ >= text_.size()) return false;
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

void checkLines(const std::string& json, std::size_t panels) {
  fuzzCheck(json.find('<') == std::string::npos, "the data holds no \"<\"");
  std::size_t lines = 0;
  for (std::size_t start = 0; start < json.size(); ++lines) {
    const std::size_t end = json.find('\n', start);
    fuzzCheck(end != std::string::npos, "every line of the data ends with a line break");
    fuzzCheck(JsonChecker(std::string_view(json).substr(start, end - start)).wholeValue(),
              "every line of the data is one JSON value");
    start = end + 1;
  }
  fuzzCheck(lines == 1 + panels, "the data has a head line and one line per panel");
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  text::ConsoleCapture console;
  csf::CsfNode root;
  if (!readCsfText(std::string_view(reinterpret_cast<const char*>(data), size), root)) return 0;
  console.clear();
  // No such folder: the pictures are all missing, and nothing outside it is looked at.
  const preview::PreviewDocument document = preview::buildPreviewDocument(
      root, preview::FolderPictures("/nonexistent/carousix-fuzz"), "fuzz.csf");
  std::size_t panels = 0;
  const preview::ReferenceIndex index(root);
  for (const preview::ReferenceIndex::Device& device : index.devices()) {
    panels += device.panels.size();
  }
  checkLines(document.json, panels);
  for (const preview::BrokenReference& broken : document.brokenReferences) {
    fuzzCheck(!broken.place.empty() && !broken.problem.empty(),
              "a broken reference says where it is and why");
    fuzzCheck(broken.kind == "alias" || broken.kind == "jump", "a broken reference has a kind");
  }
  for (const preview::PictureNote& picture : document.pictureProblems) {
    fuzzCheck(picture.problem == preview::PictureProblem::kMissing ||
                  picture.problem == preview::PictureProblem::kOutsideFolder,
              "a picture from no folder is missing or outside it");
  }
  fuzzCheck(console.text().empty(), "building the data prints nothing");
  return 0;
}

}  // namespace carousix
