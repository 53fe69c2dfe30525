// Fuzz target: any bytes as a BMP picture, read whole and read as the compiler reads it (headers,
// then palette, then rows), and compiled as the one picture of a CSF for a gray and a colour
// model.
//
// Properties: the reader never crashes, and reading the headers first gives the same picture or
// the same refusal as reading the file whole; a picture the reader accepts has a pixel for each
// of its width times height; a picture the compiler refuses gets one ERROR line, and one it
// accepts is an icon of at most 65,535 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/fuzz_support.h"
#include "mapping/ccf_from_csf.h"
#include "picture/bmp_reader.h"
#include "text/console.h"

namespace carousix {
namespace {

constexpr std::string_view kCsf =
    "Pronto(\"fuzz\")\n{\n\tDevice(\"TV\")\n\t{\n\t\tPanel(\"Main\")\n\t\t{\n"
    "\t\t\tFrame(\"f\",0,0,1,1)\n\t\t\t{\n\t\t\t\tIcon(\"BMP\\fuzz.bmp\");\n\t\t\t}\n"
    "\t\t}\n\t}\n}\n";

// The picture read in the compiler's steps, from views of `bytes` no longer than each step needs.
std::optional<picture::DecodedBmp> readInSteps(std::string_view bytes, const char*& why) {
  const std::optional<picture::BmpHeader> header =
      picture::readBmpHeader(bytes.substr(0, picture::kBmpHeadersSize), bytes.size(), why);
  if (!header) return std::nullopt;
  const std::string palette(bytes.substr(header->paletteOffset, 4 * std::size_t{header->colours}));
  const std::string rows(bytes.substr(header->pixelOffset, header->rowBytes()));
  fuzzCheck(palette.size() == 4 * std::size_t{header->colours} && rows.size() == header->rowBytes(),
            "the palette and the rows of accepted headers lie within the file");
  return picture::decodeBmpRows(*header, picture::readBmpPalette(palette, header->colours), rows,
                                why);
}

void compileFor(std::string_view bytes, const char* model) {
  text::ConsoleCapture console;
  const mapping::PictureFiles pictures{{"BMP/fuzz.bmp", std::string(bytes)}};
  const mapping::CsfSource source{kCsf, "fuzz.csf", ".", &pictures};
  mapping::CompileOptions options;
  options.model = model;
  mapping::CompiledCsf compiled;
  if (!mapping::compileCsf(source, options, compiled)) {
    fuzzCheck(errorLineCount(console.text()) == 1, "a refused picture gets one ERROR line");
    return;
  }
  fuzzCheck(compiled.configuration.icons.size() == 1, "an accepted picture is one icon");
  fuzzCheck(mapping::iconObjectSize(compiled.configuration.icons[0]) <= 0xFFFF,
            "an accepted picture fits an icon");
}

}  // namespace

int fuzzOne(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const char* whyWhole = "";
  const char* whyInSteps = "";
  const std::optional<picture::DecodedBmp> whole = picture::readBmp(bytes, whyWhole);
  const std::optional<picture::DecodedBmp> inSteps = readInSteps(bytes, whyInSteps);
  fuzzCheck(whole.has_value() == inSteps.has_value(), "both readings accept the same files");
  if (!whole) {
    fuzzCheck(std::string_view(whyWhole) == whyInSteps, "both readings give the same reason");
  } else {
    fuzzCheck(whole->pixels == inSteps->pixels && whole->indices == inSteps->indices &&
                  whole->palette == inSteps->palette && whole->alpha == inSteps->alpha,
              "both readings give the same picture");
    fuzzCheck(whole->pixels.size() == std::size_t{whole->width} * whole->height,
              "a pixel for each place");
  }
  compileFor(bytes, "TSU2000");
  compileFor(bytes, "TSU6000");
  return 0;
}

}  // namespace carousix
