// Layout and rendering of a collector's list of 100,000 discs over 20,000 artists: the pages
// laid out from the sorted catalogue, then the CD List device rendered into a small tree.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/driver.h"
#include "bench/bench_inputs.h"
#include "catalogue/artist_catalogue.h"
#include "catalogue/cd_list.h"
#include "csf/csf_node.h"
#include "layout/cd_list_layout.h"
#include "merge/cd_list_device.h"
#include "text/console.h"

namespace carousix {
namespace {

constexpr std::size_t kDiscs = 100'000;

const catalogue::ArtistCatalogue& benchCatalogue() {
  static const std::unique_ptr<catalogue::ArtistCatalogue> catalogue = [] {
    auto loaded = std::make_unique<catalogue::ArtistCatalogue>();
    const text::File stream = openMemory(benchCdList(kDiscs));
    if (!catalogue::loadCdList(stream.get(), *loaded)) loaded.reset();
    return loaded;
  }();
  return *catalogue;
}

void BM_Layout(benchmark::State& state) {
  const catalogue::ArtistCatalogue& catalogue = benchCatalogue();
  for (auto _ : state) {
    layout::CdListLayout layout;
    layout.layOut(catalogue);
    benchmark::DoNotOptimize(layout.discPages().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDiscs));
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

// The merge: the CD device hooked up and every page rendered as CSF statements. The tree is
// built and destroyed outside the timing.
void BM_Render(benchmark::State& state) {
  layout::CdListLayout layout;
  layout.layOut(benchCatalogue());
  const std::string& base = benchBaseCsf(0);
  const text::ConsoleCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    auto root = std::make_unique<csf::CsfNode>();
    const text::File stream = openMemory(base);
    if (!app::loadBaseCsf(stream.get(), *root)) state.SkipWithError("the base CSF did not load");
    state.ResumeTiming();
    if (!merge::mergeCdListDevice(layout, *root)) state.SkipWithError("the merge failed");
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDiscs));
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carousix
