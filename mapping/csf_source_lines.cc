#include "mapping/csf_source_lines.h"

#include <algorithm>
#include <utility>

#include "text/ascii.h"
#include "text/line_reader.h"

namespace carousix::mapping {

using csf::CsfNode;

CsfSourceLines::CsfSourceLines(std::string_view text) {
  // The reader drops a byte order mark at the start, which belongs to no line.
  text = text::withoutByteOrderMark(text);
  std::uint32_t lineNumber = 0;
  std::vector<std::uint32_t> open;  // the lines of the statements whose blocks are open
  bool canOpen = false;             // the line before is a statement
  bool done = false;
  // Each line by its first byte after white space: a NUL ends a line's content, so a line whose
  // first such byte is a NUL is blank.
  const auto visit = [&](char lead, bool comment) {
    ++lineNumber;
    if (lead == '\0' || comment || errorLine_ != 0) return;
    if (done) {
      if (ignored_++ == 0) firstIgnored_ = lineNumber;
      return;
    }
    // The first significant line is the root statement whatever it begins with, as the reader
    // takes it.
    const bool root = lines_.empty();
    if (lead == '{' && !root) {
      if (!canOpen) {
        errorLine_ = lineNumber;
        error_ = "a block opens that no statement heads";
        return;
      }
      open.push_back(lines_.back());
      canOpen = false;
      return;
    }
    canOpen = false;
    if (lead == '}' && !root) {
      if (!open.empty()) open.pop_back();
      done = open.empty();
      return;
    }
    // A second statement beside the root (the root had no block) is outside the tree.
    if (open.empty() && !lines_.empty()) {
      done = true;
      ignored_ = 1;
      firstIgnored_ = lineNumber;
      return;
    }
    lines_.push_back(lineNumber);
    canOpen = true;
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::size_t first = at;
    while (first < end && text::isCSpace(static_cast<unsigned char>(text[first]))) ++first;
    const char lead = first < end ? text[first] : '\0';
    visit(lead, lead == '/' && first + 1 < end && text[first + 1] == '/');
    at = end + 1;
  }
  if (errorLine_ == 0 && !open.empty()) {
    errorLine_ = open.back();
    error_ = "the block of this statement is not closed";
  }
}

CsfSourceLines::CsfSourceLines(const CsfNode& root) : written_(&root) {}

void CsfSourceLines::countWrittenLines() const {
  const CsfNode& root = *written_;
  // In the order pairLines() walks: each statement written takes a line, its block a "{" line
  // before its statements and a "}" line after them.
  struct Step {
    const CsfNode* node;
    bool parentWritten;
    bool closing;
  };
  std::uint32_t line = 0;
  std::vector<Step> stack{{&root, true, false}};
  std::vector<const CsfNode*> reversed;
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    // On a closing step, parentWritten says whether the statement itself was written.
    if (step.closing) {
      if (step.parentWritten && step.node->hasBlock()) ++line;
      continue;
    }
    const bool written = step.parentWritten && step.node->text() && !step.node->text()->empty();
    lines_.push_back(written ? ++line : 0);
    if (written && step.node->hasBlock()) ++line;
    stack.push_back({step.node, written, true});
    reversed.clear();
    for (const CsfNode* child : step.node->children()) reversed.push_back(child);
    for (auto child = reversed.rbegin(); child != reversed.rend(); ++child) {
      stack.push_back({*child, written, false});
    }
  }
}

void CsfSourceLines::pairLines() const {
  if (written_ && lines_.empty()) countWrittenLines();
  nodeLines_.reserve(lines_.size());
  std::size_t order = 0;
  std::vector<const CsfNode*> stack{root_};
  std::vector<const CsfNode*> reversed;
  while (!stack.empty()) {
    const CsfNode* node = stack.back();
    stack.pop_back();
    nodeLines_.emplace(node, order < lines_.size() ? lines_[order] : 0);
    ++order;
    reversed.clear();
    for (const CsfNode* child : node->children()) reversed.push_back(child);
    stack.insert(stack.end(), reversed.rbegin(), reversed.rend());
  }
}

std::uint32_t CsfSourceLines::lineOf(const CsfNode& node) const {
  if (nodeLines_.empty() && root_) pairLines();
  const auto found = nodeLines_.find(&node);
  return found == nodeLines_.end() ? 0 : found->second;
}

}  // namespace carousix::mapping
