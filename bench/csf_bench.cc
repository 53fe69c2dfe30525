// The CSF document: reading a large base configuration into the tree and writing the tree out.
// Bytes processed count the CSF text of the base, so the rates are MB of base CSF a second.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/driver.h"
#include "bench/bench_inputs.h"
#include "csf/csf_node.h"

namespace carousix {
namespace {

constexpr std::size_t kBaseMegabytes = 100;

void setBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// Lines and tree, from a stream in memory; the tree is destroyed outside the timing.
void BM_CsfRead(benchmark::State& state) {
  const std::string& text = benchBaseCsf(kBaseMegabytes);
  for (auto _ : state) {
    const text::File stream = openMemory(text);
    auto root = std::make_unique<csf::CsfNode>();
    if (!app::loadBaseCsf(stream.get(), *root)) state.SkipWithError("the base CSF did not load");
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  setBytes(state, text.size());
}
BENCHMARK(BM_CsfRead)->Unit(benchmark::kMillisecond);

// The tree, tab-indented, into a file.
void BM_CsfWrite(benchmark::State& state) {
  const std::string& text = benchBaseCsf(kBaseMegabytes);
  csf::CsfNode root;
  const text::File stream = openMemory(text);
  if (!app::loadBaseCsf(stream.get(), root)) state.SkipWithError("the base CSF did not load");
  const std::filesystem::path path = benchScratchDir() / "written.csf";
  for (auto _ : state) {
    const text::File output(std::fopen(path.c_str(), "wb"));
    if (!root.write(output.get(), 0)) state.SkipWithError("the CSF was not written");
  }
  setBytes(state, text.size());
}
BENCHMARK(BM_CsfWrite)->Unit(benchmark::kMillisecond);

// A whole round trip as a run makes it: file to tree, tree to file, the tree destroyed.
void BM_CsfReadWrite(benchmark::State& state) {
  const std::string& text = benchBaseCsf(kBaseMegabytes);
  const std::filesystem::path input = benchFile("base100.csf", text);
  const std::filesystem::path output = benchScratchDir() / "round_trip.csf";
  for (auto _ : state) {
    const text::File in(std::fopen(input.c_str(), "rb"));
    const text::File out(std::fopen(output.c_str(), "wb"));
    csf::CsfNode root;
    if (!app::loadBaseCsf(in.get(), root) || !root.write(out.get(), 0)) {
      state.SkipWithError("the round trip failed");
    }
  }
  setBytes(state, text.size());
}
BENCHMARK(BM_CsfReadWrite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carousix
