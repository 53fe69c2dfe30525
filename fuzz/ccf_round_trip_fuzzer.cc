// Fuzz target: any bytes the CCF reader takes, decompiled into CSF and compiled back.
//
// Property: for every file the reader accepts, the decompiled CSF compiles (with its pictures
// held in memory) without an ERROR line, and gives a configuration equal to the one read, date
// included, apart from the actions of a type the format does not define (which compile leaves
// out with a warning) and the empty template panel "macro" that compiling adds, as editors do,
// to a file without one. Left out are only the files holding what the CSF language says it
// cannot carry: a text with a line break (decompile writes a space and warns), a reference by
// name that leads elsewhere once compiled (to the second device or panel of one name, a device
// named "this", one without a name: decompile writes the name and warns), and an icon of a kind
// the model cannot show (a gray icon in a colour file, or the reverse), which compile converts.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/ccf_reader.h"
#include "ccf/configuration_equal.h"
#include "csf/csf_node.h"
#include "fuzz/fuzz_support.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/csf_from_ccf.h"
#include "text/console.h"

namespace carousix {
namespace {

bool iconsFitTheModel(const ccf::Configuration& config) {
  const bool colour = ccf::isColour(config.header.capability);
  const bool custom = ccf::deviceLayoutOf(config.header.capability) == ccf::DeviceLayout::kCustom;
  for (const ccf::Icon& icon : config.icons) {
    switch (icon.encoding) {
      case ccf::IconEncoding::kGray4:
      case ccf::IconEncoding::kTwoLevel:
        if (colour) return false;
        break;
      case ccf::IconEncoding::kColour256:
        if (!colour) return false;
        break;
      case ccf::IconEncoding::kArgb32:
        if (!custom) return false;
        break;
    }
  }
  return true;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  text::ConsoleCapture console;
  const std::optional<ccf::Configuration> read = ccf::readCcf(
      std::span<const std::uint8_t>(data, size), "fuzz.ccf", ccf::ReadOptions{.ignoreCrc = true});
  if (!read || !iconsFitTheModel(*read)) return 0;
  console.clear();
  // The first icon given as a known picture, so that it comes back under that picture's name.
  std::vector<mapping::PictureFile> known;
  if (!read->icons.empty()) known.push_back({"Known.bmp", mapping::bmpOfIcon(read->icons.front())});
  csf::CsfNode root;
  const std::vector<mapping::PictureFile> pictures = mapping::csfFromCcf(*read, root, {}, known);
  if (console.text().find("texts held line breaks") != std::string::npos) return 0;
  if (console.text().find(", so compiled back it ") != std::string::npos) return 0;
  fuzzCheck(console.text().empty(), "decompiling warns of nothing but what a CSF cannot carry");
  const std::string text = root.toText();
  mapping::PictureFiles files;
  for (const mapping::PictureFile& picture : pictures) {
    files.emplace(std::string(mapping::kPictureFolder) + "/" + picture.name, picture.bytes);
  }
  console.clear();
  const mapping::CsfSource source{text, "fuzz.csf", ".", &files};
  mapping::CompileOptions options;
  options.encoding = mapping::TextEncoding::kCp1252;  // the file's own bytes
  mapping::CompiledCsf compiled;
  const bool compiledOk = mapping::compileCsf(source, options, compiled);
  if (!compiledOk) std::fprintf(stderr, "%s", console.text().c_str());
  fuzzCheck(compiledOk && !hasErrorLine(console.text()), "a decompiled configuration compiles");
  ccf::Configuration expected = *read;
  if (expected.templatePanels.empty()) {
    ccf::Panel macro;
    macro.name = "macro";
    expected.templatePanels.push_back(static_cast<ccf::Index>(expected.panels.size()));
    expected.panels.push_back(macro);
  }
  ccf::EqualityOptions equality;
  equality.skipUnwritableActions = true;
  std::string difference;
  const bool equal =
      ccf::configurationsEqual(expected, compiled.configuration, &difference, equality);
  if (!equal) std::fprintf(stderr, "%s\n", difference.c_str());
  fuzzCheck(equal, "decompiling then compiling gives the configuration read");
  return 0;
}

}  // namespace carousix
