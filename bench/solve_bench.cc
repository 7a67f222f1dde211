// The truth-table solve: random Boolean sides of 100 and 10 tokens over n variables, by
// decision diagram and by the bit-parallel enumeration, against the scalar token evaluator,
// in ns per (assignment x token) of CPU time (BM_Solve runs on one thread; CPU time is robust
// on a shared machine); the families of 40 and 64 variables with known answers; the
// enumeration on one and on two threads in wall-clock time; the solve plan's set of random
// equations by each engine, and at 40 to 64 variables; and how soon a cancel stops a solve.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/random_sides.h"
#include "m_tree/engine_error.h"
#include "solve/evaluate_token_list.h"
#include "solve/truth_table_solver.h"

namespace {

using boolequ::TokenList;
using boolequ::bench::MakeSides;
using boolequ::bench::Sides;

// A counter shown in ns per unit, `units` per iteration.
benchmark::Counter NsPer(double units) {
  return benchmark::Counter(
      units / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Solves the random sides with one engine (0 auto, 1 diagram, 2 enumerate).
void BM_Solve(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto tokens = static_cast<std::size_t>(state.range(1));
  const Sides sides = MakeSides(n, tokens);
  boolequ::SolveControl control;
  control.engine = static_cast<boolequ::SolveEngine>(state.range(2));
  control.threads = 1;
  std::size_t memory = 0;
  for (auto _ : state) {
    const auto result = boolequ::SolveTokenLists(sides.left, sides.right, control);
    if (result->VariableCount() != n) state.SkipWithError("wrong variable count");
    memory = result->MemoryBytes();
    benchmark::DoNotOptimize(result->AgreeingCount());
  }
  const double rows = static_cast<double>(std::uint64_t{1} << n);
  state.counters["ns_per_assignment_token"] =
      NsPer(rows * static_cast<double>(sides.working_tokens));
  state.counters["result_MiB"] = static_cast<double>(memory) / (1 << 20);
}
BENCHMARK(BM_Solve)
    ->ArgNames({"n", "tokens", "engine"})
    ->ArgsProduct({{20, 24, 28, 30}, {100}, {1, 2}})
    ->Args({28, 10, 0})
    ->Args({30, 10, 0})
    ->Unit(benchmark::kMillisecond);

// The equations of the plan's set: two random trees (RandomEquation) of `tokens` tokens over
// n variables, seed by seed, counted by each engine (0 auto, 1 diagram, 2 enumerate) on the
// machine's threads, in wall-clock time. A diagram that gives up is counted in "gave_up".
void BM_SolvePlan(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto tokens = static_cast<std::size_t>(state.range(1));
  const auto seed = static_cast<unsigned>(state.range(3));
  const Sides sides = boolequ::bench::RandomEquation(n, tokens, seed);
  boolequ::SolveControl control;
  control.engine = static_cast<boolequ::SolveEngine>(state.range(2));
  control.need = boolequ::SolveNeed::kCount;
  double gave_up = 0;
  for (auto _ : state) {
    try {
      const auto result = boolequ::SolveTokenLists(sides.left, sides.right, control);
      benchmark::DoNotOptimize(result->AgreeingCount());
    } catch (const boolequ::EngineError&) {
      gave_up = 1;
    }
  }
  state.counters["gave_up"] = gave_up;
}
BENCHMARK(BM_SolvePlan)
    ->ArgNames({"n", "tokens", "engine", "seed"})
    ->ArgsProduct({{20, 25, 30}, {100, 400}, {0, 1, 2}, {1, 2, 3}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Beyond the enumeration: the same class at 40, 50 and 64 variables, counted by auto (the
// diagram alone, which answers or gives up within its time).
BENCHMARK(BM_SolvePlan)
    ->Name("BM_SolveWide")
    ->ArgNames({"n", "tokens", "engine", "seed"})
    ->ArgsProduct({{40, 50, 64}, {100}, {0}, {1, 2, 3}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// How long a solve takes to stop after its cancel flag is raised: the diagram alone inside
// one long library operation (a 64-variable quadratic form), both engines side by side, and
// the enumeration (30 variables); the flag is raised `delay` ms after the start.
void BM_CancelLatency(benchmark::State& state) {
  const auto path = state.range(0);
  const auto delay = std::chrono::milliseconds(state.range(1));
  TokenList left;
  const std::size_t n = path == 0 ? 64 : 30;
  const std::size_t terms = 400;
  std::mt19937 random(5);
  for (std::size_t i = 1; i < terms; ++i) left.push_back("/ @F");
  for (std::size_t i = 0; i < terms; ++i) {
    const std::size_t a = i < n ? i : random() % n;
    const std::size_t b = (a + 1 + random() % (n - 1)) % n;
    left.insert(left.end(),
                {"* @F", boolequ::bench::VariableName(a), boolequ::bench::VariableName(b)});
  }
  const TokenList right = {"0 @N"};
  boolequ::SolveControl control;
  control.engine = path == 0   ? boolequ::SolveEngine::kDiagram
                   : path == 1 ? boolequ::SolveEngine::kAuto
                               : boolequ::SolveEngine::kEnumerate;
  double worst_ms = 0;
  for (auto _ : state) {
    std::atomic<bool> cancel{false};
    control.cancel = &cancel;
    std::chrono::steady_clock::time_point ended;
    std::thread solve([&] {
      try {
        boolequ::SolveTokenLists(left, right, control);
      } catch (const boolequ::SolveCancelled&) {
      } catch (const boolequ::EngineError&) {
      }
      ended = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(delay);
    const auto raised = std::chrono::steady_clock::now();
    cancel = true;
    solve.join();
    const double ms = std::chrono::duration<double, std::milli>(ended - raised).count();
    worst_ms = std::max(worst_ms, ms);
    state.SetIterationTime(std::max(ms, 0.0) / 1000);
  }
  state.counters["worst_ms"] = worst_ms;
}
BENCHMARK(BM_CancelLatency)
    ->ArgNames({"path", "delay_ms"})
    ->Args({0, 500})
    ->Args({0, 1000})
    ->Args({0, 1500})
    ->Args({1, 300})
    ->Args({2, 300})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// prefix followed by the number (appended, which keeps g++ 12's -Wrestrict quiet).
std::string Numbered(const char* prefix, std::size_t i) {
  std::string name(prefix);
  name.append(std::to_string(i));
  return name;
}

// The families with known answers, solved by diagram: parity a1/.../an = 0, the product
// a1*...*an = 1, an identity (the OR of all variables on both sides), and the pairs
// a1*b1+...+ak*bk = 0 (k = n / 2) counted with reordering.
void BM_SolveFamily(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto family = state.range(1);
  TokenList left;
  TokenList right = {"0 @N"};
  static const char* const kOps[] = {"/ @F", "* @F", "+ @F", "+ @F"};
  boolequ::SolveControl control;
  control.engine = boolequ::SolveEngine::kDiagram;
  if (family == 3) {
    control.need = boolequ::SolveNeed::kCount;
    for (std::size_t i = 1; i < n / 2; ++i) left.push_back("+ @F");
    for (std::size_t i = 1; i <= n / 2; ++i) {
      left.insert(left.end(), {"* @F", Numbered("A", i), Numbered("B", i)});
    }
  } else {
    for (std::size_t i = 1; i < n; ++i) left.push_back(kOps[family]);
    for (std::size_t i = 1; i <= n; ++i) left.push_back(Numbered("A", i));
    if (family == 1) right = {"1 @N"};
    if (family == 2) right = left;
  }
  for (auto _ : state) {
    const auto result = boolequ::SolveTokenLists(left, right, control);
    benchmark::DoNotOptimize(result->AgreeingCount());
    if (family != 3) benchmark::DoNotOptimize(result->AgreeingRow(0));
  }
}
BENCHMARK(BM_SolveFamily)
    ->ArgNames({"n", "family"})
    ->ArgsProduct({{40, 64}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

// The enumeration on a given number of threads (the third argument), in wall-clock time: the
// speed-up over one thread is the ratio of the real times of two rows of one run.
void BM_SolveThreads(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto tokens = static_cast<std::size_t>(state.range(1));
  const Sides sides = MakeSides(n, tokens);
  boolequ::SolveControl control;
  control.engine = boolequ::SolveEngine::kEnumerate;
  control.threads = static_cast<std::size_t>(state.range(2));
  for (auto _ : state) {
    const auto result = boolequ::SolveTokenLists(sides.left, sides.right, control);
    if (result->VariableCount() != n) state.SkipWithError("wrong variable count");
    benchmark::DoNotOptimize(result->AgreeingCount());
  }
  const double rows = static_cast<double>(std::uint64_t{1} << n);
  state.counters["ns_per_assignment_token"] =
      NsPer(rows * static_cast<double>(sides.working_tokens));
}
BENCHMARK(BM_SolveThreads)
    ->ArgNames({"variables", "tokens", "threads"})
    ->Args({30, 100, 1})
    ->Args({30, 100, 2})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The scalar reference: EvaluateTokenList row by row for both sides.
void BM_EvaluateTokenListScalar(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto tokens = static_cast<std::size_t>(state.range(1));
  const Sides sides = MakeSides(n, tokens);
  const std::vector<std::string> names = boolequ::CollectVariableNames(sides.left, sides.right);
  std::vector<bool> assignment(n);
  constexpr std::uint64_t kRows = 1024;
  std::uint64_t row = 0;
  for (auto _ : state) {
    for (std::uint64_t r = 0; r < kRows; ++r, ++row) {
      for (std::size_t i = 0; i < n; ++i) assignment[i] = (row >> (n - 1 - i)) & 1;
      benchmark::DoNotOptimize(boolequ::EvaluateTokenList(sides.left, names, assignment));
      benchmark::DoNotOptimize(boolequ::EvaluateTokenList(sides.right, names, assignment));
    }
  }
  state.counters["ns_per_assignment_token"] =
      NsPer(static_cast<double>(kRows) * static_cast<double>(sides.working_tokens));
}
BENCHMARK(BM_EvaluateTokenListScalar)->Args({20, 100})->Args({28, 100})->Args({28, 10});

}  // namespace
