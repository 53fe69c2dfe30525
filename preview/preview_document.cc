#include "preview/preview_document.h"

#include <cstdint>
#include <map>
#include <optional>

#include "csf/csf_statement.h"
#include "preview/json_text.h"
#include "preview/picture_file.h"

namespace carousix {
namespace {

using PictureMap = std::map<std::string, std::optional<std::string>, std::less<>>;

class DocumentWriter {
 public:
  explicit DocumentWriter(const std::filesystem::path& folder) : folder_(folder) {}

  void writeTree(const CsfNode& root);
  void writePictures();
  std::string& json() { return json_; }
  std::vector<std::string>& missingPictures() { return missing_; }

 private:
  // Writes the node's fields and, for a node with a block, opens its "children" list.
  void openNode(const CsfNode& node);
  void writeField(std::string_view key, std::string_view value);
  void notePicture(const std::string& name);

  const std::filesystem::path& folder_;
  std::string json_;
  PictureMap pictures_;
  std::vector<std::string> missing_;
};

bool hasText(const CsfNode& node) { return node.text() && !node.text()->empty(); }

void DocumentWriter::writeField(std::string_view key, std::string_view value) {
  json_ += ',';
  appendJsonString(json_, key);
  json_ += ':';
  appendJsonString(json_, value);
}

void DocumentWriter::openNode(const CsfNode& node) {
  json_ += "{\"text\":";
  appendJsonString(json_, *node.text());
  std::string name;
  std::uint32_t number = 0;
  if (parseDeviceHeader(node, &name)) {
    writeField("device", name);
  } else if (parsePanelHeader(node, &name)) {
    writeField("panel", name);
  } else if (parseButtonHeader(node, &name, &number)) {
    writeField("button", name);
    json_ += ",\"number\":" + std::to_string(number);
  }
  const std::vector<std::string> names = pictureNames(*node.text());
  if (!names.empty()) {
    json_ += ",\"pictures\":[";
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) json_ += ',';
      appendJsonString(json_, names[i]);
      notePicture(names[i]);
    }
    json_ += ']';
  }
  if (node.hasBlock()) json_ += ",\"children\":[";
}

void DocumentWriter::notePicture(const std::string& name) {
  if (pictures_.find(name) != pictures_.end()) return;
  std::optional<std::string> uri = pictureDataUri(picturePath(folder_, name));
  if (!uri) missing_.push_back(name);
  pictures_.emplace(name, std::move(uri));
}

// Depth first with an explicit stack, so a deeply nested file needs no deep recursion.
void DocumentWriter::writeTree(const CsfNode& root) {
  struct Open {
    const CsfNode* next;
    bool wroteChild;
  };
  if (!hasText(root)) {
    json_ += "null";
    return;
  }
  openNode(root);
  if (!root.hasBlock()) {
    json_ += '}';
    return;
  }
  std::vector<Open> stack{{root.children().front(), false}};
  while (!stack.empty()) {
    Open& top = stack.back();
    if (top.next == nullptr) {
      json_ += "]}";
      stack.pop_back();
      continue;
    }
    const CsfNode& child = *top.next;
    top.next = child.nextSibling();
    if (!hasText(child)) continue;
    if (top.wroteChild) json_ += ',';
    top.wroteChild = true;
    openNode(child);
    if (child.hasBlock()) {
      stack.push_back({child.children().front(), false});
    } else {
      json_ += '}';
    }
  }
}

void DocumentWriter::writePictures() {
  json_ += '{';
  bool first = true;
  for (const auto& [name, uri] : pictures_) {
    if (!first) json_ += ',';
    first = false;
    appendJsonString(json_, name);
    json_ += ':';
    if (uri) {
      appendJsonString(json_, *uri);
    } else {
      json_ += "null";
    }
  }
  json_ += '}';
}

}  // namespace

PreviewDocument buildPreviewDocument(const CsfNode& root, const std::filesystem::path& folder,
                                     std::string_view title) {
  DocumentWriter writer(folder);
  std::string& json = writer.json();
  json += "{\"title\":";
  appendJsonString(json, title);
  json += ",\"root\":";
  writer.writeTree(root);
  json += ",\"pictures\":";
  writer.writePictures();
  json += '}';
  return {std::move(json), std::move(writer.missingPictures())};
}

}  // namespace carousix
