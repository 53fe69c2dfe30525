// The configuration as the preview page's script reads it: the statement tree as JSON, marked
// with what the project's header parsers find (devices, panels, buttons), and every picture it
// names embedded as a data: address.
//
//   {"title": <file name>,
//    "root": <node>,
//    "pictures": {<name as written>: <data: address, or null when missing>, ...}}
//   <node> = {"text": <statement>, ["device" | "panel": <name>,] ["button": <name>,
//             "number": <n>,] ["pictures": [<name>, ...],] ["children": [<node>, ...]]}
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_node.h"

namespace carousix {

struct PreviewDocument {
  std::string json;
  // The picture names whose files could not be embedded, in the order first named.
  std::vector<std::string> missingPictures;
};

// Serialises the tree under `root`; picture names are looked up relative to `folder`, the folder
// of the CSF file. Nodes without a text, which the CSF writer leaves out too, are left out.
PreviewDocument buildPreviewDocument(const CsfNode& root, const std::filesystem::path& folder,
                                     std::string_view title);

}  // namespace carousix
