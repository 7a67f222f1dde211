// One page of Answer rows (40 agreeing rows from a place in the list, as the window paints
// them) of random equations over 30 variables solved for the overview, whose diagram is
// reordered: the rows are found by counting, not by one walk. Each iteration reads a page at
// another place. The first benchmark is the way the window found them before (a Select per
// row, each count over the whole diagram). Arguments: tokens per side, seed. Counters: the
// diagram's nodes, whether it is in row order, and the agreeing rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/random_sides.h"
#include "solve/decision_diagram.h"
#include "solve/truth_table_solver.h"
#include "texts/table_text.h"

namespace {

constexpr std::size_t kVariables = 30;
constexpr std::uint64_t kPage = 40;

std::shared_ptr<const boolequ::SolveResult> Solved(const benchmark::State& state) {
  const boolequ::bench::Sides sides = boolequ::bench::RandomEquation(
      kVariables, static_cast<std::size_t>(state.range(0)), static_cast<unsigned>(state.range(1)));
  boolequ::SolveControl control;
  control.need = boolequ::SolveNeed::kOverview;
  return boolequ::SolveTokenLists(sides.left, sides.right, control);
}

void Report(benchmark::State& state, const boolequ::SolveResult& result) {
  const boolequ::EquationDiagrams* diagrams = result.Diagrams();
  state.counters["nodes"] = diagrams ? static_cast<double>(diagrams->diagram.NodeCount()) : 0;
  state.counters["row_order"] = diagrams && diagrams->diagram.InRowOrder() ? 1 : 0;
  state.counters["agreeing"] = static_cast<double>(result.AgreeingCount());
}

// The first index of a page somewhere in the list; a new place each time.
class PagePlaces {
 public:
  explicit PagePlaces(const boolequ::SolveResult& result)
      : pages_(static_cast<std::uint64_t>(result.AgreeingCount())) {}
  bool Empty() const { return pages_ < kPage; }
  std::uint64_t Next() {
    return std::uniform_int_distribution<std::uint64_t>(0, pages_ - kPage)(random_);
  }

 private:
  std::uint64_t pages_;
  std::mt19937_64 random_{7};
};

// The Select of a diagram out of row order as the window ran it before the searches by
// prefix visited only the nodes that the prefix lets the root reach: n counts, each one pass
// over every node of the diagram up to the root, with the public accessors.
class FullPassSelect {
 public:
  FullPassSelect(const boolequ::FrozenDiagram& diagram, boolequ::DiagramNode root)
      : diagram_(diagram), root_(root), below_(std::max<std::size_t>(root + 1, 2)) {}

  std::uint64_t Select(std::uint64_t k) {
    std::uint64_t row = 0;
    boolequ::BigCount remaining = k;
    for (std::size_t fixed = 1; fixed <= diagram_.VariableCount(); ++fixed) {
      const boolequ::BigCount low_count = CountWithPrefix(row << 1, fixed);
      row <<= 1;
      if (remaining >= low_count) {
        remaining -= low_count;
        row |= 1;
      }
    }
    return row;
  }

 private:
  boolequ::BigCount CountWithPrefix(std::uint64_t prefix, std::size_t fixed) {
    const std::size_t n = diagram_.VariableCount();
    std::vector<std::uint8_t> free_from(n + 1, 0);
    for (std::size_t level = n; level-- > 0;) {
      free_from[level] = static_cast<std::uint8_t>(free_from[level + 1] +
                                                   (diagram_.VariableAt(level) >= fixed ? 1 : 0));
    }
    below_[boolequ::kFalseNode] = 0;
    below_[boolequ::kTrueNode] = 1;
    for (boolequ::DiagramNode id = 2; id <= root_; ++id) {
      const boolequ::FrozenDiagram::Node& at = diagram_.At(id);
      const std::size_t skip_from = free_from[at.level + 1];
      auto edge = [&](boolequ::DiagramNode child) {
        return below_[child] << (skip_from - free_from[diagram_.At(child).level]);
      };
      if (at.variable < fixed) {
        below_[id] = edge((prefix >> (fixed - 1 - at.variable)) & 1 ? at.high : at.low);
      } else {
        below_[id] = edge(at.low) + edge(at.high);
      }
    }
    return below_[root_] << (free_from[0] - free_from[diagram_.At(root_).level]);
  }

  const boolequ::FrozenDiagram& diagram_;
  boolequ::DiagramNode root_;
  std::vector<boolequ::BigCount> below_;
};

// What the window ran before: one Select per row, each count a pass over the whole diagram.
void BM_PageByFullPassSelectPerRow(benchmark::State& state) {
  const auto result = Solved(state);
  const boolequ::EquationDiagrams* diagrams = result->Diagrams();
  PagePlaces places(*result);
  if (diagrams == nullptr || places.Empty() || diagrams->diagram.InRowOrder()) {
    state.SkipWithError("no reordered diagram, or fewer agreeing rows than a page");
    return;
  }
  FullPassSelect select(diagrams->diagram, diagrams->agree);
  for (auto _ : state) {
    const std::uint64_t first = places.Next();
    for (std::uint64_t k = first; k < first + kPage; ++k) {
      benchmark::DoNotOptimize(select.Select(k));
    }
  }
  Report(state, *result);
}

// One Select of the diagram per row.
void BM_PageBySelectPerRow(benchmark::State& state) {
  const auto result = Solved(state);
  const boolequ::EquationDiagrams* diagrams = result->Diagrams();
  PagePlaces places(*result);
  if (diagrams == nullptr || places.Empty()) {
    state.SkipWithError("no diagram, or fewer agreeing rows than a page");
    return;
  }
  for (auto _ : state) {
    const std::uint64_t first = places.Next();
    for (std::uint64_t k = first; k < first + kPage; ++k) {
      benchmark::DoNotOptimize(diagrams->diagram.Select(diagrams->agree, k));
    }
  }
  Report(state, *result);
}

// What the window does: the Answer line of each row in sight, one after the other.
void BM_PageByAnswerLine(benchmark::State& state) {
  const auto result = Solved(state);
  PagePlaces places(*result);
  if (places.Empty()) {
    state.SkipWithError("fewer agreeing rows than a page");
    return;
  }
  for (auto _ : state) {
    const std::uint64_t first = places.Next();
    for (std::uint64_t k = first; k < first + kPage; ++k) {
      benchmark::DoNotOptimize(boolequ::AnswerLine(*result, k));
    }
  }
  Report(state, *result);
}

// The run of rows at once, as Copy and Save as CSV read them.
void BM_PageByAgreeingRows(benchmark::State& state) {
  const auto result = Solved(state);
  PagePlaces places(*result);
  if (places.Empty()) {
    state.SkipWithError("fewer agreeing rows than a page");
    return;
  }
  std::vector<std::uint64_t> rows(kPage);
  for (auto _ : state) {
    benchmark::DoNotOptimize(result->AgreeingRows(places.Next(), rows.data(), rows.size()));
  }
  Report(state, *result);
}

void Equations(benchmark::internal::Benchmark* bench) {
  for (const int tokens : {40, 80, 160, 320}) {
    for (const int seed : {1, 2}) bench->Args({tokens, seed});
  }
  bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PageByFullPassSelectPerRow)->Apply(Equations);
BENCHMARK(BM_PageBySelectPerRow)->Apply(Equations);
BENCHMARK(BM_PageByAnswerLine)->Apply(Equations);
BENCHMARK(BM_PageByAgreeingRows)->Apply(Equations);

}  // namespace
