// The agreeing rows of diagrams whose variables are not in row order (built to reorder, as the
// overview's solve is): every way of reading them (a row at a time in either direction, runs,
// the diagram's Select) gives the rows of the enumeration, and a page of rows read one by one
// costs one Select and short searches, not a Select per row.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/random_sides.h"
#include "solve/bit_program.h"
#include "solve/decision_diagram.h"
#include "solve/diagram_solve.h"
#include "solve/solve_plan.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

struct Solved {
  std::shared_ptr<const SolveResult> diagram;     // built to reorder
  std::shared_ptr<const SolveResult> enumerated;  // every row evaluated
};

// A random equation over n variables (nearly always all of them), whose sides use them first in a
// shuffled order: the diagram built to reorder starts from that order.
Solved RandomEquation(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::size_t> leaves(n);
  for (std::size_t v = 0; v < n; ++v) leaves[v] = v;
  std::shuffle(leaves.begin(), leaves.end(), random);
  const std::size_t tokens = n + 1 + random() % (2 * n);
  TokenList left;
  TokenList right;
  bench::RandomTree(tokens, n, leaves, random, left);
  bench::RandomTree(tokens, n, leaves, random, right);
  const std::vector<std::string> names = CollectVariableNames(left, right);
  DiagramBuildOptions options;
  options.node_budget = kLargestNodeBudget;
  options.reorder = true;
  SolveControl control;
  Solved solved;
  solved.diagram = SolveByDiagram(names, CompileBitProgram(left, names),
                                  CompileBitProgram(right, names), options, control);
  control.engine = SolveEngine::kEnumerate;
  solved.enumerated = SolveTokenLists(left, right, control);
  return solved;
}

std::vector<std::uint64_t> EnumeratedRows(const SolveResult& result) {
  std::vector<std::uint64_t> rows;
  const std::size_t n = result.VariableCount();
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    if (result.Value(Side::kLeft, row) == result.Value(Side::kRight, row)) rows.push_back(row);
  }
  return rows;
}

TEST(ReorderedRows, EveryWayOfReadingGivesTheEnumeratedRows) {
  std::size_t reordered = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const Solved solved = RandomEquation(2 + seed % 13, seed);  // 2 .. 14 variables
    const std::size_t n = solved.diagram->VariableCount();
    const FrozenDiagram& diagram = solved.diagram->Diagrams()->diagram;
    const DiagramNode agree = solved.diagram->Diagrams()->agree;
    if (!diagram.InRowOrder()) ++reordered;
    const std::vector<std::uint64_t> expected = EnumeratedRows(*solved.enumerated);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(n) + " variables");
    ASSERT_EQ(solved.diagram->AgreeingCount(), BigCount{expected.size()});
    const std::uint64_t count = expected.size();
    std::mt19937 random(seed);
    // Pages of 40 at random places, each read forwards, backwards, at once, and by Select.
    for (int page = 0; page < 6 && count > 0; ++page) {
      const std::uint64_t first = random() % count;
      const std::uint64_t last = std::min<std::uint64_t>(count, first + 40);
      for (std::uint64_t k = first; k < last; ++k) {
        ASSERT_EQ(solved.diagram->AgreeingRow(k), expected[k]) << "forwards, k " << k;
      }
      for (std::uint64_t k = last; k-- > first;) {
        ASSERT_EQ(solved.diagram->AgreeingRow(k), expected[k]) << "backwards, k " << k;
      }
      std::vector<std::uint64_t> rows(40);
      rows.resize(solved.diagram->AgreeingRows(first, rows.data(), rows.size()));
      EXPECT_EQ(rows, std::vector<std::uint64_t>(expected.begin() + static_cast<long>(first),
                                                 expected.begin() + static_cast<long>(last)));
      EXPECT_EQ(diagram.Select(agree, first), expected[first]);
    }
    // The whole list in order, then the next row after each row of the table.
    for (std::uint64_t k = 0; k < count; ++k) {
      ASSERT_EQ(solved.diagram->AgreeingRow(k), expected[k]) << "k " << k;
    }
    std::size_t next = 0;
    for (std::uint64_t row = 0; row < (std::uint64_t{1} << diagram.VariableCount()); ++row) {
      while (next < expected.size() && expected[next] <= row) ++next;
      std::uint64_t found = row;
      ASSERT_EQ(diagram.Next(agree, found), next < expected.size()) << "after " << row;
      if (next < expected.size()) {
        ASSERT_EQ(found, expected[next]) << "after " << row;
      }
    }
  }
  // Most of the equations exercise the paths out of row order.
  EXPECT_GE(reordered, 40u);
}

// The window reads the rows in sight one by one. Out of row order a row of its own takes n
// counts over the diagram; a page must take those of its first row only, and its other rows
// the short searches of the next row, well under a pass over the diagram per row.
TEST(ReorderedRows, APageReadRowByRowCountsOnlyForItsFirstRow) {
  constexpr std::uint64_t kPage = 40;
  std::size_t pages = 0;
  for (unsigned seed = 100; seed < 130; ++seed) {
    const Solved solved = RandomEquation(12 + seed % 3, seed);
    const std::size_t n = solved.diagram->VariableCount();
    const FrozenDiagram& diagram = solved.diagram->Diagrams()->diagram;
    const auto count = static_cast<std::uint64_t>(solved.diagram->AgreeingCount());
    if (diagram.InRowOrder() || count < 4 * kPage) continue;
    ASSERT_GE(BigCount{count} * 8, solved.diagram->RowCount());
    ++pages;
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto read = [&](std::uint64_t first, std::uint64_t last) {
      const FrozenDiagram::SearchWork before = FrozenDiagram::Work();
      for (std::uint64_t k = first; k < last; ++k) solved.diagram->AgreeingRow(k);
      const FrozenDiagram::SearchWork after = FrozenDiagram::Work();
      return FrozenDiagram::SearchWork{after.counts - before.counts,
                                       after.searches - before.searches,
                                       after.nodes - before.nodes};
    };
    const std::uint64_t first = count / 3;
    const FrozenDiagram::SearchWork page = read(first, first + kPage);
    EXPECT_EQ(page.counts, n);
    // The rows of these equations lie close together (at least one in eight rows agrees), so
    // the next row is a few searches away; each search stops at a way to the true node.
    EXPECT_LE(page.searches, 2 * n + 4 * kPage);
    EXPECT_LE(page.nodes, (n + 4 * kPage) * diagram.NodeCount());
    // The page again, the page below it, one row up: the rows known are not looked for again.
    EXPECT_EQ(read(first, first + kPage).searches, 0u);
    EXPECT_EQ(read(first + kPage, first + 2 * kPage).counts, 0u);
    EXPECT_EQ(read(first - 1, first + 2 * kPage).counts, n);
  }
  EXPECT_GE(pages, 10u);
}

}  // namespace
}  // namespace boolequ
