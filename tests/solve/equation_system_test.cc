/*
 * Checks that a text with one equation per line is read into sides and line numbers, and that such
 * a system is solved as a whole. Reading is pinned by tables of texts with the expected equations
 * or error messages. Solving is checked on random systems, row by row, against each equation
 * solved alone; a row of the system is turned into a row of the smaller solve by picking out the
 * bits of its variables. Further tests pin blocks of side values, a system without equations, the
 * variable limit and cancelling.
 */
#include "solve/equation_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

// The equations as "LEFT|RIGHT@LINE", one per element.
std::vector<std::string> Read(std::string_view text) {
  std::vector<std::string> read;
  for (const EquationText& e : ReadEquationSystem(text)) {
    read.push_back(e.left + "|" + e.right + "@" + std::to_string(e.line));
  }
  return read;
}

TEST(ReadEquationSystem, ReadsOneEquationPerLineAndSkipsCommentsAndBlankLines) {
  struct Case {
    std::string text;
    std::vector<std::string> equations;
  };
  const Case cases[] = {
      {"", {}},
      {"\n\n  \t\n", {}},
      {"# only a comment\n   # another", {}},
      {"a*x+b = c", {"a*x+b|c@1"}},
      {"a=b\nc = d\n", {"a|b@1", "c|d@2"}},
      {"\n# heading\n  x = y  # y is given\n\r\nz=\r\n", {"x|y@3", "z|@5"}},
      {"=", {"|@1"}},
      {"a = b # c = d = e", {"a|b@1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.text), c.equations) << c.text;
  }
}

TEST(ReadEquationSystem, ALineWithoutOneEqualsSignIsAnErrorNamingIt) {
  struct Case {
    std::string text;
    std::string message;
  };
  // The comment is cut off before the equals signs are counted, so "a # = b" holds none. "=="
  // counts as two.
  const Case cases[] = {
      {"a", "Line 1 holds no \"=\": each line of a system is one equation LEFT = RIGHT"},
      {"a = b\n\n# c = d\nc",
       "Line 4 holds no \"=\": each line of a system is one equation "
       "LEFT = RIGHT"},
      {"a = b = c",
       "Line 1 holds more than one \"=\": each line of a system is one equation LEFT = RIGHT"},
      {"x=1\ny==2",
       "Line 2 holds more than one \"=\": each line of a system is one equation "
       "LEFT = RIGHT"},
      {"a # = b", "Line 1 holds no \"=\": each line of a system is one equation LEFT = RIGHT"},
  };
  for (const Case& c : cases) {
    try {
      ReadEquationSystem(c.text);
      // Records the failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::kEquationLine);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A random side over the variables A..E (some equations use only a few of them).
std::string RandomSide(std::mt19937& random, int depth) {
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  // Depth 0 must end in a leaf, which bounds the recursion; above it one draw in four ends early.
  if (depth == 0 || random() % 4 == 0) {
    // 0 to 7 pick one of the eight names, 8 and 9 the constants.
    const unsigned pick = random() % 10;
    if (pick == 8) return "0";
    if (pick == 9) return "1";
    return names[pick];
  }
  const char* ops[] = {"+", "*", "/"};
  const unsigned op = random() % 4;
  if (op == 3) return "not(" + RandomSide(random, depth - 1) + ")";
  // The parentheses fix the grouping, so the text does not lean on operator precedence.
  return "(" + RandomSide(random, depth - 1) + ops[op] + RandomSide(random, depth - 1) + ")";
}

// The row of `alone`'s variables that lies in row `row` of `names`.
std::uint64_t OwnRow(const SolveResult& alone, const std::vector<std::string>& names,
                     std::uint64_t row) {
  std::uint64_t own_row = 0;
  for (const std::string& name : alone.Names()) {
    // Each name must occur in names; otherwise the shift below would get a count far beyond 63.
    const auto at = std::find(names.begin(), names.end(), name) - names.begin();
    // The first name is the highest bit. With names A, B, C and a solve over A and C, row 6 (110)
    // has A=1 and C=0, which gives own row 2 (10).
    own_row = (own_row << 1) | ((row >> (names.size() - 1 - static_cast<std::size_t>(at))) & 1);
  }
  return own_row;
}

// Whether every equation holds in `row` of the system's names, each equation solved alone.
class SeparateSolves {
 public:
  SeparateSolves(const std::vector<EquationText>& equations, const std::vector<std::string>& names)
      : names_(names) {
    TreeStore store;
    // The store ends with the constructor while the results live on; AllHold reads only the
    // results.
    for (const EquationText& e : equations)
      results_.push_back(SolveEquation(e.left, e.right, store));
  }
  bool AllHold(std::uint64_t row) const {
    const std::size_t n = names_.size();
    for (const auto& result : results_) {
      std::uint64_t own_row = 0;
      for (const std::string& name : result->Names()) {
        const auto at = std::find(names_.begin(), names_.end(), name) - names_.begin();
        own_row = (own_row << 1) | ((row >> (n - 1 - static_cast<std::size_t>(at))) & 1);
      }
      // The first equation whose sides differ decides the row; without equations the row holds.
      if (result->Value(Side::kLeft, own_row) != result->Value(Side::kRight, own_row)) return false;
    }
    return true;
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::shared_ptr<const SolveResult>> results_;
};

TEST(SolveEquationSystem, AgreesWithTheConjunctionOfSeparateSolvesOnBothEngines) {
  // The fixed seed repeats the same systems on each run, so a failing trial can be reproduced.
  std::mt19937 random(19);
  for (int trial = 0; trial < 40; ++trial) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
      text += RandomSide(random, 3) + " = " + RandomSide(random, 2) + "\n";
    }
    for (const SolveEngine engine : {SolveEngine::kDiagram, SolveEngine::kEnumerate}) {
      SolveControl control;
      control.engine = engine;
      TreeStore store;
      // Declared outside the try, so that only an error from reading or solving skips the
      // comparison; one thrown further down fails the test.
      std::optional<SystemSolve> solved;
      try {
        solved = SolveEquationSystem(ReadEquationSystem(text), store, control);
      } catch (const EngineError&) {
        continue;  // a fold of constants that fails ("1/0")
      }
      const SystemSolve& system = *solved;
      const SolveResult& result = *system.result;
      const std::vector<std::string>& names = result.Names();
      const SeparateSolves separate(system.equations, names);
      std::vector<std::shared_ptr<const SolveResult>> alone;
      for (const EquationText& e : system.equations) {
        // Two solves per equation, left then right, so alone[2*i] and alone[2*i+1] line up with
        // the system's side numbers.
        alone.push_back(SolveEquation(e.left, "1", store));
        alone.push_back(SolveEquation(e.right, "1", store));
      }
      std::vector<std::uint64_t> agreeing;
      for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
        const bool all = separate.AllHold(row);
        // The system is itself an equation: its left side tells whether all equations hold and its
        // right side is true in each row, so the agreeing rows are the solutions.
        ASSERT_EQ(result.Value(Side::kLeft, row), all) << text << " row " << row;
        ASSERT_TRUE(result.Value(Side::kRight, row));
        if (all) agreeing.push_back(row);
        // Each side's values are those of the side solved against 1.
        for (std::size_t side = 0; side < system.sides.size(); ++side) {
          // Only bit 0 of the word belongs to this row, hence the mask.
          ASSERT_EQ((system.SideValues(side, row) & 1) != 0,
                    alone[side]->Value(Side::kLeft, OwnRow(*alone[side], names, row)))
              << text << " side " << side;
        }
      }
      ASSERT_EQ(result.AgreeingCount(), BigCount{agreeing.size()});
      // The rows were gathered in ascending order, so this also pins the order of the answers.
      for (std::size_t k = 0; k < agreeing.size(); ++k) {
        ASSERT_EQ(result.AgreeingRow(k), agreeing[k]);
      }
    }
  }
}

TEST(SolveEquationSystem, SideValuesOfABlockFollowTheRowNumbers) {
  TreeStore store;
  const SystemSolve system = SolveEquationSystem(ReadEquationSystem("a = b/c\nd*e+f=g*h"), store);
  // Eight variables give 256 rows, that is four blocks of 64, and two equations give four sides.
  ASSERT_EQ(system.result->VariableCount(), 8u);
  for (std::size_t side = 0; side < 4; ++side) {
    for (std::uint64_t first : {0, 64, 192}) {
      // Bit i stands for row first + i: with first 64, bit 3 must equal bit 0 of the word asked
      // for at row 67.
      const std::uint64_t block = system.SideValues(side, first);
      for (std::uint64_t i = 0; i < 64; ++i) {
        EXPECT_EQ((block >> i) & 1, system.SideValues(side, first + i) & 1);
      }
    }
  }
}

TEST(SolveEquationSystem, NoEquationsHoldInTheOneRow) {
  TreeStore store;
  const SystemSolve system = SolveEquationSystem(ReadEquationSystem("# nothing\n"), store);
  // No variables leave 2^0 = 1 row, and with no equation to break it that row is a solution.
  EXPECT_EQ(system.result->VariableCount(), 0u);
  EXPECT_EQ(system.result->AgreeingCount(), BigCount{1});
}

TEST(SolveEquationSystem, TheVariableLimitCountsTheUnion) {
  SolveControl control;
  // The first system names A, B and C, three in all though B occurs twice. The second reaches
  // four, although neither of its equations has more than two.
  control.max_variables = 3;
  TreeStore store;
  EXPECT_NO_THROW(SolveEquationSystem(ReadEquationSystem("a=b\nb=c"), store, control));
  try {
    SolveEquationSystem(ReadEquationSystem("a=b\nc=d"), store, control);
    ADD_FAILURE();
  } catch (const EngineError& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kTooManyVariables);
  }
}

TEST(SolveEquationSystem, ARaisedCancelFlagStopsTheSolve) {
  // Raised before the solve starts, so the outcome does not depend on timing.
  std::atomic<bool> cancel{true};
  SolveControl control;
  control.cancel = &cancel;
  TreeStore store;
  EXPECT_THROW(SolveEquationSystem(ReadEquationSystem("a=b"), store, control), SolveCancelled);
}

}  // namespace
}  // namespace boolequ
