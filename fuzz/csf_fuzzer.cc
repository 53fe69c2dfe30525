// Fuzz target: a CSF file read into a tree and written back.
//
// Properties: reading from a stream and from memory gives the same lines; a file that does not
// parse says why in ERROR lines, one that does prints nothing and keeps every line it took as
// one statement or one brace of a block; the document's button counter ends one above the
// largest button number in use in the tree; writing to a stream and to a string give the same
// text; that text reads back whole and writes again byte for byte (a fixed point), with the
// same button counter, unless it begins with a byte order mark.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csf/csf_line_list.h"
#include "csf/csf_node.h"
#include "csf/csf_statement.h"
#include "fuzz/fuzz_support.h"
#include "merge/button_numbers.h"
#include "text/console.h"
#include "text/line_reader.h"

namespace carousix {
namespace {

void checkStreamReading(std::string_view text, csf::CsfLineList& fromMemory) {
  const MemoryStream stream(text);
  csf::CsfLineList fromStream;
  fuzzCheck(fromStream.readLines(stream.get()), "a CSF stream reads");
  auto& expected = fromMemory.lines();
  auto& actual = fromStream.lines();
  fuzzCheck(
      std::equal(expected.begin(), expected.end(), actual.begin(), actual.end(),
                 [](const csf::CsfLine& a, const csf::CsfLine& b) { return a.text() == b.text(); }),
      "a stream and a text give the same lines");
}

// Each statement line became one node, and each block took an opening and a closing line.
void checkLinesTaken(const csf::CsfNode& root, std::size_t taken) {
  auto linesOf = [](const csf::CsfNode& node) -> std::size_t { return node.hasBlock() ? 3 : 1; };
  std::size_t lines = linesOf(root);
  for (const csf::CsfNode* node : descendants(root)) lines += linesOf(*node);
  fuzzCheck(lines == taken, "every line the parse took is in the tree once");
}

std::uint64_t nextButtonNumber(const csf::CsfNode& root) {
  merge::ButtonNumbers numbers;
  numbers.noteTree(root);
  return numbers.next();
}

void checkButtonCounter(const csf::CsfNode& root) {
  std::uint64_t largest = 0;
  // A button's number in use is its header's, or the one a comma in its quoted name hides.
  auto note = [&largest](const csf::CsfNode& node) {
    if (const std::optional<std::uint32_t> inUse = csf::buttonNumberInUse(node)) {
      largest = std::max<std::uint64_t>(largest, *inUse);
    }
  };
  note(root);
  for (const csf::CsfNode* node : descendants(root)) note(*node);
  fuzzCheck(nextButtonNumber(root) == largest + 1,
            "the button counter is one above the largest button number");
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  text::ConsoleCapture console;
  csf::CsfLineList lines;
  lines.addText(text);
  checkStreamReading(text, lines);
  csf::CsfNode root;
  std::size_t cursor = 0;
  if (!root.parse(lines.lines(), cursor)) {
    fuzzCheck(console.text().starts_with("ERROR: "), "a structure error is reported");
    return 0;
  }
  fuzzCheck(console.text().empty(), "a good CSF file prints nothing");
  fuzzCheck(cursor <= lines.size(), "the parse ends inside the file");
  checkLinesTaken(root, cursor);
  checkButtonCounter(root);

  const std::string written = root.toText();
  checkStreamWrite(root, written);
  // A text that begins with a byte order mark (here the first statement's own bytes, after a
  // line that was skipped) loses it when read again, as a file's mark: it is no fixed point.
  if (written.starts_with(text::kByteOrderMark)) return 0;
  csf::CsfNode again;
  fuzzCheck(readCsfText(written, again), "the written CSF reads back whole");
  fuzzCheck(console.text().empty(), "reading the written CSF prints nothing");
  fuzzCheck(again.toText() == written, "writing, reading and writing again is a fixed point");
  fuzzCheck(nextButtonNumber(again) == nextButtonNumber(root),
            "the written CSF has the same button counter");
  return 0;
}

}  // namespace carousix
