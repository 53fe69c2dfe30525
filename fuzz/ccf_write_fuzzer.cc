// Fuzz target: every CCF file the reader takes, written again for its own model.
//
// Properties: the writer never crashes or hangs; it either refuses with one ERROR line, its
// last, or writes a file that the reader takes with its checksum checked and without an ERROR
// line; that file read and written again gives the same bytes; and unless the writer warned or
// added the Marantz home devices, the file read back is equal to the configuration written (its
// capability word as the writer writes it), the actions a writer cannot keep left out on both
// sides.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ccf/ccf_reader.h"
#include "ccf/ccf_writer.h"
#include "ccf/configuration_equal.h"
#include "fuzz/fuzz_support.h"
#include "text/console.h"

namespace carousix {
namespace {

std::size_t linesStarting(std::string_view console, std::string_view start) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = console.find(start, at)) != std::string_view::npos; ++at) {
    if (at == 0 || console[at - 1] == '\n') ++count;
  }
  return count;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  std::optional<ccf::Configuration> original;
  {
    text::ConsoleCapture quiet;
    original = ccf::readCcf(std::span<const std::uint8_t>(data, size), "fuzz.ccf",
                            ccf::ReadOptions{.ignoreCrc = true});
  }
  if (!original) return 0;
  ccf::WriterOptions options;
  options.capability = original->header.capability;
  ccf::CcfImage image;
  text::ConsoleCapture console;
  if (!ccf::writeCcf(*original, options, image)) {
    const std::string& text = console.text();
    fuzzCheck(linesStarting(text, "ERROR: ") == 1, "a refused write gets one ERROR line");
    fuzzCheck(text.find('\n', text.rfind("ERROR: ")) == text.size() - 1,
              "the ERROR line is the last line");
    return 0;
  }
  const bool warned = linesStarting(console.text(), "WARNING: ") != 0;
  fuzzCheck(linesStarting(console.text(), "ERROR: ") == 0, "a write that succeeds has no ERROR");
  console.clear();
  const std::optional<ccf::Configuration> written = ccf::readCcf(image.bytes, "written.ccf");
  fuzzCheck(written.has_value(), "the reader takes what the writer wrote");
  fuzzCheck(linesStarting(console.text(), "ERROR: ") == 0, "a written file reads without ERROR");
  ccf::CcfImage again;
  fuzzCheck(ccf::writeCcf(*written, options, again), "a written file can be written again");
  fuzzCheck(again.bytes == image.bytes, "writing a written file again gives the same bytes");
  const bool homeGrew = written->home.size() != original->home.size();
  if (warned || homeGrew) return 0;
  // New-Marantz capability words are written with their upper 16 bits cleared, as editors do.
  if (ccf::isNewMarantz(original->header.capability)) original->header.capability &= 0xFFFFu;
  ccf::EqualityOptions equality;
  equality.skipUnwritableActions = true;
  std::string difference;
  if (!ccf::configurationsEqual(*original, *written, &difference, equality)) {
    std::fprintf(stderr, "%s\n", difference.c_str());
    fuzzCheck(false, "the file read back is equal to the configuration written");
  }
  return 0;
}

}  // namespace carousix
