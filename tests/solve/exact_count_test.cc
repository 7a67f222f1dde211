/*
 * Tests the exact count of rows in which two sides of an equation, given as text, agree, mainly
 * with more variables than a 64-bit row number can hold. Generated sums, products and parities
 * with counts known in closed form go through the Count helper. The outcome arrives in one of two
 * fields, which the tests tell apart by null: a bare count past 64 variables, a full solve result
 * at 64. The closing test compares the direct count with that of a built diagram on the same
 * equations.
 */
#include "solve/exact_count.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "solve/decision_diagram.h"
#include "solve/truth_table_solver.h"
#include "tests/common/quadratic_form.h"

namespace boolequ {
namespace {

// The terms NAME1 .. NAMEn joined by `op`, each "PREFIXi" or "PREFIXi*OTHERi".
std::string Joined(int n, const char* op, const char* prefix, const char* other = nullptr) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    // The operator goes before each term but the first, so n = 3 with "+", "a" and "b" gives
    // "a1*b1+a2*b2+a3*b3".
    if (i > 1) text += op;
    text.append(prefix).append(std::to_string(i));
    if (other != nullptr) text.append("*").append(other).append(std::to_string(i));
  }
  return text;
}
// a1*b1 + ... + an*bn: n independent pairs, false in 3^n of the 4^n rows.
std::string Pairs(int n) {
  return Joined(n, "+", "a", "b");
}

// The tree store lives only for this call, so callers read the returned value after the store is
// gone.
CountedEquation Count(const std::string& left, const std::string& right,
                      const SolveControl& control = {}) {
  TreeStore store;
  return CountEquation(left, right, store, control);
}

// 2^64 is the first power that needs more than 64 bits and 2^128 the first that needs more than
// 128.
TEST(ExactCount, PowersOfTwoPassTheMachineWords) {
  EXPECT_EQ(ExactCount::TwoToThe(0).Digits(), "1");
  EXPECT_EQ(ExactCount::TwoToThe(64).Digits(), "18446744073709551616");
  EXPECT_EQ(ExactCount::TwoToThe(128).Digits(), "340282366920938463463374607431768211456");
  EXPECT_EQ(ExactCount(BigCount{1} << 64), ExactCount::TwoToThe(64));
  EXPECT_TRUE(ExactCount().IsZero());
  EXPECT_FALSE(ExactCount::TwoToThe(0).IsZero());
}

TEST(CountEquation, CountsBeyondSixtyFourVariablesExactly) {
  struct Case {
    std::string left;
    std::string right;
    std::size_t variables;
    std::string count;
  };
  const Case cases[] = {
      // 3^n and 4^n - 3^n; 4^33 - 3^33 passes 2^64.
      {Pairs(33), "0", 66, "5559060566555523"},
      {Pairs(33), "1", 66, "73781417234271650941"},
      {Pairs(50), "0", 100, "717897987691852588770249"},
      {Pairs(50), "1", 100, "1267649882330241709644114435127"},
      {Pairs(100), "0", 200, "515377520732011331036461129765621272702107522001"},
      {Pairs(100), "1", 200, "1606938044258474898021230081010126141392437372510090727779375"},
      // Parity: 2^(n-1), here 2^64 and 2^999.
      {Joined(65, "/", "x"), "1", 65, "18446744073709551616"},
      {Joined(1000, "/", "x"), "1", 1000, ExactCount::TwoToThe(999).Digits()},
      // A sum is 0 in one row: 2^129 - 1 rows pass 2^128; the paths skip most levels.
      {Joined(129, "+", "v"), "1", 129, "680564733841876926926749214863536422911"},
      {Joined(129, "+", "v"), "0", 129, "1"},
      // Every row and none.
      {Joined(130, "+", "v"), Joined(130, "+", "v"), 130,
       "1361129467683753853853498429727072845824"},
      {Joined(70, "+", "v"), "not(" + Joined(70, "+", "v") + ")", 70, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left.substr(0, 40) + " = " + c.right.substr(0, 20));
    const CountedEquation counted = Count(c.left, c.right);
    EXPECT_EQ(counted.result, nullptr);
    // A fatal check, because the lines below dereference the pointer.
    ASSERT_NE(counted.count, nullptr);
    EXPECT_EQ(counted.count->names.size(), c.variables);
    EXPECT_EQ(counted.count->agreeing.Digits(), c.count);
    EXPECT_EQ(counted.count->rows, ExactCount::TwoToThe(c.variables));
  }
}

TEST(CountEquation, UpToSixtyFourVariablesTheSolveGivesItsResult) {
  // 32 pairs use exactly 64 variables, the largest size at which the result is still expected; one
  // more pair makes 66 and moves to the bare count.
  const CountedEquation counted = Count(Pairs(32), "0");
  EXPECT_EQ(counted.count, nullptr);
  ASSERT_NE(counted.result, nullptr);
  EXPECT_EQ(counted.result->VariableCount(), 64u);
  EXPECT_EQ(counted.result->AgreeingCount(), BigCount{1853020188851841});  // 3^32
}

TEST(CountEquation, FailsBeyondSixtyFourVariablesAsTheSolveDoes) {
  SolveControl enumerate;
  // The same equation is counted under the default control above, so the failure comes from
  // forcing the enumeration.
  enumerate.engine = SolveEngine::kEnumerate;
  try {
    Count(Pairs(33), "0", enumerate);
    ADD_FAILURE() << "no failure";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Too many variables: 66 (at most 64)");
  }
  // The XOR of 400 products over 80 variables has no small diagram in any order.
  std::string form;
  const TokenList tokens = QuadraticForm(80, 400, "q", 1);
  // Rewrites the prefix list as infix text, which Count takes. The 399 joining operators come
  // first, then triples of an operator and two operands: the first triple starts at index 399, so
  // its operands are at 400 and 401.
  for (std::size_t i = 399; i < tokens.size(); i += 3) {
    form.append(form.empty() ? "" : "/").append(tokens[i + 1]).append("*").append(tokens[i + 2]);
  }
  SolveControl small;
  small.node_budget = 20000;
  try {
    Count(form, "0", small);
    ADD_FAILURE() << "no failure";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kTooComplex);
    EXPECT_STREQ(e.what(), TooComplexError(80, 20000).what());
  }
  // Raised before the call, so the count has to notice it without any progress report.
  std::atomic<bool> cancel{true};
  SolveControl cancelled;
  cancelled.cancel = &cancel;
  EXPECT_THROW(Count(Pairs(40), "0", cancelled), SolveCancelled);
}

// The pass over the library's nodes counts as the frozen diagram does, in row order and
// reordered, with the levels that edges skip.
TEST(CountAgreement, CountsAsTheFrozenDiagram) {
  for (const std::size_t n : {6u, 14u, 22u, 30u}) {
    for (const std::size_t terms : {n / 2, n, 2 * n}) {
      // The term count is at least n, while the last argument keeps the unraised number: for n =
      // 6, terms 3 and 6 both give 6 products but pass 9 and 12.
      const ZeroEquation equation =
          AgainstZero(QuadraticForm(n, std::max<std::size_t>(terms, n), "q", n + terms));
      for (const bool reorder : {false, true}) {
        SCOPED_TRACE(std::to_string(n) + " variables, " + std::to_string(terms) + " terms" +
                     (reorder ? ", reordered" : ""));
        DiagramBuildOptions options;
        options.node_budget = 1'000'000;
        options.reorder = reorder;
        const EquationDiagrams diagrams =
            BuildEquationDiagrams(equation.left, equation.right, options, {});
        // Both counts get the same options and are compared as decimal text, since their types
        // differ.
        EXPECT_EQ(CountAgreement(equation.left, equation.right, options, {}).Digits(),
                  BigCountText(diagrams.diagram.Count(diagrams.agree)));
      }
    }
  }
}

}  // namespace
}  // namespace boolequ
