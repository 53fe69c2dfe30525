// The significant lines of a CSF file, in file order: every line trimmed of its white space,
// without the blank lines and the "//" comment lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace carousix {

class CsfLine {
 public:
  explicit CsfLine(std::string text) : text_(std::move(text)) {}
  virtual ~CsfLine() = default;

  const std::string& text() const { return text_; }
  // Hands the text over to the tree that keeps it; the line is empty afterwards.
  std::string takeText() { return std::move(text_); }

 private:
  std::string text_;
};

class CsfLineList {
 public:
  CsfLineList() = default;
  virtual ~CsfLineList() = default;
  CsfLineList(const CsfLineList&) = delete;
  CsfLineList& operator=(const CsfLineList&) = delete;

  // Reads every line of `stream`. Prints "ERROR: Cannot read input file" and returns false on a
  // read error; the lines read so far stay in the list.
  [[nodiscard]] bool readLines(std::FILE* stream);
  // Splits a whole CSF text held in memory into its significant lines.
  void addText(std::string_view text);

  std::vector<CsfLine>& lines() { return lines_; }
  std::size_t size() const { return lines_.size(); }

 private:
  void addLine(std::string_view rawLine);

  std::vector<CsfLine> lines_;
};

}  // namespace carousix
