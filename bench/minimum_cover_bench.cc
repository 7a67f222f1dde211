// The exact minimum cover and the improved cover on the random functions of
// bench/random_tables.h (bench/espresso_compare.py makes the same ones for other
// minimisers). Each function starts from the overview's irredundant cover, as in the overview.
// Counters: milliseconds of the slowest and the median function, how many were proven
// minimal, and the products of the covers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/random_tables.h"
#include "overview/formula_diagram.h"
#include "overview/improve_cover.h"
#include "overview/minimum_cover.h"

namespace {

using boolequ::Cube;

struct Function {
  std::size_t n;
  std::vector<std::uint64_t> table;
  std::vector<Cube> irredundant;
};

Function Make(std::size_t n, std::vector<std::uint64_t> table) {
  boolequ::FormulaDiagram diagram(n, std::size_t{1} << 24);
  const auto f = diagram.FromRows(
      [&](std::uint64_t row) { return ((table[row / 64] >> (row % 64)) & 1) != 0; });
  boolequ::CoverGraph graph(n);
  std::vector<Cube> irredundant = graph.Cubes(diagram.IrredundantCover(f, graph));
  return {n, std::move(table), std::move(irredundant)};
}

// The functions of n variables at each density, seeds 1 to `seeds` (seed * 1000 + percent
// for 8 variables, the seed alone otherwise: as bench/espresso_compare.py).
std::vector<Function> RandomFunctions(std::size_t n, const std::vector<std::uint64_t>& percents,
                                      std::uint64_t seeds) {
  std::vector<Function> functions;
  for (const std::uint64_t percent : percents) {
    for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
      const std::uint64_t key = n == 8 ? seed * 1000 + percent : seed;
      functions.push_back(Make(n, boolequ::bench::RandomTable(n, percent, key)));
    }
  }
  return functions;
}

// Runs the overview's choice (the exact minimum within `seconds`, else the improved cover)
// or the improvement alone on each function, and sets the counters.
void RunAll(benchmark::State& state, const std::vector<Function>& functions, double seconds,
            bool improve_only) {
  std::vector<double> took;
  double products = 0;
  double irredundant = 0;
  double proven = 0;
  for (auto _ : state) {
    took.clear();
    products = irredundant = proven = 0;
    for (const Function& f : functions) {
      const auto start = std::chrono::steady_clock::now();
      boolequ::WorkControl control;
      control.deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(seconds));
      const boolequ::ChosenCover chosen =
          improve_only
              ? boolequ::ChosenCover{boolequ::ImproveCover(f.n, f.table, {}, f.irredundant, {}),
                                     false}
              : boolequ::ChooseCover(f.n, f.table, {}, f.irredundant, control);
      const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
      took.push_back(ms.count());
      products += static_cast<double>(chosen.cubes.size());
      irredundant += static_cast<double>(f.irredundant.size());
      proven += chosen.minimal ? 1 : 0;
    }
  }
  std::sort(took.begin(), took.end());
  state.counters["functions"] = static_cast<double>(functions.size());
  state.counters["slowest_ms"] = took.back();
  state.counters["median_ms"] = took[took.size() / 2];
  state.counters["proven"] = proven;
  state.counters["products"] = products;
  state.counters["irredundant_products"] = irredundant;
}

// Eight variables at every density, four functions each: all proven (no deadline).
void BM_ExactMinimum8(benchmark::State& state) {
  static const auto functions =
      RandomFunctions(8, {10, 20, 30, 40, 50, 60, 70, 75, 80, 85, 88, 90, 92, 95}, 4);
  RunAll(state, functions, 3600, false);
}
BENCHMARK(BM_ExactMinimum8)->Iterations(1)->Unit(benchmark::kMillisecond);

// The dense ones, where the search is hardest: 85 to 95 % true rows, four of each.
void BM_ExactMinimum8Dense(benchmark::State& state) {
  std::vector<std::uint64_t> percents;
  for (std::uint64_t percent = 85; percent <= 95; ++percent) percents.push_back(percent);
  static const auto functions = RandomFunctions(8, percents, 4);
  RunAll(state, functions, 3600, false);
}
BENCHMARK(BM_ExactMinimum8Dense)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten variables at 50 %, within the overview's second.
void BM_ExactMinimum10Half(benchmark::State& state) {
  static const auto functions = RandomFunctions(10, {50}, 4);
  RunAll(state, functions, 1.0, false);
}
BENCHMARK(BM_ExactMinimum10Half)->Iterations(1)->Unit(benchmark::kMillisecond);

// Sums of 3, 4 and 6 random products over n variables (functions of typed equations).
void BM_ExactSumOfProducts(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<Function> functions;
  for (const std::size_t products : {3, 4, 6}) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      functions.push_back(
          Make(n, boolequ::bench::TableOf(n, boolequ::bench::RandomProducts(n, products, seed))));
    }
  }
  RunAll(state, functions, 1.0, false);
}
BENCHMARK(BM_ExactSumOfProducts)
    ->ArgName("n")
    ->Arg(14)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Beyond the exact range: 12 variables at `percent` %, the improvement alone (improve=1) and
// the overview's choice within a second (improve=0).
void BM_ImproveCover12(benchmark::State& state) {
  const auto functions = RandomFunctions(12, {static_cast<std::uint64_t>(state.range(0))}, 4);
  RunAll(state, functions, 1.0, state.range(1) != 0);
}
BENCHMARK(BM_ImproveCover12)
    ->ArgNames({"percent", "improve"})
    ->ArgsProduct({{50, 90}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
