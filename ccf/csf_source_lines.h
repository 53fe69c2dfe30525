// The file line of every statement of a CSF file. The csf/ reader keeps no line numbers, so they
// are counted here from the same text: each significant line (trimmed, neither blank nor "//")
// that is not a brace line is one statement, and a pre-order walk of the tree read from the text
// meets the statements in file order. Lines after the root's block are not statements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "csf/csf_node.h"

namespace carousix::ccf {

class CsfSourceLines {
 public:
  // Counts the statements of `text`; call attach() with the tree read from the same text.
  explicit CsfSourceLines(std::string_view text);

  // The tree read from the text; its statements are paired with their lines, in pre-order, on
  // the first question, so that a compile without a message pays nothing for them.
  void attach(const CsfNode& root) {
    root_ = &root;
    nodeLines_.clear();
  }
  // The line (from 1) of a statement of the attached tree; 0 for a node it does not know.
  std::uint32_t lineOf(const CsfNode& node) const;
  std::size_t statementCount() const { return lines_.size(); }

  // A brace the reader would refuse, found while counting: the line to name and what is wrong;
  // line 0 when the braces are sound.
  std::uint32_t structureErrorLine() const { return errorLine_; }
  const char* structureError() const { return error_; }
  // The significant lines after the end of the root statement, which are ignored, and the first.
  std::size_t ignoredLines() const { return ignored_; }
  std::uint32_t firstIgnoredLine() const { return firstIgnored_; }

 private:
  void pairLines() const;

  std::vector<std::uint32_t> lines_;
  std::uint32_t errorLine_ = 0;
  const char* error_ = "";
  std::size_t ignored_ = 0;
  std::uint32_t firstIgnored_ = 0;
  const CsfNode* root_ = nullptr;
  mutable std::unordered_map<const CsfNode*, std::uint32_t> nodeLines_;
};

}  // namespace carousix::ccf
