// The whole run as a user makes it: runCarousix on a CD list and a base CSF in files, the
// output written to a file. Discs over artists stay at 5 to 1; the base CSF is 10 MB.
#include <benchmark/benchmark.h>

#include <string>

#include "app/driver.h"
#include "bench/bench_inputs.h"
#include "text/console.h"

namespace carousix {
namespace {

constexpr std::size_t kBaseMegabytes = 10;

void BM_WholeRun(benchmark::State& state) {
  const auto discs = static_cast<std::size_t>(state.range(0));
  const std::string cdList =
      benchFile("cdlist" + std::to_string(discs) + ".txt", benchCdList(discs)).string();
  const std::string base = benchFile("base10.csf", benchBaseCsf(kBaseMegabytes)).string();
  const std::string output = (benchScratchDir() / "out.csf").string();
  const char* const argv[] = {"carousix", cdList.c_str(), base.c_str(), output.c_str()};
  const text::ConsoleCapture quiet;
  for (auto _ : state) {
    if (app::runCarousix(4, argv) != io::kExitSuccess) state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(discs));
}
BENCHMARK(BM_WholeRun)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carousix
