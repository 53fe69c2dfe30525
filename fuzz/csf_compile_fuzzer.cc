// Fuzz target: any bytes compiled as a CSF configuration, with two pictures held in memory
// (BMP\gray.bmp of the four grays, BMP\colour.bmp of other colours), then written as a CCF file.
//
// Properties: the compiler never crashes or hangs; a CSF it refuses gets one ERROR line, its last
// line, naming the file and a line; a configuration it accepts is written without an error. A
// text is valid UTF-8 exactly when none of its lines beyond ASCII is of another encoding.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_writer.h"
#include "fuzz/fuzz_support.h"
#include "mapping/ccf_from_csf.h"
#include "mapping/text_encoding.h"
#include "picture/bmp_writer.h"
#include "text/console.h"

namespace carousix {
namespace {

const mapping::PictureFiles& pictures() {
  static const mapping::PictureFiles files = [] {
    const std::vector<picture::BmpColour> colours{
        {255, 0, 0}, {0, 128, 255}, {90, 90, 90}, {255, 255, 255}};
    const std::vector<std::uint8_t> pixels{0, 1, 2, 3, 3, 2, 1, 0};
    return mapping::PictureFiles{
        {"BMP/gray.bmp", picture::encodeIndexedBmp(4, 2, 4, picture::grayPalette(), pixels)},
        {"BMP/colour.bmp", picture::encodeIndexedBmp(4, 2, 8, colours, pixels)}};
  }();
  return files;
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const mapping::LinesByEncoding lines = mapping::linesByEncoding(text);
  fuzzCheck((lines.other.count == 0) == mapping::isValidUtf8(text),
            "only a text that is not valid UTF-8 has lines of another encoding");
  text::ConsoleCapture console;
  const mapping::CsfSource source{text, "fuzz.csf", ".", &pictures()};
  mapping::CompiledCsf compiled;
  if (!mapping::compileCsf(source, {}, compiled)) {
    const std::string& output = console.text();
    fuzzCheck(errorLineCount(output) == 1, "a refused CSF gets one ERROR line");
    const std::size_t last = output.rfind("ERROR: fuzz.csf");
    fuzzCheck(last != std::string::npos && output.find('\n', last) == output.size() - 1,
              "the ERROR line names the file and is the last line");
    return 0;
  }
  fuzzCheck(errorLineCount(console.text()) == 0, "an accepted CSF prints no ERROR line");
  ccf::WriterOptions options;
  options.capability = compiled.configuration.header.capability;
  ccf::CcfImage image;
  const bool written = ccf::writeCcf(compiled.configuration, options, image);
  if (!written) std::fprintf(stderr, "%s", console.text().c_str());
  fuzzCheck(written, "a compiled configuration is written");
  return 0;
}

}  // namespace carousix
