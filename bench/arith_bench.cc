// Compile times of the arithmetic stages: a text with many folds, nested diff calls, and the
// time a runaway nesting of diff calls takes to hit the tree store's node limit.
#include <benchmark/benchmark.h>

#include <string>

#include "m_tree_compile/compile_expression.h"
#include "m_tree/engine_error.h"

namespace {

// Terms such as 1/3*3, 2*(3*(4*a)), sqrt(2), exp(1), sin(0.5), (0.5*a)*(2*b), each folding.
std::string Folds(std::int64_t terms) {
  const char* kinds[] = {"1/3*3",    "2*(3*(4*a))",   "sqrt(2)", "exp(1)",
                         "sin(0.5)", "(0.5*a)*(2*b)", "0-(0-a)", "cos(2)*sqr(3)"};
  std::string text = "0";
  for (std::int64_t i = 0; i < terms; ++i) text += std::string("+") + kinds[i % 8];
  return text;
}

// diff(diff(...diff(seed;x)...;x);x), `levels` deep.
std::string NestedDiff(const std::string& seed, std::int64_t levels) {
  std::string text = seed;
  for (std::int64_t i = 0; i < levels; ++i) text = "diff(" + text + ";x)";
  return text;
}

void BM_CompileFolds(benchmark::State& state) {
  const std::string text = Folds(state.range(0));
  boolequ::TreeStore store;
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::CompileExpression(text, store));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompileFolds)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CompileNestedDiffOfPower(benchmark::State& state) {
  const std::string text = NestedDiff("pow(x;y)", state.range(0));
  boolequ::TreeStore store;
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::CompileExpression(text, store));
}
BENCHMARK(BM_CompileNestedDiffOfPower)->DenseRange(2, 8, 2)->Unit(benchmark::kMillisecond);

// The time until the node limit ends a compile whose diff expansion would grow without bound.
void BM_NestedDiffHitsTheNodeLimit(benchmark::State& state) {
  const std::string text = NestedDiff("pow(x;y)", state.range(0));
  boolequ::TreeStore store;
  for (auto _ : state) {
    try {
      boolequ::CompileExpression(text, store);
      state.SkipWithError("the compile did not hit the node limit");
    } catch (const boolequ::EngineError&) {
    }
  }
}
BENCHMARK(BM_NestedDiffHitsTheNodeLimit)->Arg(9)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
