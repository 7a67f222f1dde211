// The exact minimum cover: minima against a brute-force search, and each reduction and the
// branching of the search on a function built to need it, seen in the search's counts.
#include "overview/minimum_cover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/formula_diagram.h"
#include "overview/improve_cover.h"
#include "solve/solve_types.h"
#include "tests/overview/brute_force_cover.h"

namespace boolequ {
namespace {

TEST(MinimumCover, AgreesWithABruteForceSearchUpToFiveVariables) {
  std::mt19937 random(4);
  std::vector<std::pair<std::size_t, std::uint32_t>> functions;
  for (std::uint32_t f = 0; f < 256; ++f) functions.push_back({3, f});
  for (int i = 0; i < 150; ++i)
    functions.push_back({4, static_cast<std::uint32_t>(random() & 0xFFFF)});
  functions.push_back({4, 0x6996});  // parity: eight products of four literals
  // Five variables, dense and sparse: where the search's bounds and reductions all work.
  for (int i = 0; i < 300; ++i) {
    const std::uint32_t a = static_cast<std::uint32_t>(random());
    const std::uint32_t b = static_cast<std::uint32_t>(random());
    functions.push_back({5, i % 2 ? (a | b) : (a & b)});
  }
  functions.push_back({2, 0x6});
  // Minima of 8 products that need a row's two primes both, one of them only for a row whose
  // other primes have more literals: folding that row's choice gave one literal too many.
  for (const std::uint32_t function : {0xE3DF7FCAu, 0xEF9D7FECu, 0x391BBFDEu})
    functions.push_back({5, function});
  std::size_t checked = 0;
  for (const auto& [n, function] : functions) {
    SCOPED_TRACE(testing::Message() << n << " variables, function " << function);
    const std::optional<CoverCost> brute_force = BruteForceMinimum(n, function);
    if (!brute_force) continue;
    ++checked;
    FormulaDiagram diagram(n, 1 << 16);
    const FormulaDiagram::Ref f =
        diagram.FromRows([&](std::uint64_t row) { return ((function >> row) & 1) != 0; });
    CoverGraph graph(n);
    const std::vector<Cube> known = graph.Cubes(diagram.IrredundantCover(f, graph));
    const auto minimum = MinimumCover(n, {function}, known, {});
    ASSERT_TRUE(minimum.has_value());
    EXPECT_EQ(CostOf(*minimum), *brute_force);
    for (std::uint32_t row = 0; row < (1u << n); ++row) {
      bool covered = false;
      for (const Cube& cube : *minimum) covered = covered || ((row ^ cube.value) & cube.care) == 0;
      EXPECT_EQ(covered, ((function >> row) & 1) != 0) << "row " << row;
    }
  }
  // Most of the functions have few enough primes for the brute force.
  EXPECT_GT(checked, 256u + 100u + 100u);
}

// The rows (bit r for row r) that the cubes cover.
std::uint32_t RowsOf(std::size_t n, const std::vector<Cube>& cubes) {
  std::uint32_t rows = 0;
  for (std::uint32_t row = 0; row < (1u << n); ++row) {
    for (const Cube& cube : cubes) {
      if (((row ^ cube.value) & cube.care) == 0) rows |= 1u << row;
    }
  }
  return rows;
}

// The true rows of the function as products of n literals: the poorest known cover, which
// leaves the search all the work.
std::vector<Cube> Minterms(std::size_t n, std::uint32_t function) {
  std::vector<Cube> cubes;
  for (std::uint32_t row = 0; row < (1u << n); ++row) {
    if ((function >> row) & 1) cubes.push_back({(1u << n) - 1, row});
  }
  return cubes;
}

// With don't-care rows the minimum may use them or not: against the brute force over random
// functions and conditions of 3 to 5 variables, the cover holds every true row, no row that is
// neither true nor free, and costs the least.
TEST(MinimumCover, WithDontCareRowsAgreesWithABruteForceSearch) {
  std::mt19937 random(19);
  std::size_t checked = 0;
  for (int trial = 0; trial < 500; ++trial) {
    const std::size_t n = 3 + static_cast<std::size_t>(trial % 3);
    const std::uint32_t mask = n == 5 ? 0xFFFFFFFFu : (1u << (1u << n)) - 1;
    const auto a = static_cast<std::uint32_t>(random());
    const auto b = static_cast<std::uint32_t>(random());
    const auto c = static_cast<std::uint32_t>(random());
    // Sparse and dense conditions; a condition over the whole table on every 50th.
    const std::uint32_t free = (trial % 50 == 0 ? mask : (trial % 2 ? a & b : a & b & c)) & mask;
    const std::uint32_t function = (trial % 4 < 2 ? (b | c) : (b & c)) & mask & ~free;
    SCOPED_TRACE(testing::Message()
                 << n << " variables, function " << function << ", free " << free);
    const std::optional<CoverCost> brute_force = BruteForceMinimum(n, function, free);
    if (!brute_force) continue;
    ++checked;
    FormulaDiagram diagram(n, 1 << 16);
    const auto lower =
        diagram.FromRows([&](std::uint64_t row) { return ((function >> row) & 1) != 0; });
    const auto upper =
        diagram.FromRows([&](std::uint64_t row) { return (((function | free) >> row) & 1) != 0; });
    CoverGraph graph(n);
    const std::vector<Cube> known = graph.Cubes(diagram.IrredundantCover(lower, upper, graph));
    const auto minimum = MinimumCover(n, {function}, {free}, known, {});
    ASSERT_TRUE(minimum.has_value());
    EXPECT_EQ(CostOf(*minimum), *brute_force);
    const std::uint32_t covered = RowsOf(n, *minimum);
    EXPECT_EQ(covered & function, function);
    EXPECT_EQ(covered & ~(function | free), 0u);
  }
  EXPECT_GT(checked, 300u);
}

// A free row joins two products into one: a*b + a*not(b)*c with a*not(b)*not(c) free is a.
TEST(MinimumCover, AFreeRowShortensTheCoverAndAnEmptyConditionChangesNothing) {
  // Over a, b, c (a the highest bit): a*b is rows 6, 7; a*not(b)*c row 5; row 4 free.
  const std::uint32_t function = (1u << 6) | (1u << 7) | (1u << 5);
  const std::vector<Cube> known = Minterms(3, function);
  const auto with_free = MinimumCover(3, {function}, {1u << 4}, known, {});
  ASSERT_TRUE(with_free.has_value());
  ASSERT_EQ(with_free->size(), 1u);
  EXPECT_EQ(CostOf(*with_free), (CoverCost{1, 1}));
  const auto without = MinimumCover(3, {function}, {}, known, {});
  const auto plain = MinimumCover(3, {function}, known, {});
  ASSERT_TRUE(without.has_value() && plain.has_value());
  EXPECT_EQ(CostOf(*without), (CoverCost{2, 4}));
  EXPECT_EQ(*without, *plain);
}

// Rows are numbered with a as their highest bit: over a, b, c row 4a + 2b + c.
TEST(MinimumCover, EachReductionFiresOnAFunctionThatNeedsIt) {
  struct Case {
    const char* what;
    std::size_t n;
    std::uint32_t function;
    std::size_t primes;
    std::size_t MinimumCoverStats::*count;  // must be above zero
    bool branches;                          // whether the search may branch
  };
  const Case cases[] = {
      // Both primes are essential.
      {"a'b' + ab", 3, 0xC3, 2, &MinimumCoverStats::essential, false},
      // Rows 0, 1 and 3: the only prime of row 0, a'b', also covers row 1.
      {"a'b' + a'c", 3, 0x0B, 2, &MinimumCoverStats::row_dominance, false},
      // The consensus a'b' covers no row that the essential a'c and b'c' leave open.
      {"a'c + b'c'", 3, 0x1B, 3, &MinimumCoverStats::empty_columns, false},
      // Rows 0, 2, 3, 4 and 5: the essential a'b and ab' leave row 0 to a'c' and b'c', of
      // which one dominates the other.
      {"a'b + ab' + a'c'", 3, 0x3D, 4, &MinimumCoverStats::column_dominance, false},
      // Rows 1 to 6: six primes of two literals, each row covered by two, none essential;
      // a row's two primes fold into one choice.
      {"cyclic", 3, 0x7E, 6, &MinimumCoverStats::folds, false},
      // Rows 1 to 14: twelve primes x * not(y), each row covered by several.
      {"rows 1 to 14", 4, 0x7FFE, 12, &MinimumCoverStats::branches, true},
      // Found among the functions of four variables, in order.
      {"rows 1 to 10", 4, 0x07FE, 7, &MinimumCoverStats::slack, false},
      {"rows 1 to 10", 4, 0x07FE, 7, &MinimumCoverStats::one_prime_each, false},
      {"rows 1 to 6, 8 and 9", 4, 0x037E, 8, &MinimumCoverStats::independent_rows_cuts, false},
      {"rows 3 to 14", 4, 0x7FF8, 8, &MinimumCoverStats::dual_bound_cuts, false},
      // Found among random functions of five variables.
      {"0xBE088EA7", 5, 0xBE088EA7, 13, &MinimumCoverStats::lagrangian_cuts, false},
      {"0xD45B9B4F", 5, 0xD45B9B4F, 15, &MinimumCoverStats::lagrangian_drops, false},
      {"0xD45B9B4F", 5, 0xD45B9B4F, 15, &MinimumCoverStats::lagrangian_takes, false},
      {"0xEDFFF36A", 5, 0xEDFFF36A, 14, &MinimumCoverStats::lagrangian_literal_drops, false},
      {"0xEDFFF36A", 5, 0xEDFFF36A, 14, &MinimumCoverStats::lagrangian_literal_takes, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MinimumCoverStats stats;
    const auto minimum = MinimumCover(c.n, {c.function}, Minterms(c.n, c.function), {}, &stats);
    ASSERT_TRUE(minimum.has_value());
    EXPECT_EQ(CostOf(*minimum), BruteForceMinimum(c.n, c.function));
    EXPECT_EQ(RowsOf(c.n, *minimum), c.function);
    EXPECT_EQ(stats.primes, c.primes);
    EXPECT_GT(stats.*c.count, 0u);
    EXPECT_GT(stats.nodes, 0u);
    if (!c.branches) {
      EXPECT_EQ(stats.branches, 0u);
    }
  }
}

// Counting leaves the cover as it is, products in the same order, and adds to the counts.
TEST(MinimumCover, CountsAddUpAndChangeNoCover) {
  for (const std::uint32_t function : {0x7Eu, 0x7FEAu, 0x6996u}) {
    SCOPED_TRACE(testing::Message() << "function " << function);
    const std::vector<Cube> known = Minterms(4, function);
    const auto uncounted = MinimumCover(4, {function}, known, {});
    MinimumCoverStats once;
    const auto counted = MinimumCover(4, {function}, known, {}, &once);
    ASSERT_TRUE(uncounted.has_value());
    ASSERT_TRUE(counted.has_value());
    EXPECT_EQ(*counted, *uncounted);
    MinimumCoverStats twice = once;
    MinimumCover(4, {function}, known, {}, &twice);
    EXPECT_EQ(twice.primes, 2 * once.primes);
    EXPECT_EQ(twice.nodes, 2 * once.nodes);
    EXPECT_EQ(twice.essential, 2 * once.essential);
    EXPECT_EQ(twice.row_dominance, 2 * once.row_dominance);
  }
}

// Beyond the brute force's reach, 6 to 8 variables with and without free rows: the minimum
// covers exactly the true rows (within the free ones), and neither the improved cover nor
// the greedy cover of the primes is cheaper, and the search started from the minimum (its
// bounds then cut at once) finds the same cost. Catches a fold that completes a cover wrongly
// and a bound that holds only from some start.
TEST(MinimumCover, IsAValidCoverNoHeuristicBeatsFromSixToEightVariables) {
  std::mt19937_64 random(31);
  for (int trial = 0; trial < 60; ++trial) {
    const std::size_t n = 6 + static_cast<std::size_t>(trial % 3);
    const std::uint64_t rows = std::uint64_t{1} << n;
    const unsigned percent = 30 + static_cast<unsigned>(trial % 7) * 10;
    const bool with_free = trial % 2 == 1;
    std::vector<std::uint64_t> on(rows / 64, 0);
    std::vector<std::uint64_t> free(with_free ? rows / 64 : 0, 0);
    for (std::uint64_t row = 0; row < rows; ++row) {
      if (random() % 100 < percent) {
        on[row / 64] |= std::uint64_t{1} << (row % 64);
      } else if (with_free && random() % 100 < 15) {
        free[row / 64] |= std::uint64_t{1} << (row % 64);
      }
    }
    SCOPED_TRACE(testing::Message()
                 << n << " variables, " << percent << " % true, trial " << trial);
    std::vector<Cube> known;
    for (std::uint64_t row = 0; row < rows; ++row) {
      if ((on[row / 64] >> (row % 64)) & 1) known.push_back({rows - 1, row});
    }
    MinimumCoverStats stats;
    const auto minimum = MinimumCover(n, on, free, known, {}, &stats);
    ASSERT_TRUE(minimum.has_value());
    for (std::uint64_t row = 0; row < rows; ++row) {
      bool covered = false;
      for (const Cube& cube : *minimum) covered = covered || ((row ^ cube.value) & cube.care) == 0;
      const bool is_on = (on[row / 64] >> (row % 64)) & 1;
      const bool is_free = with_free && ((free[row / 64] >> (row % 64)) & 1);
      if (is_on || !is_free) {
        EXPECT_EQ(covered, is_on) << "row " << row;
      }
    }
    EXPECT_LE(CostOf(*minimum), CostOf(ImproveCover(n, on, free, known, {})));
    const auto again = MinimumCover(n, on, free, *minimum, {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(CostOf(*again), CostOf(*minimum));
    const auto greedy = GreedyCover(n, on, free, {});
    ASSERT_TRUE(greedy.has_value());
    EXPECT_LE(CostOf(*minimum), CostOf(*greedy));
  }
}

// A raised cancel flag throws out of the search; a passed deadline gives it up with nothing,
// leaving `found` a cover of the rows when the search had found one.
TEST(MinimumCover, CancelThrowsAndAPassedDeadlineGivesUp) {
  std::mt19937 random(8);
  std::vector<std::uint64_t> table(16);  // ten variables, half the rows true
  for (std::uint64_t& word : table) word = (std::uint64_t{random()} << 32) | random();
  std::vector<Cube> known;
  for (std::uint64_t row = 0; row < 1024; ++row) {
    if ((table[row / 64] >> (row % 64)) & 1) known.push_back({1023, row});
  }
  std::atomic<bool> cancel{true};
  WorkControl cancelled;
  cancelled.cancel = &cancel;
  EXPECT_THROW(MinimumCover(10, table, known, cancelled), SolveCancelled);
  WorkControl late;
  late.deadline = std::chrono::steady_clock::now();
  std::vector<Cube> found = known;
  EXPECT_FALSE(MinimumCover(10, table, {}, known, late, nullptr, &found).has_value());
  EXPECT_LE(CostOf(found), CostOf(known));
  for (std::uint64_t row = 0; row < 1024; ++row) {
    bool covered = false;
    for (const Cube& cube : found) covered = covered || ((row ^ cube.value) & cube.care) == 0;
    EXPECT_EQ(covered, ((table[row / 64] >> (row % 64)) & 1) != 0) << "row " << row;
  }
}

}  // namespace
}  // namespace boolequ
