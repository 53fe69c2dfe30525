/*
 * Keeps one counter above the button numbers it is told of; trees, lines and nodes all end in the
 * text form of note, and existing buttons must be noted before take hands out numbers for new
 * ones.
 */
#include "merge/button_numbers.h"

#include <string_view>
#include <vector>

#include "csf/csf_statement.h"
#include "text/ascii.h"

namespace carousix::merge {

using csf::buttonNumberInUse;
using csf::CsfLine;
using csf::CsfNode;
using csf::kMaxButtonNumber;

void ButtonNumbers::noteTree(const CsfNode& root) {
  // An explicit stack spares deep trees a recursion; the order of visits does not matter, since
  // only the largest number counts.
  std::vector<const CsfNode*> pending{&root};
  while (!pending.empty()) {
    const CsfNode& node = *pending.back();
    pending.pop_back();
    note(node);
    for (const CsfNode* child : node.children()) pending.push_back(child);
  }
}

void ButtonNumbers::noteLines(std::span<const CsfLine> lines) {
  for (const CsfLine& line : lines) note(line.text());
}

void ButtonNumbers::note(const CsfNode& statement) {
  if (const std::optional<std::string_view> text = statement.text()) note(*text);
}

void ButtonNumbers::note(std::string_view statement) {
  // Most statements are not buttons, and their first byte tells.
  if (statement.empty() || text::asciiLower(static_cast<unsigned char>(statement.front())) != 'b') {
    return;
  }
  if (const std::optional<std::uint32_t> number = buttonNumberInUse(statement)) {
    noteNumber(*number);
  }
}

void ButtonNumbers::noteNumber(std::uint32_t number) {
  // Widened before the addition, as 4294967295 + 1 would wrap to 0 in 32 bits.
  if (number >= next_) next_ = std::uint64_t{number} + 1;
}

std::optional<std::uint32_t> ButtonNumbers::take() {
  if (next_ > kMaxButtonNumber) {
    ranOut_ = true;
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(next_++);
}

}  // namespace carousix::merge
