// Reads a text stream line by line, each line whole whatever its length. A line's text ends at
// its first NUL byte, as it would for a C text; the bytes after it up to the line end are lost.
#pragma once

#include <cstdio>
#include <string_view>

namespace carousix {

class LineReader {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line with its line end, valid until the next call; false at the end of the input
  // or on a read error (see failed()).
  bool next(std::string_view& line);
  bool failed() const { return std::ferror(stream_) != 0; }

 private:
  std::FILE* stream_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
};

// Calls `visit` with each line of `text`, line end included.
template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(0, length);
    const std::size_t nul = line.find('\0');
    visit(nul == std::string_view::npos ? line : line.substr(0, nul));
    text.remove_prefix(length);
  }
}

}  // namespace carousix
