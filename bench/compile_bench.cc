// Compiling carousix's output into a CCF: the CSF of a 400-disc and of a 100,000-disc collection
// (made by a whole carousix run on the shipped example base) compiled in memory for the TSU2000
// and laid out as a file, its pictures read from the build's BMP folder. Items processed are
// discs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "bench/bench_inputs.h"
#include "ccf/ccf_writer.h"
#include "mapping/ccf_from_csf.h"
#include "text/console.h"

namespace carousix {
namespace {

// The output CSF of carousix for `discs` discs, in the scratch folder beside a copy of the
// default pictures; its text in `text`.
std::filesystem::path carousixOutput(std::size_t discs, std::string& text) {
  const std::string tag = std::to_string(discs);
  const std::string cdList = benchFile("compile" + tag + ".txt", benchCdList(discs)).string();
  const std::string base = CAROUSIX_EXAMPLE_BASE;
  const std::filesystem::path output = benchScratchDir() / ("compile" + tag + ".csf");
  const std::filesystem::path pictures = benchScratchDir() / "BMP";
  if (!std::filesystem::exists(pictures)) std::filesystem::copy(CAROUSIX_BMP_DIR, pictures);
  const char* const argv[] = {"carousix", cdList.c_str(), base.c_str(), output.c_str()};
  const text::ConsoleCapture quiet;
  if (app::runCarousix(4, argv) != io::kExitSuccess) return {};
  std::ifstream in(output, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return output;
}

void BM_CompileCarousixOutput(benchmark::State& state) {
  const auto discs = static_cast<std::size_t>(state.range(0));
  std::string text;
  const std::filesystem::path path = carousixOutput(discs, text);
  if (path.empty()) state.SkipWithError("carousix did not run");
  mapping::CsfSource source{text, path.string(), path.parent_path()};
  const text::ConsoleCapture quiet;
  for (auto _ : state) {
    mapping::CompiledCsf compiled;
    if (!mapping::compileCsf(source, {}, compiled)) state.SkipWithError("the CSF did not compile");
    ccf::WriterOptions options;
    options.capability = compiled.configuration.header.capability;
    ccf::CcfImage image;
    if (!ccf::writeCcf(compiled.configuration, options, image)) {
      state.SkipWithError("the configuration was not written");
    }
    benchmark::DoNotOptimize(image.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(discs));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CompileCarousixOutput)->Arg(400)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carousix
