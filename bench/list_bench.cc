// carousix-list's two commands on a collector's list: a table of disc rows imported as the disc
// list, and the disc list checked. Both go once over their input: the timings grow with it.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "bench/bench_inputs.h"
#include "catalogue/cd_list.h"
#include "list/list_check.h"
#include "list/table_import.h"
#include "text/console.h"

namespace carousix {
namespace {

// A field in quotes, as a spreadsheet writes it: a quote inside written twice.
void appendQuoted(std::string& table, std::string_view text) {
  table += '"';
  for (const char c : text) {
    if (c == '"') table += '"';
    table += c;
  }
  table += '"';
}

// The bench list of `discs` discs as a collection site exports it: every field quoted, the
// defaults of the disc list written out, and three columns the list does not need.
const std::string& benchTable(std::size_t discs) {
  static std::string table;
  static std::size_t madeFor = 0;
  if (madeFor == discs) return table;
  catalogue::CdList list;
  list.addText(benchCdList(discs));
  if (!list.parseAll()) return table;
  table = "\"Catalog#\",\"Slot\",\"Artist\",\"Title\",\"Label\",\"Released\"\r\n";
  for (const catalogue::CdListEntry& entry : list.entries()) {
    const std::string number = std::to_string(entry.discNumber());
    table += "\"HR-" + number + "\",\"" + number + "\",";
    appendQuoted(table, entry.effectiveArtist());
    table += ',';
    appendQuoted(table, entry.effectiveTitle());
    table += ",\"Harbour, Records\",\"1999\"\r\n";
  }
  madeFor = discs;
  return table;
}

void BM_ListImport(benchmark::State& state) {
  const auto discs = static_cast<std::size_t>(state.range(0));
  const std::string& table = benchTable(discs);
  for (auto _ : state) {
    const text::ConsoleCapture quiet;
    const std::optional<list::ImportedList> imported =
        list::importTable(table, "collection.csv", list::ImportOptions{});
    if (!imported || imported->discs != discs) {
      state.SkipWithError(("the table did not import: " + quiet.text().substr(0, 300)).c_str());
      break;
    }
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
    if (report.discs != discs) {
      state.SkipWithError("the list did not check");
      break;
    }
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
