// The lines of the tool's text inputs, read whole into memory and viewed where they lie, each
// line whole whatever its length. A line's text ends at its first NUL byte, as it would for a
// C text; the bytes after it up to the line end are lost.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "text/arena.h"
#include "text/byte_text.h"
#include "text/report.h"
#include "text/stream_text.h"

namespace carousix::text {

// Calls `visit` with each line of `text`, line end included.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  // One search of the whole text spares the lines a search each when, as nearly always, it
  // holds no NUL.
  const bool hasNul = text.find('\0') != std::string_view::npos;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(0, length);
    if (hasNul) line = line.substr(0, line.find('\0'));
    visit(line);
    text.remove_prefix(length);
  }
}

// The lines that carry content in both of the tool's input formats: trimmed of white space,
// neither blank nor beginning with "//".
template <typename Visit>
void visitIfSignificant(std::string_view rawLine, Visit& visit) {
  const std::string_view line = trimSpaces(rawLine);
  if (!line.empty() && !line.starts_with("//")) visit(line);
}

// A UTF-8 byte order mark, which some editors write at the start of a text file: it belongs to
// no line, and is dropped. The rest of the text stays bytes.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline std::string_view withoutByteOrderMark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// How many lines `text` has at most: room for that many is made at once, without growing.
inline std::size_t lineCountBound(std::string_view text) {
  // find() is a memchr, several bytes at a time; std::count goes byte by byte.
  std::size_t lines = 1;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos;
       at = text.find('\n', at + 1)) {
    ++lines;
  }
  return lines;
}

// Calls `visit` with each significant line of `text`.
template <typename Visit>
void forEachSignificantLine(std::string_view text, Visit visit) {
  forEachLine(withoutByteOrderMark(text),
              [&visit](std::string_view line) { visitIfSignificant(line, visit); });
}

// Calls `visit` with the number of each significant line of `text` and the line, counting every
// line from 1 (blank lines and comments too), after a byte order mark at its start.
template <typename Visit>
void forEachNumberedSignificantLine(std::string_view text, Visit visit) {
  std::size_t number = 0;
  forEachLine(withoutByteOrderMark(text), [&](std::string_view rawLine) {
    ++number;
    auto visitNumbered = [&](std::string_view line) { visit(number, line); };
    visitIfSignificant(rawLine, visitNumbered);
  });
}

// Calls `visit` with each significant line of `stream`, a byte order mark at its start dropped.
// The stream is read whole into a block that `texts` keeps, and the lines are views into it;
// `prepare` is called with the whole text first (to make room for its lines, say). Prints
// "ERROR: Cannot read input file" and returns false when the stream reports a read error.
template <typename Prepare, typename Visit>
[[nodiscard]] bool readSignificantLines(std::FILE* stream, Arena& texts, Prepare prepare,
                                        Visit visit) {
  std::string_view text;
  const bool read = readWholeStream(stream, texts, text);
  prepare(text);
  forEachSignificantLine(text, visit);
  if (!read) {
    reportError("Cannot read input file");
    return false;
  }
  return true;
}

template <typename Visit>
[[nodiscard]] bool readSignificantLines(std::FILE* stream, Arena& texts, Visit visit) {
  return readSignificantLines(
      stream, texts, [](std::string_view) {}, visit);
}

}  // namespace carousix::text
