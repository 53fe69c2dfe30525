// Helpers for the CSF unit tests: a document read from text held in memory, and golden texts
// written with two-space indentation that stand for the writer's tabs.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"

namespace carousix::testing {

// A tree read the way the driver reads a base CSF: significant lines first, then the parse.
struct ReadDocument {
  std::unique_ptr<csf::CsfNode> root = std::make_unique<csf::CsfNode>();
  bool ok = false;
  std::size_t cursor = 0;     // the first significant line the root did not take
  std::size_t lineCount = 0;  // significant lines in the text
};

inline ReadDocument readCsf(std::string_view text) {
  // The line list dies before the tree is looked at, as in the driver.
  csf::CsfLineList lines;
  lines.addText(text);
  ReadDocument document;
  document.lineCount = lines.size();
  document.ok = document.root->parse(lines.lines(), document.cursor);
  return document;
}

// The statements of a block as a vector, for tests that count them or pick one by position; as
// const as the node.
inline std::vector<const csf::CsfNode*> childList(const csf::CsfNode& node) {
  return {node.children().begin(), node.children().end()};
}
inline std::vector<csf::CsfNode*> childList(csf::CsfNode& node) {
  return {node.children().begin(), node.children().end()};
}

// Replaces each leading pair of spaces of every line by one tab.
inline std::string tabbed(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(0, length);
    text.remove_prefix(length);
    while (line.starts_with("  ")) {
      out += '\t';
      line.remove_prefix(2);
    }
    out += line;
  }
  return out;
}

}  // namespace carousix::testing
