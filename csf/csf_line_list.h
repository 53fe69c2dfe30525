// The significant lines of a CSF file, in file order: every line trimmed of its white space,
// without the blank lines and the "//" comment lines.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "text/arena.h"

namespace carousix::csf {

// One significant line; its text belongs to the list that holds the line.
class CsfLine {
 public:
  explicit CsfLine(std::string_view text) : text_(text) {}

  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// A large base file is millions of lines: a line is its view and nothing more.
static_assert(sizeof(CsfLine) == sizeof(std::string_view));

class CsfLineList {
 public:
  CsfLineList() = default;
  CsfLineList(const CsfLineList&) = delete;
  CsfLineList& operator=(const CsfLineList&) = delete;

  // Reads every line of `stream`. Prints "ERROR: Cannot read input file" and returns false on a
  // read error; the lines read so far stay in the list.
  [[nodiscard]] bool readLines(std::FILE* stream);
  // Splits a whole CSF text held in memory into its significant lines.
  void addText(std::string_view text);

  std::vector<CsfLine>& lines() { return lines_; }
  // Hands over the texts of the lines, which stay valid as long as the arena returned.
  text::Arena takeTexts() { return std::move(texts_); }
  std::size_t size() const { return lines_.size(); }

 private:
  // Requires: `line` lies in a text that `texts_` keeps.
  void addLine(std::string_view line) { lines_.emplace_back(line); }

  // The texts read, which the lines view where they lie.
  text::Arena texts_;
  std::vector<CsfLine> lines_;
};

}  // namespace carousix::csf
