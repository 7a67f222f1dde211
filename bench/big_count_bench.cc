// The exact count beyond 64 variables, from the agreement's decision diagram: the sum of 100
// independent pairs a1*b1+...+a100*b100 = 0 (3^100 of 4^100 rows) and the parity of 1,000
// variables = 1 (2^999), each from the texts (compile, diagram, count) in wall-clock time.
#include <benchmark/benchmark.h>

#include <string>

#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace {

// The left side of family 0 (the pairs) or 1 (the parity).
std::string LeftOf(int family) {
  std::string text;
  if (family == 0) {
    for (int i = 1; i <= 100; ++i) {
      text.append(i > 1 ? "+" : "").append("a").append(std::to_string(i));
      text.append("*b").append(std::to_string(i));
    }
  } else {
    for (int i = 1; i <= 1000; ++i)
      text.append(i > 1 ? "/" : "").append("x").append(std::to_string(i));
  }
  return text;
}

void BM_CountBeyondRows(benchmark::State& state) {
  const int family = static_cast<int>(state.range(0));
  const std::string left = LeftOf(family);
  const std::string right = family == 0 ? "0" : "1";
  const char* expected_start = family == 0 ? "515377520732" : "535754303593";
  std::size_t variables = 0;
  std::size_t digits = 0;
  for (auto _ : state) {
    boolequ::TreeStore store;
    const boolequ::CountedEquation counted = boolequ::CountEquation(left, right, store);
    if (!counted.count || !counted.count->agreeing.Digits().starts_with(expected_start)) {
      state.SkipWithError("wrong count");
      break;
    }
    variables = counted.count->names.size();
    digits = counted.count->agreeing.Digits().size();
  }
  state.counters["variables"] = static_cast<double>(variables);
  state.counters["digits"] = static_cast<double>(digits);
}
BENCHMARK(BM_CountBeyondRows)
    ->ArgName("family")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
