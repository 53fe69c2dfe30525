// The button numbers of one configuration: every button of a CSF file has a number of its own,
// and a new button takes the next one above the largest in use.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"

namespace carousix::merge {

class ButtonNumbers {
 public:
  ButtonNumbers() = default;

  // Notes every statement of the tree under `root`, root included, removed ones not.
  void noteTree(const csf::CsfNode& root);
  // Notes the statements of the lines a tree was just read from (its brace lines hold none):
  // the numbers noteTree gives for that tree, read from the lines as they lie in the file.
  void noteLines(std::span<const csf::CsfLine> lines);
  // Raises the counter above the number `statement` puts in use, if it is a button.
  void note(const csf::CsfNode& statement);
  void note(std::string_view statement);
  // Raises the counter above `number`.
  void noteNumber(std::uint32_t number);

  // One above the largest button number in use; 2^32 once 4294967295 is taken.
  std::uint64_t next() const { return next_; }
  // The next free number, or none once every number up to 4294967295 is in use. Asking when
  // none is left is remembered (see ranOut).
  std::optional<std::uint32_t> take();
  bool ranOut() const { return ranOut_; }

 private:
  std::uint64_t next_ = 1;
  bool ranOut_ = false;
};

}  // namespace carousix::merge
