#include "csf/csf_line_list.h"

#include "text/byte_text.h"
#include "text/console.h"
#include "text/line_reader.h"

namespace carousix {

void CsfLineList::addLine(std::string_view rawLine) {
  const std::string_view line = trimSpaces(rawLine);
  if (line.empty() || line.starts_with("//")) return;
  lines_.emplace_back(texts_.store(line));
}

bool CsfLineList::readLines(std::FILE* stream) {
  LineReader reader(stream);
  std::string_view line;
  while (reader.next(line)) addLine(line);
  if (reader.failed()) {
    consolePrint("ERROR: Cannot read input file\n");
    return false;
  }
  return true;
}

void CsfLineList::addText(std::string_view text) {
  forEachLine(text, [this](std::string_view line) { addLine(line); });
}

}  // namespace carousix
