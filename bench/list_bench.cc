// carousix-list's two commands on a collector's list: a table of disc rows imported as the disc
// list, and the disc list checked. Both go once over their input: the timings grow with it.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/bench_inputs.h"
#include "list/list_check.h"
#include "list/table_import.h"
#include "text/console.h"

namespace carousix {
namespace {

// The bench list of `discs` discs as a collection site exports it: every field quoted, the
// defaults of the disc list written out, and three columns the list does not need.
const std::string& benchTable(std::size_t discs) {
  static std::string table;
  static std::size_t madeFor = 0;
  if (madeFor == discs) return table;
  table = "\"Catalog#\",\"Slot\",\"Artist\",\"Title\",\"Label\",\"Released\"\r\n";
  std::size_t disc = 0;
  std::string artist = "Unknown Artist";
  std::string_view text = benchCdList(discs);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.starts_with("//")) continue;
    const std::size_t first = line.find('~');
    const std::size_t second = line.find('~', first + 1);
    const std::size_t third = line.find('~', second + 1);
    const std::string_view number = line.substr(0, first);
    disc = number.empty() ? disc + 1 : std::stoul(std::string(number));
    const std::string_view named = line.substr(first + 1, second - first - 1);
    if (!named.empty()) artist = named;
    table += "\"HR-" + std::to_string(disc) + "\",\"" + std::to_string(disc) + "\",\"" + artist +
             "\",\"" + std::string(line.substr(third + 1)) + "\",\"Harbour, Records\",\"1999\"\r\n";
  }
  madeFor = discs;
  return table;
}

void BM_ListImport(benchmark::State& state) {
  const auto discs = static_cast<std::size_t>(state.range(0));
  const std::string& table = benchTable(discs);
  for (auto _ : state) {
    const ConsoleCapture quiet;
    const std::optional<list::ImportedList> imported =
        list::importTable(table, "collection.csv", list::ImportOptions{});
    if (!imported || imported->discs != discs) state.SkipWithError("the table did not import");
    benchmark::DoNotOptimize(imported->text.data());
  }
  state.SetComplexityN(static_cast<std::int64_t>(discs));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(discs));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(table.size()));
}
BENCHMARK(BM_ListImport)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ListCheck(benchmark::State& state) {
  const auto discs = static_cast<std::size_t>(state.range(0));
  const std::string& list = benchCdList(discs);
  for (auto _ : state) {
    const list::CheckReport report = list::checkDiscList(list);
    if (report.discs != discs) state.SkipWithError("the list did not check");
    benchmark::DoNotOptimize(report.findings.data());
  }
  state.SetComplexityN(static_cast<std::int64_t>(discs));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(discs));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_ListCheck)
    ->RangeMultiplier(10)
    ->Range(1'000, 100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace carousix
