/*
 * Checks and helpers that the fuzz targets share. A broken property aborts the process, which
 * libFuzzer records as a crash, so code after a check can rely on it. Console text is judged by
 * how its lines start, and streams are laid over memory so that stream code runs without files on
 * disk.
 */
#include "fuzz/fuzz_support.h"

#include <stdio.h>

#include <cstdlib>

#include "csf/csf_line_list.h"
#include "text/console.h"

namespace carousix {

void fuzzCheck(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "Property broken: %s\n", property);
  std::abort();
}

bool hasErrorLine(std::string_view console) {
  for (std::size_t start = 0; start < console.size();) {
    const std::string_view line = console.substr(start);
    for (std::string_view prefix : {"ERROR: ", "INTERNAL ERROR: ", "INERNAL ERROR: "}) {
      if (line.starts_with(prefix)) return true;
    }
    const std::size_t end = console.find('\n', start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return false;
}

// Counts only at the start of a line, so "INTERNAL ERROR: " adds nothing.
std::size_t errorLineCount(std::string_view console) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = console.find("ERROR: ", at)) != std::string_view::npos; ++at) {
    if (at == 0 || console[at - 1] == '\n') ++count;
  }
  return count;
}

MemoryStream::MemoryStream(std::string_view bytes)
    : bytes_(bytes), stream_(fmemopen(bytes_.data(), bytes_.size(), "r")) {
  fuzzCheck(stream_ != nullptr, "a memory stream opens");
}

MemoryStream::~MemoryStream() { std::fclose(stream_); }

// Lists the tree in document order without the node itself. Children are pushed in reverse so that
// the first is popped first: b holding d, then c, gives b, d, c. The explicit stack keeps deep
// trees off the call stack.
std::vector<const csf::CsfNode*> descendants(const csf::CsfNode& node) {
  std::vector<const csf::CsfNode*> found;
  std::vector<const csf::CsfNode*> pending;
  auto pushChildren = [&pending](const csf::CsfNode& parent) {
    const std::vector<const csf::CsfNode*> children(parent.children().begin(),
                                                    parent.children().end());
    pending.insert(pending.end(), children.rbegin(), children.rend());
  };
  pushChildren(node);
  while (!pending.empty()) {
    const csf::CsfNode* next = pending.back();
    pending.pop_back();
    found.push_back(next);
    pushChildren(*next);
  }
  return found;
}

bool readCsfText(std::string_view text, csf::CsfNode& root) {
  csf::CsfLineList lines;
  lines.addText(text);
  std::size_t cursor = 0;
  // A parse can succeed before the last line, so the cursor has to have reached the end.
  return root.parse(lines.lines(), cursor) && cursor == lines.size();
}

void checkStreamWrite(const csf::CsfNode& root, const std::string& expected) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&buffer, &size);
  fuzzCheck(stream != nullptr, "a memory output stream opens");
  const bool written = root.write(stream, 0);
  // The buffer and its size are settled only once the stream is flushed or closed, so the
  // comparison comes after this and before the free.
  std::fclose(stream);
  const bool same = std::string_view(buffer, size) == expected;
  std::free(buffer);
  fuzzCheck(written, "writing to a stream succeeds");
  fuzzCheck(same, "a stream gets the same text as toText()");
}

}  // namespace carousix
