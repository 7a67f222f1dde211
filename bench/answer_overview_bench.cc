// The answer overview (verdict and the three formulas) of a solved equation: random sides of
// 10 tokens over n variables (the generator of the solve benchmarks), the families of 40 and
// 64 variables, and the exact minimum of random truth tables of 8 variables (the size up to
// which the minimum is always proven). Counters: the products and literals of "agree" and
// "differ", the length of the "agree" text, and whether all three are proven minimal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "bench/random_sides.h"
#include "overview/answer_overview.h"
#include "overview/formula_diagram.h"
#include "overview/minimum_cover.h"
#include "solve/truth_table_solver.h"

namespace {

using boolequ::AnswerFormula;
using boolequ::AnswerOverview;
using boolequ::TokenList;

// Counters of a formula left out (of more products than the overview computes) are 0, and
// "left_out" counts such formulas.
void Report(benchmark::State& state, const AnswerOverview& overview) {
  auto count = [](boolequ::BigCount value) { return static_cast<double>(value); };
  state.counters["left_out"] = (overview.HasFormula(AnswerFormula::kAgree) ? 0 : 1) +
                               (overview.HasFormula(AnswerFormula::kDiffer) ? 0 : 1);
  state.counters["agree_products"] = count(overview.Products(AnswerFormula::kAgree));
  state.counters["agree_literals"] = count(overview.Literals(AnswerFormula::kAgree));
  state.counters["differ_products"] = count(overview.Products(AnswerFormula::kDiffer));
  state.counters["differ_literals"] = count(overview.Literals(AnswerFormula::kDiffer));
  state.counters["agree_chars"] =
      overview.HasFormula(AnswerFormula::kAgree)
          ? count(overview.Length(AnswerFormula::kAgree, boolequ::FormulaSyntax::kProgram))
          : 0;
  state.counters["minimal"] = overview.Minimal() ? 1 : 0;
}

void Overview(benchmark::State& state, const TokenList& left, const TokenList& right) {
  boolequ::SolveControl control;
  control.need = boolequ::SolveNeed::kOverview;
  const auto result = boolequ::SolveTokenLists(left, right, control);
  std::shared_ptr<const AnswerOverview> overview;
  for (auto _ : state) {
    overview = AnswerOverview::Compute(*result);
    benchmark::DoNotOptimize(overview.get());
  }
  Report(state, *overview);
}

// The overview of an equation solved for an overview (the solve's own diagram, in its own
// order), of formulas of a readable size or (whole) of every formula whole. Counters as
// above, and the solve's milliseconds (one solve, measured once) and the overview's time in
// multiples of it.
void OverviewOfSolve(benchmark::State& state, const TokenList& left, const TokenList& right,
                     bool whole = false) {
  boolequ::OverviewControl overview_control;
  if (whole) overview_control.max_products = 0;
  boolequ::SolveControl control;
  control.need = boolequ::SolveNeed::kOverview;
  const auto start = std::chrono::steady_clock::now();
  const auto result = boolequ::SolveTokenLists(left, right, control);
  const std::chrono::duration<double, std::milli> solve = std::chrono::steady_clock::now() - start;
  std::shared_ptr<const AnswerOverview> overview;
  double overview_ms = 0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    try {
      overview = AnswerOverview::Compute(*result, overview_control);
    } catch (const std::exception& failure) {
      state.SkipWithError(failure.what());
      break;
    }
    benchmark::DoNotOptimize(overview.get());
    overview_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  if (!overview) return;
  Report(state, *overview);
  state.counters["solve_ms"] = solve.count();
  state.counters["times_solve"] = overview_ms / std::max(solve.count(), 1e-3);
}

// Two random trees (RandomEquation) of `tokens` tokens over n variables, by seed; whole 1
// computes every formula whole, 0 those of at most kReadableProducts products.
void BM_OverviewRandomEquation(benchmark::State& state) {
  const boolequ::bench::Sides sides = boolequ::bench::RandomEquation(
      static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)),
      static_cast<unsigned>(state.range(2)));
  OverviewOfSolve(state, sides.left, sides.right, state.range(3) != 0);
}
BENCHMARK(BM_OverviewRandomEquation)
    ->ArgNames({"n", "tokens", "seed", "whole"})
    ->ArgsProduct({{30}, {95}, {1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A sum of `left` random products of 2 to 6 literals over n variables against a sum of
// `right` such products (none: the side against 1), by seed.
void BM_OverviewSumsOfProducts(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(static_cast<unsigned>(state.range(3)));
  const TokenList left =
      boolequ::bench::RandomSumOfProducts(n, static_cast<std::size_t>(state.range(1)), random);
  const TokenList right = state.range(2) == 0
                              ? TokenList{"1 @N"}
                              : boolequ::bench::RandomSumOfProducts(
                                    n, static_cast<std::size_t>(state.range(2)), random);
  OverviewOfSolve(state, left, right);
}
BENCHMARK(BM_OverviewSumsOfProducts)
    ->ArgNames({"n", "left", "right", "seed"})
    ->ArgsProduct({{30}, {25}, {10}, {1, 2, 3}})
    ->Args({22, 60, 0, 1})
    ->Args({22, 60, 0, 2})
    ->Args({22, 60, 0, 3})
    ->Unit(benchmark::kMillisecond);

// Random sides of `tokens` tokens each over n variables.
void BM_OverviewRandom(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const boolequ::bench::Sides sides =
      boolequ::bench::MakeSides(n, static_cast<std::size_t>(state.range(1)));
  Overview(state, sides.left, sides.right);
}
BENCHMARK(BM_OverviewRandom)
    ->ArgNames({"n", "tokens"})
    ->ArgsProduct({{8, 12, 16, 20, 30}, {10, 40}})
    ->Unit(benchmark::kMillisecond);

// Parity a1/.../an = 1 (2^(n-1) products), the product a1*...*an = 1 and an identity (the OR
// of all variables on both sides), each solved for an overview.
void BM_OverviewFamily(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto family = state.range(1);
  static const char* const kOps[] = {"/ @F", "* @F", "+ @F"};
  TokenList left;
  for (std::size_t i = 1; i < n; ++i) left.push_back(kOps[family]);
  for (std::size_t i = 1; i <= n; ++i) left.push_back(std::string("A").append(std::to_string(i)));
  const TokenList right = family == 2 ? left : TokenList{"1 @N"};
  OverviewOfSolve(state, left, right);
}
BENCHMARK(BM_OverviewFamily)
    ->ArgNames({"n", "family"})
    ->ArgsProduct({{40, 64}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// A random truth table of 8 variables with about `percent` % true rows, and an irredundant
// cover of it to start the exact search from.
struct Table8 {
  std::vector<std::uint64_t> table = std::vector<std::uint64_t>(4);
  std::vector<boolequ::Cube> known;
};

Table8 RandomTable8(std::uint64_t seed, std::uint64_t percent) {
  constexpr std::size_t n = 8;
  Table8 out;
  std::mt19937_64 random(seed);
  for (std::uint64_t row = 0; row < 256; ++row) {
    if (random() % 100 < percent) out.table[row / 64] |= std::uint64_t{1} << (row % 64);
  }
  boolequ::FormulaDiagram diagram(n, 1 << 20);
  const auto f = diagram.FromRows(
      [&](std::uint64_t row) { return ((out.table[row / 64] >> (row % 64)) & 1) != 0; });
  boolequ::CoverGraph graph(n);
  out.known = graph.Cubes(diagram.IrredundantCover(f, graph));
  return out;
}

// The exact minimum of a random function of 8 variables with about `percent` % true rows.
// Counters also: the search's counts of one search (primes, nodes, nodes that branch, and the
// primes or rows that each reduction removed or took).
void BM_MinimumCover8(benchmark::State& state) {
  const auto percent = static_cast<std::uint64_t>(state.range(0));
  const Table8 t = RandomTable8(percent, percent);
  std::size_t products = 0;
  boolequ::MinimumCoverStats stats;
  for (auto _ : state) {
    const auto minimum = boolequ::MinimumCover(8, t.table, t.known, {}, &stats);
    products = minimum ? minimum->size() : 0;
  }
  state.counters["irredundant_products"] = static_cast<double>(t.known.size());
  state.counters["minimal_products"] = static_cast<double>(products);
  auto per_search = [](std::size_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["primes"] = per_search(stats.primes);
  state.counters["nodes"] = per_search(stats.nodes);
  state.counters["branches"] = per_search(stats.branches);
  state.counters["essential"] = per_search(stats.essential);
  state.counters["row_dominance"] = per_search(stats.row_dominance);
  state.counters["column_dominance"] = per_search(stats.column_dominance);
  state.counters["empty_columns"] = per_search(stats.empty_columns);
  state.counters["slack"] = per_search(stats.slack);
  state.counters["one_prime_each"] = per_search(stats.one_prime_each);
  state.counters["folds"] = per_search(stats.folds);
}

// The exact minima of 44 random dense functions of 8 variables (85 to 95 % true rows, four
// of each), where the search is hardest. Counters: the slowest one's milliseconds, and how
// many took over a second.
void BM_MinimumCover8Dense(benchmark::State& state) {
  std::vector<Table8> tables;
  for (std::uint64_t percent = 85; percent <= 95; ++percent) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      tables.push_back(RandomTable8(seed * 1000 + percent, percent));
    }
  }
  double slowest = 0;
  double over_a_second = 0;
  for (auto _ : state) {
    slowest = 0;
    over_a_second = 0;
    for (const Table8& t : tables) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(boolequ::MinimumCover(8, t.table, t.known, {}));
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      slowest = std::max(slowest, took.count());
      if (took.count() > 1000) ++over_a_second;
    }
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["over_1s"] = over_a_second;
}
BENCHMARK(BM_MinimumCover8Dense)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimumCover8)
    ->DenseRange(10, 90, 10)
    ->Arg(75)
    ->Arg(85)
    ->Arg(95)
    ->Unit(benchmark::kMillisecond);

}  // namespace
