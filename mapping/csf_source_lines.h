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

namespace carousix::mapping {

class CsfSourceLines {
 public:
  // Counts the statements of `text`; call attach() with the tree read from the same text.
  explicit CsfSourceLines(std::string_view text);
  // The lines the statements of `root` stand on in the text root.toText() gives, counted without
  // writing it on the first question; call attach() with the same tree. Statements that text
  // leaves out (those without text, and everything in their blocks) get line 0.
  explicit CsfSourceLines(const csf::CsfNode& root);

  // The tree read from the text; its statements are paired with their lines, in pre-order, on
  // the first question, so that a compile without a message pays nothing for them.
  void attach(const csf::CsfNode& root) {
    root_ = &root;
    nodeLines_.clear();
  }
  // The line (from 1) of a statement of the attached tree; 0 for a node it does not know.
  std::uint32_t lineOf(const csf::CsfNode& node) const;

  // A brace the reader would refuse, found while counting: the line to name and what is wrong;
  // line 0 when the braces are sound.
  std::uint32_t structureErrorLine() const { return errorLine_; }
  const char* structureError() const { return error_; }
  // The significant lines after the end of the root statement, which are ignored, and the first.
  std::size_t ignoredLines() const { return ignored_; }
  std::uint32_t firstIgnoredLine() const { return firstIgnored_; }

 private:
  void pairLines() const;
  void countWrittenLines() const;

  mutable std::vector<std::uint32_t> lines_;
  const csf::CsfNode* written_ = nullptr;  // the tree whose written text the lines are of
  std::uint32_t errorLine_ = 0;
  const char* error_ = "";
  std::size_t ignored_ = 0;
  std::uint32_t firstIgnored_ = 0;
  const csf::CsfNode* root_ = nullptr;
  mutable std::unordered_map<const csf::CsfNode*, std::uint32_t> nodeLines_;
};

}  // namespace carousix::mapping
