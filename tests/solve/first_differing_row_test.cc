// The first row where the sides differ, from each engine's own structure, against the row found
// by evaluating every row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/random_sides.h"
#include "m_tree/tree_store.h"
#include "solve/bit_program.h"
#include "solve/decision_diagram.h"
#include "solve/diagram_solve.h"
#include "solve/enumerate_solve.h"
#include "solve/read_side.h"
#include "solve/solve_plan.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

// A result that answers by another one but finds its first differing row by the default
// search over the agreeing rows.
class ByAgreeingRows final : public SolveResult {
 public:
  explicit ByAgreeingRows(std::shared_ptr<const SolveResult> inner) : inner_(std::move(inner)) {}
  const std::vector<std::string>& Names() const override { return inner_->Names(); }
  bool Value(Side side, std::uint64_t row) const override { return inner_->Value(side, row); }
  BigCount AgreeingCount() const override { return inner_->AgreeingCount(); }
  std::uint64_t AgreeingRow(std::uint64_t k) const override { return inner_->AgreeingRow(k); }

 private:
  std::shared_ptr<const SolveResult> inner_;
};

// Every engine's result of the same equation, by name.
struct Engines {
  std::vector<std::pair<std::string, std::shared_ptr<const SolveResult>>> results;
};

Engines EveryEngine(const TokenList& left, const TokenList& right, bool enumerate) {
  const std::vector<std::string> names = CollectVariableNames(left, right);
  const BitProgram left_program = CompileBitProgram(left, names);
  const BitProgram right_program = CompileBitProgram(right, names);
  SolveControl control;
  Engines engines;
  for (const bool reorder : {false, true}) {
    DiagramBuildOptions options;
    options.node_budget = kLargestNodeBudget;
    options.reorder = reorder;
    auto diagram = SolveByDiagram(names, left_program, right_program, options, control);
    engines.results.emplace_back(reorder ? "reordered diagram" : "diagram", diagram);
    engines.results.emplace_back(
        reorder ? "reordered diagram, by agreeing rows" : "diagram, by agreeing rows",
        std::make_shared<ByAgreeingRows>(diagram));
  }
  if (enumerate) {
    auto table = SolveByEnumeration(names, left_program, right_program, control);
    engines.results.emplace_back("enumeration", table);
    engines.results.emplace_back("enumeration, by agreeing rows",
                                 std::make_shared<ByAgreeingRows>(table));
    engines.results.emplace_back(
        "count", SolveByEnumeration(names, left_program, right_program, control, true));
  }
  return engines;
}

std::optional<std::uint64_t> EvaluatedFirstDifferingRow(const SolveResult& result) {
  for (std::uint64_t row = 0; BigCount{row} < result.RowCount(); ++row) {
    if (result.Value(Side::kLeft, row) != result.Value(Side::kRight, row)) return row;
  }
  return std::nullopt;
}

TEST(FirstDifferingRow, EveryEngineFindsTheFirstRowThatEvaluationFinds) {
  struct Case {
    std::string left;
    std::string right;
    std::optional<std::uint64_t> expected;
  };
  const Case cases[] = {
      {"a", "a", std::nullopt},                  // every row agrees
      {"1", "1", std::nullopt},                  // no variables, agree
      {"1", "0", 0},                             // no variables, differ
      {"a", "not(a)", 0},                        // every row differs
      {"a+b*c", "b+a*c", 2},                     // A=0 B=1 C=0
      {"a*b*c*d*e*f*g", "0", 127},               // only the last row differs, in the first word
      {"x1*x2*x3*x4*x5*x6*x7*x8*x9", "0", 511},  // only the last row, past the first word
      {"a/b/c/d/e/f/g/h", "a/b/c/d/e/f/g/h/1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left + " = " + c.right);
    TreeStore store;
    const TokenList left = CompileSide(c.left, store);
    const TokenList right = CompileSide(c.right, store);
    for (const auto& [engine, result] : EveryEngine(left, right, true).results) {
      EXPECT_EQ(result->FirstDifferingRow(), c.expected) << engine;
    }
  }
  for (unsigned seed = 1; seed <= 60; ++seed) {
    const std::size_t n = 2 + seed % 13;  // 2 .. 14 variables
    std::mt19937 random(seed);
    std::vector<std::size_t> leaves(n);
    for (std::size_t v = 0; v < n; ++v) leaves[v] = v;
    std::shuffle(leaves.begin(), leaves.end(), random);
    const std::size_t tokens = n + 1 + random() % (2 * n);
    TokenList left;
    TokenList right;
    bench::RandomTree(tokens, n, leaves, random, left);
    bench::RandomTree(tokens, n, leaves, random, right);
    const Engines engines = EveryEngine(left, right, true);
    const std::optional<std::uint64_t> expected =
        EvaluatedFirstDifferingRow(*engines.results.front().second);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const auto& [engine, result] : engines.results) {
      EXPECT_EQ(result->FirstDifferingRow(), expected) << engine;
    }
  }
}

// a*(p01a*p01b+...+p31a*p31b+z) = 0 over 64 variables: the sides differ only where A, the
// first variable, is 1, so the first differing row is past 2^63; the diagram's walk and the default
// search find it at once all the same.
TEST(FirstDifferingRow, SixtyFourVariablesAnswerAtOnceFarFromTheStart) {
  std::string pairs;
  for (int i = 1; i <= 31; ++i) {
    std::string pair = std::to_string(i);
    if (i < 10) pair.insert(0, 1, '0');
    if (!pairs.empty()) pairs += '+';
    pairs.append("p").append(pair).append("a*p").append(pair).append("b");
  }
  TreeStore store;
  const TokenList left = CompileSide("a*(" + pairs + "+z)", store);
  const TokenList right = CompileSide("0", store);
  for (const auto& [engine, result] : EveryEngine(left, right, false).results) {
    SCOPED_TRACE(engine);
    ASSERT_EQ(result->VariableCount(), 64u);
    const std::optional<std::uint64_t> row = result->FirstDifferingRow();
    ASSERT_TRUE(row.has_value());
    // A and Z, the first and the last variable, are 1.
    EXPECT_EQ(*row, (std::uint64_t{1} << 63) + 1);
    EXPECT_NE(result->Value(Side::kLeft, *row), result->Value(Side::kRight, *row));
    EXPECT_EQ(result->AgreeingRow(*row - 1), *row - 1);  // every row before it agrees
    EXPECT_EQ(result->AgreeingRow(*row), *row + 1);
  }
}

}  // namespace
}  // namespace boolequ
