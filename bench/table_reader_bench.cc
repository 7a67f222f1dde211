// Truth tables as input: reading the CSV that Save as CSV writes, and the formula of the table
// through the answer overview, for tables of n variables whose function is a few products (the
// shape a user types) with every k-th row free. Counters: the bytes of the CSV, the products
// and literals of the formula, and whether it is proven minimal.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "texts/table_reader.h"

namespace {

// The CSV of n variables: a header, then every row; row r is 1 when its first two variables
// are 1, its next two differ or its fifth is 1 and sixth 0, and "-" when r is a multiple of
// `free_every` (0: no row free).
std::string TableCsv(std::size_t n, std::uint64_t free_every) {
  std::string csv;
  for (std::size_t v = 0; v < n; ++v) csv.append("v").append(std::to_string(v)).append(",");
  csv += "Result\r\n";
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    const auto bit = [&](std::size_t v) { return ((row >> (n - 1 - v)) & 1) != 0; };
    for (std::size_t v = 0; v < n; ++v) csv.append(bit(v) ? "1," : "0,");
    const bool value = (bit(0) && bit(1)) || (bit(2) != bit(3)) || (bit(4) && !bit(5));
    csv += free_every != 0 && row % free_every == 0 ? "-\r\n" : value ? "1\r\n" : "0\r\n";
  }
  return csv;
}

void BM_ReadTableCsv(benchmark::State& state) {
  const std::string csv = TableCsv(static_cast<std::size_t>(state.range(0)), 0);
  for (auto _ : state) {
    boolequ::TruthTable table = boolequ::ReadTableCsv(csv);
    benchmark::DoNotOptimize(table.ones.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * csv.size()));
  state.counters["csv_bytes"] = static_cast<double>(csv.size());
}
BENCHMARK(BM_ReadTableCsv)
    ->ArgName("n")
    ->Arg(8)
    ->Arg(12)
    ->Arg(16)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

void BM_TableFormula(benchmark::State& state) {
  const boolequ::TruthTable table = boolequ::ReadTableCsv(TableCsv(
      static_cast<std::size_t>(state.range(0)), static_cast<std::uint64_t>(state.range(1))));
  std::shared_ptr<const boolequ::AnswerOverview> overview;
  for (auto _ : state) {
    overview = boolequ::TableOverview(table);
    benchmark::DoNotOptimize(overview.get());
  }
  state.counters["products"] =
      static_cast<double>(overview->Products(boolequ::AnswerFormula::kAgree));
  state.counters["literals"] =
      static_cast<double>(overview->Literals(boolequ::AnswerFormula::kAgree));
  state.counters["minimal"] = overview->Minimal() ? 1 : 0;
}
BENCHMARK(BM_TableFormula)
    ->ArgNames({"n", "free_every"})
    ->ArgsProduct({{8, 12, 16, 20}, {0, 7}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
