// Compile times of the expression engine: the default equation, long sums and deep nesting;
// and what the solve's reading of a side adds to a compile: dropping the blanks of a spaced
// sum, beside the compile of the same sum as the solve reads it.
#include <benchmark/benchmark.h>

#include <string>

#include "m_tree_compile/compile_expression.h"
#include "solve/read_side.h"

namespace {

// Odd steps add b and even ones a, so 4 terms give a+b+a+b; 1 or fewer still gives a.
std::string Sum(std::int64_t terms) {
  std::string text = "a";
  for (std::int64_t i = 1; i < terms; ++i) text += (i % 2 ? "+b" : "+a");
  return text;
}

// Two levels give f(a+f(a+x)): the second loop closes each call that the first one opened.
std::string Nested(std::int64_t levels) {
  std::string text;
  for (std::int64_t i = 0; i < levels; ++i) text += "f(a+";
  text += "x";
  for (std::int64_t i = 0; i < levels; ++i) text += ")";
  return text;
}

void Compile(benchmark::State& state, const std::string& text) {
  boolequ::TreeStore store;
  // The text and the store are made before the loop, so neither is timed, and all iterations share
  // the one store.
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::CompileExpression(text, store));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_CompileDefaultEquation(benchmark::State& state) {
  Compile(state, "a+b*c");
}
BENCHMARK(BM_CompileDefaultEquation);

void BM_CompileSum(benchmark::State& state) {
  Compile(state, Sum(state.range(0)));
  // Complexity() below fits its growth curve over this N, at 1000, 10000 and 100000 terms.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CompileSum)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_CompileNested(benchmark::State& state) {
  Compile(state, Nested(state.range(0)));
}
BENCHMARK(BM_CompileNested)->Arg(1000)->Unit(benchmark::kMicrosecond);

// "a + b + a ...": every operator between blanks, as people type.
std::string SpacedSum(std::int64_t terms) {
  std::string text = "a";
  for (std::int64_t i = 1; i < terms; ++i) text += (i % 2 ? " + b" : " + a");
  return text;
}

void BM_DropBlanksOfSpacedSum(benchmark::State& state) {
  const std::string text = SpacedSum(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::SideAsRead(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DropBlanksOfSpacedSum)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CompileSideOfSpacedSum(benchmark::State& state) {
  const std::string text = SpacedSum(state.range(0));
  boolequ::TreeStore store;
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::CompileSide(text, store));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CompileSideOfSpacedSum)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
