/*
 * Checks the solution of equations for chosen unknowns by trying every row of the variables and
 * free parameters. The shared helper solves a text with one engine, computes the solution, prints
 * each formula and reads it back as a truth table. It then compares that table with a brute-force
 * search that uses only the solved rows of the two sides. The worked example, the random systems,
 * the edge cases and the parameter clash all go through this helper. The remaining tests pin down
 * error kinds, messages, parameter names, the node limit and cancelling.
 */
#include "overview/unknowns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/equation_system.h"
#include "solve/truth_table_solver.h"
#include "tests/common/formula_rows.h"

namespace boolequ {
namespace {

// The variables that a formula typed back in uses.
std::vector<std::string> FormulaNames(const std::string& formula) {
  // The formula is solved as one side of an equation with 1 only because the result lists the
  // names it read; whether the equation holds plays no part.
  TreeStore store;
  return SolveEquation(formula, "1", store)->Names();
}

// Variable 0 is the highest of the n bits: with n = 3, variable 0 is read by a shift of 2 and
// variable 2 by a shift of 0. WithBit must use the same order, and so must the tables that
// FormulaRows returns.
bool Bit(std::uint64_t row, std::size_t variable, std::size_t n) {
  return (row >> (n - 1 - variable)) & 1;
}
std::uint64_t WithBit(std::uint64_t row, std::size_t variable, std::size_t n, bool value) {
  const std::uint64_t mask = std::uint64_t{1} << (n - 1 - variable);
  return value ? row | mask : row & ~mask;
}

// Checks every promise of the solution of `text` for the unknowns against the rows of the
// system's agreement, by brute force over every assignment.
void CheckAgainstTheDefinitions(const std::string& text,
                                const std::vector<std::string>& unknown_names, SolveEngine engine) {
  // A failed ASSERT leaves only this function, so a caller that loops over cases goes on with the
  // next one. The trace names the system that failed.
  SCOPED_TRACE(text);
  SolveControl control;
  control.engine = engine;
  TreeStore store;
  const SystemSolve system = SolveEquationSystem(ReadEquationSystem(text), store, control);
  const SolveResult& result = *system.result;
  const auto solution = UnknownsSolution::Compute(result, unknown_names);
  EXPECT_TRUE(solution->CheckIsIdentity());

  const std::size_t n = result.VariableCount();
  const std::vector<std::string>& all = solution->Names();  // the variables, then T1, ...
  const std::size_t width = all.size();
  ASSERT_EQ(width, n + solution->Parameters().size());
  std::vector<std::size_t> x;  // the unknowns in elimination order
  // Repeats are dropped and the first place kept, so X, Y, X gives the order X, Y. The search
  // finds every name, since Compute above throws for an unknown that no equation uses.
  for (const std::string& name : unknown_names) {
    const auto at = static_cast<std::size_t>(std::find(all.begin(), all.end(), name) - all.begin());
    if (std::find(x.begin(), x.end(), at) == x.end()) x.push_back(at);
  }
  const std::size_t m = x.size();
  // A row of all the names as a row of the result (the free parameters dropped).
  const auto agree = [&](std::uint64_t wide_row) {
    // The parameters stand after the variables and so fill the low width - n bits. With n = 4 and
    // one parameter, wide rows 10 and 11 both become row 5.
    const std::uint64_t row = wide_row >> (width - n);
    return result.Value(Side::kLeft, row) == result.Value(Side::kRight, row);
  };
  // f_k in a row: some values of the first k unknowns make every equation hold.
  const auto holds_after = [&](std::size_t k, std::uint64_t row) {
    // The k bits of `values` run through all settings of x[0] to x[k-1], overwriting what the row
    // held there, so the answer does not depend on those bits. For k = 0 the single pass tests the
    // row as it stands.
    for (std::uint64_t values = 0; values < (std::uint64_t{1} << k); ++values) {
      std::uint64_t tried = row;
      for (std::size_t j = 0; j < k; ++j) tried = WithBit(tried, x[j], width, (values >> j) & 1);
      if (agree(tried)) return true;
    }
    return false;
  };
  // Rows grow with the parameters too: the edge case with eight variables and three unknowns has
  // 11 names, so 2048 rows.
  const std::uint64_t rows = std::uint64_t{1} << width;

  // The printed text is what gets checked, so a mistake in printing fails here as well as one in
  // the formula.
  const std::string consistency = solution->Text(solution->Consistency());
  for (const std::string& name : FormulaNames(consistency)) {
    EXPECT_EQ(std::find(x.begin(), x.end(), std::find(all.begin(), all.end(), name) - all.begin()),
              x.end())
        << consistency << " uses an unknown";
    // An index below n rules out the free parameters, and also a name missing from the list, which
    // would give the index `width`.
    EXPECT_LT(std::find(all.begin(), all.end(), name) - all.begin(), static_cast<long>(n));
  }
  const std::vector<bool> consistent = FormulaRows(consistency, all);
  for (std::uint64_t row = 0; row < rows; ++row) {
    ASSERT_EQ(consistent[row], holds_after(m, row)) << "consistency " << consistency;
  }
  // With no solvable row there is nothing to bound, so both lists must be empty and the checks by
  // unknown below would have no entries to read.
  if (solution->Never()) {
    EXPECT_TRUE(solution->AllBounds().empty());
    EXPECT_TRUE(solution->Solutions().empty());
    return;
  }

  ASSERT_EQ(solution->AllBounds().size(), m);
  // Bounds come in elimination order. For X before Y, the bounds of X may use Y but those of Y may
  // not use X, so values can be chosen from the last unknown back to the first.
  for (std::size_t k = 0; k < m; ++k) {
    const UnknownsSolution::Bounds& bounds = solution->AllBounds()[k];
    EXPECT_EQ(bounds.unknown, x[k]);
    const std::string lower_text = solution->Text(bounds.lower);
    const std::string upper_text = solution->Text(bounds.upper);
    SCOPED_TRACE(lower_text + " <= " + all[x[k]] + " <= " + upper_text);
    // In the parameters and the unknowns eliminated later only.
    for (const std::string& text_of : {lower_text, upper_text}) {
      for (const std::string& name : FormulaNames(text_of)) {
        const auto at =
            static_cast<std::size_t>(std::find(all.begin(), all.end(), name) - all.begin());
        EXPECT_LT(at, n);
        for (std::size_t j = 0; j <= k; ++j) EXPECT_NE(at, x[j]) << name;
      }
    }
    const std::vector<bool> lower = FormulaRows(lower_text, all);
    const std::vector<bool> upper = FormulaRows(upper_text, all);
    bool agree_everywhere = true;
    for (std::uint64_t row = 0; row < rows; ++row) {
      // Here neither value of x[k] can be completed by the unknowns eliminated before it, so the
      // bounds may hold anything, even a lower one above the upper.
      if (!holds_after(k + 1, row)) continue;  // nothing is asked there
      for (const bool value : {false, true}) {
        const bool allowed = holds_after(k, WithBit(row, x[k], width, value));
        // On bools the order is false before true: bounds 0 and 1 allow both values, 0 and 0 only
        // false, 1 and 1 only true. Since the row passed the test above, at least one value is
        // allowed.
        ASSERT_EQ(allowed, lower[row] <= value && value <= upper[row]) << "row " << row;
      }
      // Only rows that passed the test above count, so an unknown is still determined when its
      // bounds differ just where no value works.
      agree_everywhere = agree_everywhere && lower[row] == upper[row];
    }
    EXPECT_EQ(bounds.determined, agree_everywhere);
  }

  ASSERT_EQ(solution->Solutions().size(), m);
  std::vector<std::vector<bool>> general;
  for (std::size_t k = 0; k < m; ++k) {
    const UnknownsSolution::Solution& s = solution->Solutions()[k];
    EXPECT_EQ(s.unknown, x[k]);
    // Parameters are numbered in elimination order, not in the order of the variables: for the
    // unknowns Y, X the first parameter belongs to Y.
    EXPECT_EQ(s.parameter, n + k);
    const std::string formula = solution->Text(s.formula);
    for (const std::string& name : FormulaNames(formula)) {
      EXPECT_EQ(
          std::find(x.begin(), x.end(), std::find(all.begin(), all.end(), name) - all.begin()),
          x.end())
          << formula << " uses an unknown";
    }
    general.push_back(FormulaRows(formula, all));
  }
  // The solution's value in a row: the unknowns set to the general solution there.
  const auto substituted = [&](std::uint64_t row) {
    // Each value is read at the original `row`, not at the partly changed `put`. That is sound
    // because the formulas use no unknown, as checked above, so the order of substitution does not
    // matter.
    std::uint64_t put = row;
    for (std::size_t k = 0; k < m; ++k) put = WithBit(put, x[k], width, general[k][row]);
    return put;
  };
  for (std::uint64_t row = 0; row < rows; ++row) {
    // Every choice of the free parameters gives a solution where the system is solvable.
    if (consistent[row]) {
      ASSERT_TRUE(agree(substituted(row))) << "row " << row;
    }
    // Reproductive: a solution with T_k = x_k gives itself back.
    if (agree(row)) {
      // Only the parameter bits change; the unknowns keep their values, which the formulas ignore.
      // If X is 1 in the row, its parameter becomes 1 and the formula for X must then give 1.
      std::uint64_t t_row = row;
      for (std::size_t k = 0; k < m; ++k)
        t_row = WithBit(t_row, n + k, width, Bit(row, x[k], width));
      for (std::size_t k = 0; k < m; ++k) {
        ASSERT_EQ(general[k][t_row], Bit(row, x[k], width)) << "not reproductive, row " << row;
      }
    }
  }
}

// A random side over A..F.
std::string RandomSide(std::mt19937& random, int depth) {
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  // A depth of 0 always ends in a letter, which bounds the recursion; at greater depths about one
  // call in four ends early, so the sides vary in size.
  if (depth == 0 || random() % 4 == 0) return names[random() % 6];
  const char* ops[] = {"+", "*", "/"};
  // Values 0 to 2 pick an operator from `ops`; 3 has no entry there and stands for the negation,
  // so it must return before the indexing below.
  const unsigned op = random() % 4;
  if (op == 3) return "not(" + RandomSide(random, depth - 1) + ")";
  return "(" + RandomSide(random, depth - 1) + ops[op] + RandomSide(random, depth - 1) + ")";
}

// With A = 1, B = 0, C = 1 both bounds are 1, so X must be 1; with A = 0, B = 0, C = 0 they are 0
// and 1, so X is free. Such rows keep X from being determined.
TEST(UnknownsSolution, TheWorkedExampleHasItsConditionBoundsAndSolution) {
  TreeStore store;
  const auto result = SolveEquation("a*x+b", "c", store);
  const auto solution = UnknownsSolution::Compute(*result, {"X"});
  // not(b*not(c) + not(a)*not(b)*c)
  EXPECT_EQ(FormulaRows(solution->Text(solution->Consistency()), solution->Names()),
            FormulaRows("not(b*not(c)+not(a)*not(b)*c)", solution->Names()));
  ASSERT_EQ(solution->AllBounds().size(), 1u);
  EXPECT_EQ(solution->Text(solution->AllBounds()[0].lower), "not(B)*C");
  EXPECT_EQ(solution->Text(solution->AllBounds()[0].upper), "not(A)+C");
  EXPECT_FALSE(solution->AllBounds()[0].determined);
  EXPECT_EQ(solution->Parameters(), std::vector<std::string>{"T1"});
  EXPECT_TRUE(solution->CheckIsIdentity());
  CheckAgainstTheDefinitions("a*x+b = c", {"X"}, SolveEngine::kDiagram);
}

TEST(UnknownsSolution, RandomSystemsMeetTheDefinitionsOnBothEngines) {
  std::mt19937 random(7);
  const char* unknown_pool[] = {"A", "B", "C", "D", "E", "F"};
  for (int trial = 0; trial < 40; ++trial) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) {
      text += RandomSide(random, 3) + " = " + RandomSide(random, 2) + "\n";
    }
    // This first solve only finds which names occur, because an unknown outside the system would
    // make Compute throw.
    TreeStore store;
    const std::vector<std::string> names =
        SolveEquationSystem(ReadEquationSystem(text), store).result->Names();
    std::vector<std::string> unknowns;
    const std::size_t wanted = 1 + random() % 3;
    // The tries are capped because a small system may hold few of the six letters. A name may be
    // drawn twice, which also exercises repeated unknowns.
    for (int tries = 0; tries < 10 && unknowns.size() < wanted; ++tries) {
      const std::string name = unknown_pool[random() % 6];
      if (std::find(names.begin(), names.end(), name) != names.end()) unknowns.push_back(name);
    }
    if (unknowns.empty()) unknowns.push_back(names.front());
    const SolveEngine engine = trial % 2 == 0 ? SolveEngine::kDiagram : SolveEngine::kEnumerate;
    CheckAgainstTheDefinitions(text, unknowns, engine);
  }
}

TEST(UnknownsSolution, EdgeCasesMeetTheDefinitions) {
  const struct {
    std::string text;
    std::vector<std::string> unknowns;
  } cases[] = {
      {"x = 1\nx = 0", {"X"}},                 // never solvable
      {"x*not(x) = a", {"X"}},                 // solvable where A is 0, any X
      {"x = a\ny = x/b", {"X", "Y"}},          // both determined
      {"x = a\ny = x/b", {"Y", "X"}},          // the other elimination order
      {"x + y = 1", {"X", "Y", "X"}},          // a repeated unknown counts once
      {"x*y = a\nx+y = b", {"X", "Y"}},        // a*not(b) makes it unsolvable
      {"x/y/z/w = a*b*c*d", {"X", "Y", "Z"}},  // eight variables with the parameters
      {"a = b", {"A", "B"}},                   // every variable unknown: always
  };
  // Both engines run on every case, whereas the random test alternates between them by trial.
  for (const auto& c : cases) {
    CheckAgainstTheDefinitions(c.text, c.unknowns, SolveEngine::kDiagram);
    CheckAgainstTheDefinitions(c.text, c.unknowns, SolveEngine::kEnumerate);
  }
}

TEST(UnknownsSolution, AnUnknownThatNoEquationUsesIsAnError) {
  TreeStore store;
  const auto result = SolveEquation("a*x+b", "c", store);
  try {
    // X is valid and comes first, so the message must pick out Y rather than simply the first
    // unknown.
    UnknownsSolution::Compute(*result, {"X", "Y"});
    ADD_FAILURE();
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kUnknownNotUsed);
    EXPECT_STREQ(e.what(), "The unknown Y occurs in no equation");
  }
}

TEST(UnknownsSolution, FreeParametersClashWithNoVariable) {
  EXPECT_EQ(FreeParameterNames({"A", "X"}, 2), (std::vector<std::string>{"T1", "T2"}));
  // One clash moves the whole set to a longer prefix: T1 is unused here, yet it becomes TT1
  // because T2 is taken.
  EXPECT_EQ(FreeParameterNames({"T2", "X"}, 2), (std::vector<std::string>{"TT1", "TT2"}));
  EXPECT_EQ(FreeParameterNames({"T1", "TT1"}, 1), (std::vector<std::string>{"TTT1"}));
  EXPECT_EQ(FreeParameterNames({"T1"}, 0), std::vector<std::string>{});
  // T1 used as a variable: the solution's parameter is TT1 and still meets the definitions.
  CheckAgainstTheDefinitions("x*t1 = a", {"X"}, SolveEngine::kDiagram);
}

TEST(UnknownsSolution, TheNodeLimitAndTheCancelFlagStopIt) {
  TreeStore store;
  const auto result = SolveEquation("a/b/c/d/e/f/g/h/i/j*x", "k/l/m/n/o/p/q/r", store);
  OverviewControl control;
  // The limit goes to Compute alone; the equations themselves are solved without this control, so
  // the failure comes from solving for the unknowns.
  control.node_limit = 20;
  EXPECT_THROW(UnknownsSolution::Compute(*result, {"X"}, control), EngineError);
  // The message counts the equation's variables, never the free parameters T1, T2, ...
  const struct {
    const char* left;
    const char* right;
    std::vector<std::string> unknowns;
    const char* message;
  } cases[] = {
      {"a/b/c/d/e/f/g/h/i/j*x",
       "k/l/m/n/o/p/q/r",
       {"X"},
       "Too complex to solve over 19 variables: the decision diagram passed 20 nodes"},
      {"a/b/c/d/e/f/g/h/i/j*x",
       "k/l/m/n/o/p/q/r",
       {"X", "A", "K"},
       "Too complex to solve over 19 variables: the decision diagram passed 20 nodes"},
      {"a/b/c/d*x/y/z",
       "e/f/g/h",
       {"Z", "Y", "X", "Z"},
       "Too complex to solve over 11 variables: the decision diagram passed 20 nodes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    const auto solved = SolveEquation(c.left, c.right, store);
    try {
      UnknownsSolution::Compute(*solved, c.unknowns, control);
      ADD_FAILURE() << "no failure";
    } catch (const EngineError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::kTooComplex);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The flag is raised before the call, and the fresh control does not carry the limit of 20
  // nodes, so the exception expected is the one for cancelling.
  std::atomic<bool> cancel{true};
  OverviewControl cancelled;
  cancelled.cancel = &cancel;
  EXPECT_THROW(UnknownsSolution::Compute(*result, {"X"}, cancelled), SolveCancelled);
}

}  // namespace
}  // namespace boolequ
