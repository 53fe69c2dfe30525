/*
 * Splits a stream or a text into lines that view the list's arena.
 */
#include "csf/csf_line_list.h"

#include "text/line_reader.h"

namespace carousix::csf {

bool CsfLineList::readLines(std::FILE* stream) {
  return text::readSignificantLines(stream, texts_,
                                    [this](std::string_view line) { addLine(line); });
}

void CsfLineList::addText(std::string_view text) {
  // Splits the stored copy, so the lines outlive the caller's text.
  text::forEachSignificantLine(texts_.store(text),
                               [this](std::string_view line) { addLine(line); });
}

}  // namespace carousix::csf
