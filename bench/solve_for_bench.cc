// Solving for unknowns: the consistency condition, bounds, general solution and check of a
// chain of k equations x_i * a_i + b_i = c_i / x_(i+1) (the x's unknown, 4k variables), solved
// as a system, and of a random equation of n variables with m unknowns. Counters: the
// products of the consistency condition and of all written solutions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/random_sides.h"
#include "m_tree/tree_store.h"
#include "overview/unknowns.h"
#include "solve/equation_system.h"
#include "solve/truth_table_solver.h"

namespace {

using boolequ::UnknownsSolution;

void Report(benchmark::State& state, const UnknownsSolution& solution) {
  const boolequ::CoverGraph& graph = solution.Graph();
  double products = 0;
  for (const UnknownsSolution::Solution& general : solution.Solutions()) {
    products += static_cast<double>(graph.Products(general.formula));
  }
  state.counters["consistency_products"] =
      static_cast<double>(graph.Products(solution.Consistency()));
  state.counters["solution_products"] = products;
  state.counters["identity"] = solution.CheckIsIdentity() ? 1 : 0;
}

std::string Numbered(const char* prefix, std::size_t i) {
  std::string name(prefix);
  name.append(std::to_string(i));
  return name;
}

void BM_SolveForChain(benchmark::State& state) {
  const auto k = static_cast<std::size_t>(state.range(0));
  std::string text;
  std::vector<std::string> unknowns;
  for (std::size_t i = 0; i < k; ++i) {
    text += Numbered("x", i) + "*" + Numbered("a", i) + "+" + Numbered("b", i) + " = " +
            Numbered("c", i) + "/" + Numbered("x", (i + 1) % k) + "\n";
    unknowns.push_back(Numbered("X", i));
  }
  boolequ::TreeStore store;
  const boolequ::SystemSolve system =
      boolequ::SolveEquationSystem(boolequ::ReadEquationSystem(text), store);
  std::shared_ptr<const UnknownsSolution> solution;
  for (auto _ : state) {
    solution = UnknownsSolution::Compute(*system.result, unknowns);
    benchmark::DoNotOptimize(solution.get());
  }
  Report(state, *solution);
}
BENCHMARK(BM_SolveForChain)->DenseRange(2, 8, 2)->Unit(benchmark::kMillisecond);

// Random sides of 10 tokens over n variables; the first m names are the unknowns.
void BM_SolveForRandom(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto m = static_cast<std::size_t>(state.range(1));
  const boolequ::bench::Sides sides = boolequ::bench::MakeSides(n, 10);
  const auto result = boolequ::SolveTokenLists(sides.left, sides.right);
  const std::vector<std::string> unknowns(
      result->Names().begin(),
      result->Names().begin() + static_cast<long>(std::min(m, result->VariableCount())));
  std::shared_ptr<const UnknownsSolution> solution;
  for (auto _ : state) {
    solution = UnknownsSolution::Compute(*result, unknowns);
    benchmark::DoNotOptimize(solution.get());
  }
  Report(state, *solution);
}
BENCHMARK(BM_SolveForRandom)
    ->ArgNames({"n", "m"})
    ->ArgsProduct({{8, 16, 24}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
