// The truth-table solve: random Boolean sides of 100 and 10 tokens over n variables, the
// bit-parallel solve against the scalar token evaluator, in ns per (assignment x token) of
// CPU time (the solve runs on one thread; CPU time is robust on a shared machine).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "frm_bool_equ/evaluate_token_list.h"
#include "frm_bool_equ/truth_table_solver.h"

namespace {

using boolequ::TokenList;

std::string VariableName(std::size_t i) {
  std::string name = "X";
  name.append(std::to_string(i));
  return name;
}

// A well-formed random side of exactly `tokens` tokens (OR, AND, XOR, NOT, variables);
// leaves take the variables first..first+count-1 in turn, then random ones.
TokenList RandomSide(std::size_t tokens, std::size_t variables, std::size_t first,
                     std::mt19937& random) {
  // tokens = 2 * binary + nots + 1.
  const std::size_t nots = (tokens % 2 == 0) ? 1 : 0;
  const std::size_t binary = (tokens - 1 - nots) / 2;
  // Decide the shape: a random sequence of operators whose prefix reading stays open.
  TokenList out;
  std::size_t open = 1;  // operands still needed
  std::size_t binary_left = binary;
  std::size_t nots_left = nots;
  std::size_t leaf = 0;
  static const char* const kOps[] = {"+ @F", "* @F", "/ @F"};
  while (open > 0) {
    const bool can_leaf = open > 1 || (binary_left == 0 && nots_left == 0);
    const std::size_t choices = (binary_left > 0) + (nots_left > 0) + can_leaf;
    std::size_t pick = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
    if (binary_left > 0 && pick-- == 0) {
      out.push_back(kOps[random() % 3]);
      --binary_left;
      ++open;
    } else if (nots_left > 0 && pick-- == 0) {
      out.push_back("not @F");
      --nots_left;
    } else {
      const std::size_t v = leaf < variables ? (first + leaf) % variables : random() % variables;
      out.push_back(VariableName(v));
      ++leaf;
      --open;
    }
  }
  return out;
}

struct Sides {
  TokenList left;
  TokenList right;
  std::size_t working_tokens;
};

// Two random sides; every one of the n variables occurs. Variables that the short sides
// cannot hold are put in front of the right side, where they are leftovers that do no work
// (and are not counted as tokens).
Sides MakeSides(std::size_t n, std::size_t tokens) {
  std::mt19937 random(static_cast<unsigned>(n * 1000 + tokens));
  Sides sides;
  sides.left = RandomSide(tokens, n, 0, random);
  sides.right = RandomSide(tokens, n, n / 2, random);
  sides.working_tokens = sides.left.size() + sides.right.size();
  for (std::size_t v = 0; v < n; ++v) {
    const std::string name = VariableName(v);
    bool found = false;
    for (const TokenList* side : {&sides.left, &sides.right}) {
      for (const std::string& token : *side) found = found || token == name;
    }
    if (!found) sides.right.insert(sides.right.begin(), name);
  }
  return sides;
}

// A counter shown in ns per unit, `units` per iteration.
benchmark::Counter NsPer(double units) {
  return benchmark::Counter(
      units / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Solve(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const auto tokens = static_cast<std::size_t>(state.range(1));
  const Sides sides = MakeSides(n, tokens);
  std::size_t memory = 0;
  for (auto _ : state) {
    const auto result = boolequ::SolveTokenLists(sides.left, sides.right);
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
    ->Args({20, 100})
    ->Args({24, 100})
    ->Args({28, 100})
    ->Args({28, 10})
    ->Args({30, 10})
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
