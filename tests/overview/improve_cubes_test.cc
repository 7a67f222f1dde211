// The improvement of covers on their products, with the decision diagram judging containment:
// the diagram's walks over a cube against every row, and the improved cover against the rows
// of its interval (every true row held, no false row, no redundant product, never worse).
#include "overview/improve_cubes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/formula_diagram.h"
#include "overview/minimum_cover.h"
#include "solve/solve_types.h"

namespace boolequ {
namespace {

using Ref = FormulaDiagram::Ref;

bool Holds(const Cube& cube, std::uint64_t row) {
  return ((row ^ cube.value) & cube.care) == 0;
}

Cube RandomCube(std::size_t n, std::size_t literals, std::mt19937_64& random) {
  Cube cube;
  while (static_cast<std::size_t>(std::popcount(cube.care)) < literals) {
    const std::uint64_t bit = std::uint64_t{1} << (random() % n);
    cube.care |= bit;
    if (random() & 1) cube.value |= bit;
  }
  return cube;
}

// A sum of `products` random products of 1 to 5 literals, as a function of the diagram.
Ref RandomSum(FormulaDiagram& diagram, std::size_t products, std::mt19937_64& random) {
  Ref f = FormulaDiagram::kFalse;
  for (std::size_t p = 0; p < products; ++p) {
    f = diagram.Or(f,
                   diagram.CubeOf(RandomCube(diagram.VariableCount(), 1 + random() % 5, random)));
  }
  return f;
}

// The walks over a cube, in name order and in a shuffled level order, against the rows.
TEST(FormulaDiagramCubes, WalksOverACubeAgreeWithEveryRow) {
  std::mt19937_64 random(3);
  const std::size_t n = 7;
  for (const bool shuffled : {false, true}) {
    std::vector<std::uint32_t> order;
    if (shuffled) {
      for (std::uint32_t v = 0; v < n; ++v) order.push_back(v);
      std::shuffle(order.begin(), order.end(), random);
    }
    FormulaDiagram diagram(n, 1 << 20, {}, order);
    for (int trial = 0; trial < 200; ++trial) {
      SCOPED_TRACE(testing::Message()
                   << (shuffled ? "shuffled" : "name order") << ", trial " << trial);
      const Ref f = RandomSum(diagram, 1 + random() % 6, random);
      const Cube cube = RandomCube(n, random() % 5, random);
      const Ref product = diagram.CubeOf(cube);
      const Ref restricted = diagram.Restrict(f, cube);
      bool inside = true;
      std::uint64_t can_one = 0;
      std::uint64_t can_zero = 0;
      bool any = false;
      for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
        EXPECT_EQ(diagram.Value(product, row), Holds(cube, row));
        // Restrict: f on the row with the cube's variables set to the cube's values.
        const std::uint64_t set = (row & ~cube.care) | cube.value;
        EXPECT_EQ(diagram.Value(restricted, row), diagram.Value(f, set));
        if (Holds(cube, row) && !diagram.Value(f, row)) inside = false;
        if (diagram.Value(f, row)) {
          any = true;
          can_one |= row;
          can_zero |= ~row;
        }
      }
      EXPECT_EQ(diagram.HoldsCube(f, cube), inside);
      if (!any) continue;
      const std::uint64_t full = (std::uint64_t{1} << n) - 1;
      const Cube expected{full & ~(can_one & can_zero), can_one & full & ~(can_one & can_zero)};
      EXPECT_EQ(diagram.SupercubeOf(f), expected);
    }
  }
}

// Every row of `lower` held, no row outside `upper`, and each product holding a row of
// `lower` that no other product holds.
void ExpectIrredundantCoverOf(FormulaDiagram& diagram, Ref lower, Ref upper,
                              const std::vector<Cube>& cover) {
  const std::size_t n = diagram.VariableCount();
  std::vector<int> holders(std::size_t{1} << n, 0);
  for (std::uint64_t row = 0; row < holders.size(); ++row) {
    for (const Cube& cube : cover) holders[row] += Holds(cube, row) ? 1 : 0;
    if (diagram.Value(lower, row)) {
      ASSERT_GT(holders[row], 0) << "true row " << row << " left out";
    } else if (!diagram.Value(upper, row)) {
      ASSERT_EQ(holders[row], 0) << "false row " << row << " covered";
    }
  }
  for (const Cube& cube : cover) {
    bool needed = false;
    for (std::uint64_t row = 0; row < holders.size() && !needed; ++row) {
      needed = Holds(cube, row) && diagram.Value(lower, row) && holders[row] == 1;
    }
    EXPECT_TRUE(needed) << "redundant product " << cube.care << "/" << cube.value;
  }
}

TEST(ImproveCubes, KeepsTheRowsIsIrredundantAndNeverWorseThanItsStart) {
  struct Case {
    std::size_t n;
    std::size_t products;  // of each side of the agreement
    bool free_rows;        // some rows free to be covered or not
  };
  const Case cases[] = {
      {5, 3, false},  {6, 4, true},  {8, 5, false},  {10, 6, true},
      {12, 8, false}, {14, 6, true}, {17, 6, false}, {18, 8, true},
  };
  std::mt19937_64 random(29);
  std::size_t gained = 0;
  for (const Case& c : cases) {
    for (int trial = 0; trial < 3; ++trial) {
      SCOPED_TRACE(testing::Message() << c.n << " variables, " << c.products << " products"
                                      << (c.free_rows ? ", free rows" : "") << ", trial " << trial);
      FormulaDiagram diagram(c.n, 1 << 22);
      // The agreement of two sums of products, as the overview covers it.
      const Ref left = RandomSum(diagram, c.products, random);
      const Ref right = RandomSum(diagram, c.products, random);
      const Ref agree =
          diagram.Or(diagram.And(left, right), diagram.And(diagram.Not(left), diagram.Not(right)));
      const Ref free =
          c.free_rows ? diagram.CubeOf(RandomCube(c.n, 2, random)) : FormulaDiagram::kFalse;
      const Ref lower = diagram.AndNot(agree, free);
      const Ref upper = diagram.Or(agree, free);
      CoverGraph graph(c.n);
      const std::vector<Cube> start = graph.Cubes(diagram.IrredundantCover(lower, upper, graph));
      const std::vector<Cube> improved = ImproveCubes(diagram, lower, upper, start, {});
      ExpectIrredundantCoverOf(diagram, lower, upper, improved);
      EXPECT_LE(CostOf(improved), CostOf(start));
      gained += CostOf(improved) < CostOf(start) ? 1 : 0;
    }
  }
  // The covers of the recursion are seldom the best ones.
  EXPECT_GT(gained, 4u);
}

TEST(ImproveCubes, ARaisedCancelFlagStopsItAndAPassedDeadlineKeepsTheCover) {
  std::mt19937_64 random(7);
  FormulaDiagram diagram(12, 1 << 20);
  const Ref f = diagram.Or(RandomSum(diagram, 8, random), RandomSum(diagram, 8, random));
  CoverGraph graph(12);
  const std::vector<Cube> start = graph.Cubes(diagram.IrredundantCover(f, graph));
  std::atomic<bool> cancel{true};
  WorkControl cancelled;
  cancelled.cancel = &cancel;
  EXPECT_THROW(ImproveCubes(diagram, f, f, start, cancelled), SolveCancelled);
  WorkControl passed;
  passed.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_EQ(ImproveCubes(diagram, f, f, start, passed), start);
}

}  // namespace
}  // namespace boolequ
