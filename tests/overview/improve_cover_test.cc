// The improved cover beyond the exact minimum's reach: it covers the same rows, is
// irredundant and never worse than where it started; and the choice between the proven
// minimum and the improved cover when the search gives up or is cancelled.
#include "overview/improve_cover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/formula_diagram.h"
#include "overview/minimum_cover.h"
#include "overview/overview_limits.h"
#include "solve/solve_types.h"
#include "tests/overview/brute_force_cover.h"

namespace boolequ {
namespace {

using Table = std::vector<std::uint64_t>;

bool Bit(const Table& table, std::uint64_t row) {
  return row / 64 < table.size() && ((table[row / 64] >> (row % 64)) & 1) != 0;
}

bool Holds(const Cube& cube, std::uint64_t row) {
  return ((row ^ cube.value) & cube.care) == 0;
}

// A random function of n variables (about `percent` % true rows) and rows free of it (about
// `free_percent` % of the others).
struct Function {
  std::size_t n;
  Table on;
  Table free;
};

Function RandomFunction(std::size_t n, unsigned percent, unsigned free_percent,
                        std::mt19937_64& random) {
  Function f{n, Table(n < 6 ? 1 : std::size_t{1} << (n - 6), 0), {}};
  if (free_percent > 0) f.free.assign(f.on.size(), 0);
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    if (random() % 100 < percent) {
      f.on[row / 64] |= std::uint64_t{1} << (row % 64);
    } else if (free_percent > 0 && random() % 100 < free_percent) {
      f.free[row / 64] |= std::uint64_t{1} << (row % 64);
    }
  }
  return f;
}

// The overview's irredundant cover of the function, or its true rows as minterms.
std::vector<Cube> StartCover(const Function& f, bool minterms) {
  std::vector<Cube> cubes;
  if (minterms) {
    for (std::uint64_t row = 0; row < (std::uint64_t{1} << f.n); ++row) {
      if (Bit(f.on, row)) cubes.push_back({(std::uint64_t{1} << f.n) - 1, row});
    }
    return cubes;
  }
  FormulaDiagram diagram(f.n, 1 << 20);
  const auto lower = diagram.FromRows([&](std::uint64_t row) { return Bit(f.on, row); });
  const auto upper =
      diagram.FromRows([&](std::uint64_t row) { return Bit(f.on, row) || Bit(f.free, row); });
  CoverGraph graph(f.n);
  return graph.Cubes(diagram.IrredundantCover(lower, upper, graph));
}

// Every true row held, no row held that is neither true nor free, and no product whose true
// rows the others hold.
void ExpectIrredundantCoverOf(const Function& f, const std::vector<Cube>& cover) {
  std::vector<int> holders(std::size_t{1} << f.n, 0);
  for (std::uint64_t row = 0; row < holders.size(); ++row) {
    for (const Cube& cube : cover) holders[row] += Holds(cube, row) ? 1 : 0;
    if (Bit(f.on, row)) {
      EXPECT_GT(holders[row], 0) << "true row " << row << " left out";
    } else if (!Bit(f.free, row)) {
      EXPECT_EQ(holders[row], 0) << "false row " << row << " covered";
    }
  }
  for (const Cube& cube : cover) {
    bool needed = false;
    for (std::uint64_t row = 0; row < holders.size() && !needed; ++row) {
      needed = Holds(cube, row) && Bit(f.on, row) && holders[row] == 1;
    }
    EXPECT_TRUE(needed) << "redundant product " << cube.care << "/" << cube.value;
  }
}

TEST(ImproveCover, KeepsTheRowsIsIrredundantAndNeverWorseThanItsStart) {
  struct Case {
    std::size_t n;
    unsigned percent;
    unsigned free_percent;
    bool minterms;  // start from the true rows as minterms, else from the irredundant cover
  };
  const Case cases[] = {
      {3, 50, 0, true},   {4, 30, 20, true},  {5, 50, 0, false},  {5, 80, 30, true},
      {6, 50, 0, false},  {7, 90, 0, false},  {8, 50, 10, false}, {8, 90, 0, true},
      {10, 50, 0, false}, {10, 90, 5, false}, {12, 50, 0, false}, {12, 90, 0, false},
  };
  std::mt19937_64 random(17);
  for (const Case& c : cases) {
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(testing::Message() << c.n << " variables, " << c.percent << " % true, "
                                      << c.free_percent << " % free, trial " << trial);
      const Function f = RandomFunction(c.n, c.percent, c.free_percent, random);
      const std::vector<Cube> start = StartCover(f, c.minterms);
      const std::vector<Cube> improved = ImproveCover(c.n, f.on, f.free, start, {});
      ExpectIrredundantCoverOf(f, improved);
      EXPECT_LE(CostOf(improved), CostOf(start));
      if (c.minterms && c.n >= 5 && c.percent >= 50) {
        EXPECT_LT(CostOf(improved), CostOf(start));
      }
    }
  }
}

// Against the brute-force minimum: never below it, and often equal on small functions.
TEST(ImproveCover, NeverBeatsTheMinimumAndOftenReachesItOnSmallFunctions) {
  std::mt19937_64 random(23);
  std::size_t checked = 0;
  std::size_t reached = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::size_t n = 3 + static_cast<std::size_t>(trial % 3);
    const Function f = RandomFunction(n, 40 + static_cast<unsigned>(trial % 5) * 10, 0, random);
    const std::optional<CoverCost> minimum =
        BruteForceMinimum(n, static_cast<std::uint32_t>(f.on[0]));
    if (!minimum) continue;
    ++checked;
    const CoverCost cost = CostOf(ImproveCover(n, f.on, {}, StartCover(f, true), {}));
    EXPECT_GE(cost, *minimum);
    reached += cost == *minimum ? 1 : 0;
  }
  EXPECT_GT(checked, 200u);
  EXPECT_GT(reached, checked * 3 / 4);
}

TEST(ImproveCover, ARaisedCancelFlagStopsItAndTooManyVariablesLeaveTheCover) {
  std::mt19937_64 random(5);
  const Function f = RandomFunction(10, 50, 0, random);
  std::atomic<bool> cancel{true};
  WorkControl cancelled;
  cancelled.cancel = &cancel;
  EXPECT_THROW(ImproveCover(10, f.on, {}, StartCover(f, true), cancelled), SolveCancelled);
  EXPECT_THROW(ChooseCover(10, f.on, {}, StartCover(f, true), cancelled), SolveCancelled);
  const std::vector<Cube> wide = {{std::uint64_t{1} << 20, 0}, {std::uint64_t{1} << 20, 1}};
  EXPECT_EQ(ImproveCover(kMaxImprovedVariables + 1, {}, {}, wide, {}), wide);
}

// A passed deadline gives up the proof: the search returns nothing and ChooseCover the
// improved cover, not marked minimal; without a deadline it proves the minimum.
TEST(ChooseCover, ProvesTheMinimumInTimeAndElseImprovesTheCover) {
  std::mt19937_64 random(11);
  const Function f = RandomFunction(10, 50, 0, random);
  const std::vector<Cube> start = StartCover(f, false);
  WorkControl late;
  late.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  std::vector<Cube> found = start;
  EXPECT_FALSE(MinimumCover(10, f.on, {}, start, late, nullptr, &found).has_value());
  EXPECT_LE(CostOf(found), CostOf(start));
  const ChosenCover given_up = ChooseCover(10, f.on, {}, start, late);
  EXPECT_FALSE(given_up.minimal);
  ExpectIrredundantCoverOf(f, given_up.cubes);
  EXPECT_LT(CostOf(given_up.cubes), CostOf(start));

  // Rows 1 to 6 of three variables: six primes, none essential, three needed.
  const Function cyclic{3, {0x7E}, {}};
  const ChosenCover proven = ChooseCover(3, cyclic.on, {}, StartCover(cyclic, true), {});
  EXPECT_TRUE(proven.minimal);
  EXPECT_EQ(CostOf(proven.cubes), (CoverCost{3, 6}));
  ExpectIrredundantCoverOf(cyclic, proven.cubes);
}

}  // namespace
}  // namespace boolequ
