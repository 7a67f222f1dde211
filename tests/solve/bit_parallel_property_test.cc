// The bit-parallel solve against a plain row-by-row solve with EvaluateTokenList, the
// decision-diagram solve against the bit-parallel one, and the verdict of the satisfiability
// search against the enumeration.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/bit_program.h"
#include "solve/evaluate_token_list.h"
#include "solve/sat_verdict.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

std::vector<std::string> VariableNames(std::size_t n) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = "V";
    name.push_back(static_cast<char>('A' + i));
    names.push_back(name);
  }
  return names;
}

SolveControl WithEngine(SolveEngine engine) {
  SolveControl control;
  control.engine = engine;
  return control;
}

// Checks every row, the agreement count and every agreeing row against the reference.
void ExpectSameAsRowByRow(const TokenList& left, const TokenList& right, std::size_t threads = 0) {
  SolveControl control = WithEngine(SolveEngine::kEnumerate);
  control.threads = threads;
  const auto result = SolveTokenLists(left, right, control);
  const std::vector<std::string>& names = result->Names();
  ASSERT_EQ(names, CollectVariableNames(left, right));
  const std::size_t n = names.size();
  std::vector<std::uint64_t> agreeing;
  for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
    std::vector<bool> assignment(n);
    for (std::size_t i = 0; i < n; ++i) assignment[i] = (row >> (n - 1 - i)) & 1;
    const bool l = EvaluateTokenList(left, names, assignment);
    const bool r = EvaluateTokenList(right, names, assignment);
    ASSERT_EQ(result->Value(Side::kLeft, row), l) << "row " << row;
    ASSERT_EQ(result->Value(Side::kRight, row), r) << "row " << row;
    if (l == r) agreeing.push_back(row);
  }
  ASSERT_EQ(result->AgreeingCount(), agreeing.size());
  for (std::size_t k = 0; k < agreeing.size(); ++k) ASSERT_EQ(result->AgreeingRow(k), agreeing[k]);
  std::vector<std::uint64_t> batch(agreeing.size() + 3);
  const std::uint64_t first = agreeing.size() / 3;
  batch.resize(result->AgreeingRows(first, batch.data(), batch.size()));
  ASSERT_EQ(batch, std::vector<std::uint64_t>(agreeing.begin() + first, agreeing.end()));
}

// Random lists: well-formed trees over the names and constants, or any mix of tokens
// (unknown calls and numbers, operators short of operands, leftovers).
class RandomLists {
 public:
  RandomLists(std::size_t n, unsigned seed) : names_(VariableNames(n)), random_(seed) {}

  // Two well-formed lists of up to `well_formed_length` tokens, or two malformed ones of up to
  // `malformed_length`; the right one holds every name, so both sides have all n variables.
  std::pair<TokenList, TokenList> Equation(bool well_formed, std::size_t well_formed_length,
                                           std::size_t malformed_length) {
    auto side = [&] {
      return well_formed ? WellFormed(Pick(well_formed_length)) : Malformed(Pick(malformed_length));
    };
    TokenList left = side();
    TokenList right = WithAllNames(side());
    return {std::move(left), std::move(right)};
  }

  TokenList Malformed(std::size_t length) {
    static const char* const kOthers[] = {"+ @F", "* @F", "/ @F", "not @F", " NOT @F", "1 @N",
                                          "0 @N", "2 @N", "- @F", "sin @F", ":",       " + @f "};
    TokenList tokens;
    for (std::size_t i = 0; i < length; ++i) {
      if (!names_.empty() && Pick(3) == 0) {
        tokens.push_back(Variable());
      } else {
        tokens.push_back(kOthers[Pick(std::size(kOthers))]);
      }
    }
    return tokens;
  }

  TokenList WellFormed(std::size_t operators) {
    TokenList tokens;
    AppendTree(operators, tokens);
    return tokens;
  }

  // The names all occur; they sit in front, where they land on top of the stack.
  TokenList WithAllNames(TokenList tokens) {
    for (const std::string& name : names_) tokens.insert(tokens.begin(), name);
    return tokens;
  }

  std::size_t Pick(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }

 private:
  std::string Variable() {
    std::string name = names_[Pick(names_.size())];
    if (Pick(2) == 0) name[1] = static_cast<char>(name[1] - 'A' + 'a');
    if (Pick(4) == 0) {
      name.insert(name.begin(), ' ');
      name.push_back('\t');
    }
    return name;
  }

  void AppendTree(std::size_t operators, TokenList& tokens) {
    if (operators == 0) {
      if (names_.empty() || Pick(5) == 0) {
        tokens.push_back(Pick(2) ? "1 @N" : "0 @N");
      } else {
        tokens.push_back(Variable());
      }
      return;
    }
    static const char* const kBinary[] = {"+ @F", "* @F", "/ @F"};
    if (Pick(4) == 0) {
      tokens.push_back("not @F");
      AppendTree(operators - 1, tokens);
      return;
    }
    tokens.push_back(kBinary[Pick(3)]);
    const std::size_t left = Pick(operators);
    AppendTree(left, tokens);
    AppendTree(operators - 1 - left, tokens);
  }

  std::vector<std::string> names_;
  std::mt19937 random_;
};

class BitParallelSolve : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BitParallelSolve, EqualsTheRowByRowSolve) {
  const std::size_t n = GetParam();
  RandomLists lists(n, static_cast<unsigned>(1000 + n));
  const int trials = n <= 12 ? 60 : 4;
  for (int trial = 0; trial < trials; ++trial) {
    const auto [left, right] = lists.Equation(trial % 2 == 0, 30, 40);
    SCOPED_TRACE(::testing::PrintToString(left) + " = " + ::testing::PrintToString(right));
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsRowByRow(left, right));
  }
}

TEST_P(BitParallelSolve, TheLastVariableChangesFastest) {
  const std::size_t n = GetParam();
  const std::vector<std::string> names = VariableNames(n);
  for (std::size_t k = 0; k < n; ++k) {
    // The left side is variable k alone; the right side only brings in the other names.
    const auto result = SolveTokenLists({names[k]}, RandomLists(n, 1).WithAllNames({}));
    ASSERT_EQ(result->Names(), names);
    for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
      const bool expected = (row >> (n - 1 - k)) & 1;
      ASSERT_EQ(result->Value(Side::kLeft, row), expected) << "variable " << k << " row " << row;
      ASSERT_EQ(result->VariableValue(row, k), expected);
    }
  }
  if (n > 0) {
    const auto last = SolveTokenLists({names[n - 1]}, RandomLists(n, 1).WithAllNames({}));
    EXPECT_FALSE(last->Value(Side::kLeft, 0));
    EXPECT_TRUE(last->Value(Side::kLeft, 1));
  }
}

// Every row value of both sides, the count, every agreeing row and the batch reads.
void ExpectSameResults(const SolveResult& expected, const SolveResult& actual) {
  ASSERT_EQ(actual.Names(), expected.Names());
  for (std::uint64_t row = 0; row < expected.RowCount(); ++row) {
    ASSERT_EQ(actual.Value(Side::kLeft, row), expected.Value(Side::kLeft, row)) << "row " << row;
    ASSERT_EQ(actual.Value(Side::kRight, row), expected.Value(Side::kRight, row)) << "row " << row;
  }
  ASSERT_EQ(actual.AgreeingCount(), expected.AgreeingCount());
  const auto count = static_cast<std::uint64_t>(expected.AgreeingCount());
  for (std::uint64_t k = 0; k < count; ++k) {
    ASSERT_EQ(actual.AgreeingRow(k), expected.AgreeingRow(k)) << "k " << k;
  }
  std::vector<std::uint64_t> rows(count + 2);
  const std::uint64_t first = count / 2;
  rows.resize(actual.AgreeingRows(first, rows.data(), rows.size()));
  ASSERT_EQ(rows.size(), count - first);
  for (std::size_t j = 0; j < rows.size(); ++j) ASSERT_EQ(rows[j], expected.AgreeingRow(first + j));
  EXPECT_THROW(actual.AgreeingRow(count), EngineError);
}

TEST_P(BitParallelSolve, DecisionDiagramEqualsTheEnumeration) {
  const std::size_t n = GetParam();
  RandomLists lists(n, static_cast<unsigned>(2000 + n));
  const int trials = n <= 12 ? 60 : 6;
  for (int trial = 0; trial < trials; ++trial) {
    const auto [left, right] = lists.Equation(trial % 2 == 0, 40, 50);
    SCOPED_TRACE(::testing::PrintToString(left) + " = " + ::testing::PrintToString(right));
    const auto enumerated = SolveTokenLists(left, right, WithEngine(SolveEngine::kEnumerate));
    const auto diagram = SolveTokenLists(left, right, WithEngine(SolveEngine::kDiagram));
    const auto automatic = SolveTokenLists(left, right);
    ASSERT_NO_FATAL_FAILURE(ExpectSameResults(*enumerated, *diagram));
    ASSERT_NO_FATAL_FAILURE(ExpectSameResults(*enumerated, *automatic));
    // A budget that any diagram passes makes auto fall back to the enumeration.
    SolveControl tiny;
    tiny.node_budget = 1;
    ASSERT_NO_FATAL_FAILURE(ExpectSameResults(*enumerated, *SolveTokenLists(left, right, tiny)));
  }
}

INSTANTIATE_TEST_SUITE_P(Variables, BitParallelSolve,
                         ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16),
                         ::testing::PrintToStringParamName());

// Deep stacks force smaller blocks: a left-leaning OR of many products keeps every product
// on the stack until the ORs at the front combine them.
TEST(BitParallelSolve, DeepStacksGiveTheSameValues) {
  for (std::size_t products : {10000, 150000}) {
    TokenList left(products - 1, "+ @F");
    for (std::size_t i = 0; i < products; ++i) {
      left.insert(left.end(), {"* @F", i % 3 == 0 ? "vA" : "vB", i % 5 == 0 ? "vC" : "vG"});
    }
    left.insert(left.end(), {"vD", "vE", "vF"});
    SCOPED_TRACE(products);
    ASSERT_NO_FATAL_FAILURE(ExpectSameAsRowByRow(left, {"+ @F", "vA", "not @F", "vG"}));
  }
}

// The evaluation splits its blocks over threads: the values, the count and the rank index
// must not depend on how many run or which thread took which block.
TEST(BitParallelSolve, ThreadsGiveTheRowByRowResult) {
  for (std::size_t n : {15, 17}) {
    RandomLists lists(n, static_cast<unsigned>(2000 + n));
    for (int trial = 0; trial < 2; ++trial) {
      const TokenList left = trial == 0 ? lists.WellFormed(40) : lists.Malformed(60);
      const TokenList right = lists.WithAllNames(lists.WellFormed(20));
      for (std::size_t threads : {2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << n << " variables, " << threads << " threads, "
                                        << testing::PrintToString(left));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsRowByRow(left, right, threads));
      }
    }
  }
}

// With deep stacks the blocks are 8 words or 1 word, fewer than a rank block of 64 words.
TEST(BitParallelSolve, ThreadsWithSmallBlocksGiveTheOneThreadResult) {
  for (std::size_t products : {10000, 150000}) {
    TokenList left(products - 1, "+ @F");
    for (std::size_t i = 0; i < products; ++i) {
      left.insert(left.end(), {"* @F", i % 3 == 0 ? "vA" : "vN", i % 5 == 0 ? "vC" : "vG"});
    }
    const TokenList right = RandomLists(16, 7).WithAllNames({"/ @F", "vA", "vM"});
    SolveControl one = WithEngine(SolveEngine::kEnumerate);
    one.threads = 1;
    SolveControl three = WithEngine(SolveEngine::kEnumerate);
    three.threads = 3;
    const auto expected = SolveTokenLists(left, right, one);
    const auto result = SolveTokenLists(left, right, three);
    ASSERT_EQ(result->VariableCount(), 16u);
    ASSERT_EQ(result->AgreeingCount(), expected->AgreeingCount());
    for (std::uint64_t row = 0; row < result->RowCount(); ++row) {
      ASSERT_EQ(result->Value(Side::kLeft, row), expected->Value(Side::kLeft, row)) << row;
      ASSERT_EQ(result->Value(Side::kRight, row), expected->Value(Side::kRight, row)) << row;
    }
    for (std::uint64_t k = 0; k < result->AgreeingCount(); k += 7) {
      ASSERT_EQ(result->AgreeingRow(k), expected->AgreeingRow(k)) << k;
    }
  }
}

// The row number of a row of values, the first variable its highest bit.
std::uint64_t RowOf(const std::vector<bool>& values) {
  std::uint64_t row = 0;
  for (const bool value : values) row = row << 1 | (value ? 1 : 0);
  return row;
}

class SatVerdictProperty : public ::testing::TestWithParam<std::size_t> {};

// Every verdict is the enumeration's, and every row it gives agrees or differs on the
// enumeration's values as it says. Few variables give every verdict often; the sweep must
// meet each of them.
TEST_P(SatVerdictProperty, EqualsTheEnumeration) {
  const std::size_t n = GetParam();
  RandomLists lists(n, static_cast<unsigned>(3000 + n));
  const int trials = n <= 12 ? 40 : 4;
  int seen[3] = {0, 0, 0};
  for (int trial = 0; trial < trials; ++trial) {
    const auto [left, right] = lists.Equation(trial % 3 != 0, n <= 3 ? 6 : 30, 40);
    SCOPED_TRACE(::testing::PrintToString(left) + " = " + ::testing::PrintToString(right));
    const auto result = SolveTokenLists(left, right, WithEngine(SolveEngine::kEnumerate));
    const std::vector<std::string>& names = result->Names();
    const SatVerdict verdict =
        DecideBySat({CompileBitProgram(left, names), CompileBitProgram(right, names)});
    const BigCount agreeing = result->AgreeingCount();
    const SatAgreement expected = agreeing == result->RowCount() ? SatAgreement::kEveryAssignment
                                  : agreeing == 0                ? SatAgreement::kNever
                                                                 : SatAgreement::kSome;
    ASSERT_EQ(verdict.agreement, expected);
    ++seen[static_cast<int>(expected)];
    ASSERT_EQ(verdict.agreeing_row.has_value(), expected != SatAgreement::kNever);
    ASSERT_EQ(verdict.differing_row.has_value(), expected != SatAgreement::kEveryAssignment);
    for (const auto& [row, agree] :
         {std::pair{&verdict.agreeing_row, true}, std::pair{&verdict.differing_row, false}}) {
      if (!row->has_value()) continue;
      ASSERT_EQ((*row)->size(), names.size());
      const std::uint64_t number = RowOf(**row);
      EXPECT_EQ(result->Value(Side::kLeft, number) == result->Value(Side::kRight, number), agree)
          << "row " << number;
    }
  }
  if (n == 1) {
    EXPECT_GT(seen[0], 0) << "no equation that holds for every assignment";
    EXPECT_GT(seen[1], 0) << "no equation that never holds";
  }
  if (n >= 8) {
    EXPECT_GT(seen[2], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Variables, SatVerdictProperty,
                         ::testing::Values(0, 1, 2, 3, 5, 8, 12, 16, 20),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace boolequ
