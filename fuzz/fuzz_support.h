// What the fuzz targets share: the entry point each one defines, the way a broken property
// ends a run, a quiet console, and reading and walking CSF text and trees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_node.h"

namespace carousix {

// Runs one input through the code under test and checks its properties; always returns 0.
// Each fuzz target defines it once; libFuzzer and the replay program both call it.
int fuzzOne(const std::uint8_t* data, std::size_t size);

// Ends the process with `property` on standard error when it does not hold, so that libFuzzer
// keeps the input as a crash and a replay run fails.
void fuzzCheck(bool holds, const char* property);

// Whether some line of `console` reports a failure: "ERROR: ", or "INTERNAL ERROR: " (spelt
// "INERNAL ERROR: " in one message) for a base the tool's lookups did not expect.
bool hasErrorLine(std::string_view console);

// How many lines of `console` begin with "ERROR: ".
std::size_t errorLineCount(std::string_view console);

// A read-only stream over a copy of `bytes`, as if they were a file; closed when it goes.
class MemoryStream {
 public:
  explicit MemoryStream(std::string_view bytes);
  ~MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  std::FILE* get() const { return stream_; }

 private:
  std::string bytes_;
  std::FILE* stream_;
};

// The tree's nodes below `node` (not `node` itself), in the order they are written.
std::vector<const csf::CsfNode*> descendants(const csf::CsfNode& node);

// Reads `text` as a whole CSF file into `root`: true when it parses and no line is left after
// the root statement.
bool readCsfText(std::string_view text, csf::CsfNode& root);

// Checks that writing `root` to a stream gives `expected`, the text toText() made.
void checkStreamWrite(const csf::CsfNode& root, const std::string& expected);

}  // namespace carousix
