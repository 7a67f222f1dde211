// The cost of explaining a side against compiling it: the stage trees, the token lines, the
// reading and the diagnostics of long sums with passed-over parts; and the rewrite of a long
// side in other tools' notation, which every explanation also tries.
#include <benchmark/benchmark.h>

#include <string>

#include "m_tree_compile/compile_expression.h"
#include "notation/rewrite_notation.h"
#include "texts/explain_side.h"

namespace {

// a+b*2+a+b*2+...: every third term holds a number that the solver passes over.
std::string SumWithNumbers(std::int64_t terms) {
  std::string text = "a";
  for (std::int64_t i = 1; i < terms; ++i) text.append(i % 3 == 0 ? "+b*2" : i % 2 ? "+b" : "+a");
  return text;
}

void BM_CompileSumWithNumbers(benchmark::State& state) {
  const std::string text = SumWithNumbers(state.range(0));
  boolequ::TreeStore store;
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::CompileExpression(text, store));
}
BENCHMARK(BM_CompileSumWithNumbers)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExplainSumWithNumbers(benchmark::State& state) {
  const std::string text = SumWithNumbers(state.range(0));
  boolequ::TreeStore store;
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::ExplainSide(text, store));
}
BENCHMARK(BM_ExplainSumWithNumbers)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BooleanReading(benchmark::State& state) {
  boolequ::TreeStore store;
  const boolequ::TokenList tokens =
      boolequ::CompileExpression(SumWithNumbers(state.range(0)), store);
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::BooleanReading(tokens));
}
BENCHMARK(BM_BooleanReading)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// a1 & !a2 | (a3 -> a4) ^ ...: every operator of the notations, in groups.
std::string OtherNotation(std::int64_t terms) {
  static const char* const kOperators[] = {" & ", " | ", " ^ ", " -> ", " == ", " and "};
  std::string text = "a0";
  for (std::int64_t i = 1; i < terms; ++i) {
    text.append(kOperators[i % 6]).append(i % 4 == 0 ? "(!a" : "a").append(std::to_string(i % 50));
    if (i % 4 == 0) text.append("')");
  }
  return text;
}

void BM_RewriteNotation(benchmark::State& state) {
  const std::string text = OtherNotation(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(boolequ::RewriteNotation(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RewriteNotation)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
