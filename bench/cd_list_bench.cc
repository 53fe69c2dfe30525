// The first stage: reading the CD list, parsing every line and grouping the discs into the
// sorted artist catalogue, as loadCdList does for a run.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/driver.h"
#include "bench/bench_inputs.h"
#include "catalogue/artist_catalogue.h"
#include "catalogue/cd_list.h"
#include "text/console.h"

namespace carousix {
namespace {

void loadCdListOf(benchmark::State& state, std::size_t discs) {
  const std::string& text = benchCdList(discs);
  for (auto _ : state) {
    const text::File stream = openMemory(text);
    catalogue::ArtistCatalogue catalogue;
    if (!catalogue::loadCdList(stream.get(), catalogue))
      state.SkipWithError("the CD list did not load");
    benchmark::DoNotOptimize(catalogue.artists().data());
  }
  state.SetComplexityN(static_cast<std::int64_t>(discs));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(discs));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// A collector's list: 1,000,000 discs over 200,000 artists.
void BM_CdListLoad(benchmark::State& state) {
  loadCdListOf(state, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_CdListLoad)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The growth with the size of the list, fitted to n log n.
void BM_CdListLoadBySize(benchmark::State& state) {
  loadCdListOf(state, static_cast<std::size_t>(state.range(0)));
}
BENCHMARK(BM_CdListLoadBySize)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Grouping and sorting alone, on a list read and parsed beforehand; the catalogue is
// destroyed outside the timing.
void BM_CdListGroupBySize(benchmark::State& state) {
  const auto discs = static_cast<std::size_t>(state.range(0));
  catalogue::CdList list;
  list.addText(benchCdList(discs));
  if (!list.parseAll()) state.SkipWithError("the CD list did not parse");
  for (auto _ : state) {
    auto catalogue = std::make_unique<catalogue::ArtistCatalogue>();
    if (!list.groupInto(*catalogue)) state.SkipWithError("the CD list did not group");
    state.PauseTiming();
    catalogue.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<std::int64_t>(discs));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(discs));
}
BENCHMARK(BM_CdListGroupBySize)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace carousix
