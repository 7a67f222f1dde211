#include "solve/agreeing_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "solve/bit_program.h"
#include "solve/decision_diagram.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"
#include "tests/common/quadratic_form.h"

namespace boolequ {
namespace {

// The sides compiled for their names together, and their agreement listed.
struct Listed {
  std::vector<std::string> names;
  ListedAgreement agreement;
};

Listed List(const std::string& left, const std::string& right) {
  TreeStore store;
  const TokenList l = CompileSide(left, store);
  const TokenList r = CompileSide(right, store);
  Listed listed;
  listed.names = CollectVariableNames(l, r);
  DiagramBuildOptions options;
  options.node_budget = 1 << 20;
  options.reorder = true;
  listed.agreement = ListAgreement(CompileBitProgram(l, listed.names),
                                   CompileBitProgram(r, listed.names), options, SolveControl{});
  return listed;
}

// The first `count` rows of the cursor (fewer when it ends first).
std::vector<std::vector<bool>> FirstRows(const std::shared_ptr<const AgreementDiagram>& diagram,
                                         std::size_t count) {
  AgreeingRowCursor cursor(diagram);
  std::vector<std::vector<bool>> rows;
  while (rows.size() < count) {
    const std::vector<bool>* row = cursor.Next();
    if (row == nullptr) break;
    rows.push_back(*row);
  }
  return rows;
}

// "v001" .. "v100": names whose sorted order is their number's.
std::string Name(int i) {
  const std::string digits = std::to_string(i);
  std::string name = "v";
  name.append(3 - digits.size(), '0').append(digits);
  return name;
}

// The pairs (v001, v002), (v003, v004), ... are never both true: the k-th agreeing row is k in
// base 3, one digit for each pair from the first (most significant), 0 as 00, 1 as 01, 2 as
// 10.
std::vector<bool> PairRow(std::uint64_t k, int pairs) {
  std::vector<bool> row(2 * pairs, false);
  for (int pair = pairs - 1; pair >= 0; --pair, k /= 3) {
    row[2 * pair] = k % 3 == 2;
    row[2 * pair + 1] = k % 3 == 1;
  }
  return row;
}

TEST(AgreeingRowCursor, FirstRowsOfAHundredVariablesComeInRowOrderInAnyBuildOrder) {
  constexpr int kPairs = 50;
  std::string forward;
  std::string backward;  // the names first used from the last: the diagram's order is reversed
  for (int pair = 0; pair < kPairs; ++pair) {
    const int last = 2 * (kPairs - pair);
    forward.append(pair == 0 ? "" : "+").append(Name(2 * pair + 1)).append("*");
    forward.append(Name(2 * pair + 2));
    backward.append(pair == 0 ? "" : "+").append(Name(last)).append("*").append(Name(last - 1));
  }
  for (const std::string& left : {forward, backward}) {
    SCOPED_TRACE(left.substr(0, 20));
    const Listed listed = List(left, "0");
    ASSERT_EQ(listed.names.size(), 2u * kPairs);
    EXPECT_EQ(listed.agreement.count.Digits(), "717897987691852588770249");  // 3^50
    const auto rows = FirstRows(listed.agreement.diagram, 2000);
    ASSERT_EQ(rows.size(), 2000u);
    for (std::uint64_t k = 0; k < rows.size(); ++k) {
      ASSERT_EQ(rows[k], PairRow(k, kPairs)) << "row " << k;
    }
  }
}

TEST(AgreeingRowCursor, TheFirstRowOfAThousandVariableParityComesAtOnce) {
  // 2^999 rows; the parity is true when exactly the last variable is.
  std::string parity;
  for (int i = 0; i < 1000; ++i) parity += (i == 0 ? "x" : "/x") + std::to_string(1000 + i);
  const Listed listed = List(parity, "1");
  const auto rows = FirstRows(listed.agreement.diagram, 3);
  ASSERT_EQ(rows.size(), 3u);
  std::vector<bool> expected(1000, false);
  expected[999] = true;
  EXPECT_EQ(rows[0], expected);
  expected[998] = true;
  expected[999] = false;
  EXPECT_EQ(rows[1], expected);
  expected[997] = true;
  expected[998] = false;
  expected[999] = false;
  EXPECT_EQ(rows[2], expected);
}

TEST(AgreeingRowCursor, ReadsADiagramThatTestsTheLastVariableFirst) {
  // f = x0 XOR x2 over x0, x1, x2, its root testing x2, then x0; x1 is skipped.
  using Node = AgreementDiagram::Node;
  constexpr std::uint32_t kNone = ~0u;
  const std::vector<Node> nodes = {
      {0, 0, kNone}, {1, 1, kNone},  // the constants
      {0, 1, 0},                     // 2: x0
      {1, 0, 0},                     // 3: not x0
      {2, 3, 2},                     // 4: x2 ? not x0 : x0
  };
  const auto diagram = std::make_shared<const AgreementDiagram>(3, nodes, 4);
  const std::vector<std::vector<bool>> expected = {
      {false, false, true}, {false, true, true}, {true, false, false}, {true, true, false}};
  EXPECT_EQ(FirstRows(diagram, 10), expected);
  for (const std::uint32_t constant : {AgreementDiagram::kFalse, AgreementDiagram::kTrue}) {
    const auto flat = std::make_shared<const AgreementDiagram>(2, nodes, constant);
    EXPECT_EQ(FirstRows(flat, 10).size(), constant == AgreementDiagram::kTrue ? 4u : 0u);
  }
  // No variables: one empty row where the function is true.
  EXPECT_EQ(FirstRows(std::make_shared<const AgreementDiagram>(0, nodes, 1), 10),
            std::vector<std::vector<bool>>(1));
}

// A random side over the names: sums, products, XORs and negations, `depth` deep at most.
std::string RandomSide(std::mt19937& random, const std::vector<std::string>& names, int depth) {
  std::uniform_int_distribution<int> pick(0, 5);
  const int choice = depth == 0 ? 0 : pick(random);
  if (choice <= 1) {
    return names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)];
  }
  std::string side = choice == 2 ? "not(" : "(";
  side.append(RandomSide(random, names, depth - 1));
  if (choice > 2) {
    side.append(choice == 3 ? "+" : choice == 4 ? "*" : "/");
    side.append(RandomSide(random, names, depth - 1));
  }
  return side.append(")");
}

TEST(AgreeingRowCursor, GivesEveryAgreeingRowInTheEnumerationsOrder) {
  std::mt19937 random(2027);
  for (int trial = 0; trial < 60; ++trial) {
    const std::size_t n = 1 + trial % 20;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i)
      names.push_back(std::string("q").append(1, static_cast<char>('a' + i)));
    const std::string left = RandomSide(random, names, 6);
    const std::string right = RandomSide(random, names, 6);
    SCOPED_TRACE(left + " = " + right);
    TreeStore store;
    SolveControl enumerate;
    enumerate.engine = SolveEngine::kEnumerate;
    const auto solved = SolveEquation(left, right, store, enumerate);
    const Listed listed = List(left, right);
    ASSERT_EQ(listed.names, solved->Names());
    const std::uint64_t count = static_cast<std::uint64_t>(solved->AgreeingCount());
    EXPECT_EQ(listed.agreement.count.Digits(), std::to_string(count));
    const auto rows = FirstRows(listed.agreement.diagram, count + 1);
    ASSERT_EQ(rows.size(), count);
    std::vector<std::uint64_t> expected(count);
    solved->AgreeingRows(0, expected.data(), count);
    for (std::uint64_t k = 0; k < count; ++k) {
      std::vector<bool> values;
      for (std::size_t v = 0; v < solved->VariableCount(); ++v) {
        values.push_back(solved->VariableValue(expected[k], v));
      }
      ASSERT_EQ(rows[k], values) << "row " << k;
      EXPECT_TRUE(listed.agreement.diagram->Value(rows[k]));
    }
  }
}

TEST(CountEquation, ListsRowsBeyondSixtyFourVariablesUnderTheCountsLimits) {
  TreeStore store;
  const CountedEquation listed = CountEquation(
      "a1*b1+a2*b2+a3*b3+x4+x5+x6+x7+x8+x9+x10+x11+x12+x13+x14+x15+x16+x17+x18+"
      "x19+x20+x21+x22+x23+x24+x25+x26+x27+x28+x29+x30+x31+x32+x33+x34+x35+x36+"
      "x37+x38+x39+x40+x41+x42+x43+x44+x45+x46+x47+x48+x49+x50+x51+x52+x53+x54+"
      "x55+x56+x57+x58+x59+x60+x61+x62",
      "0", store, {}, {}, true);
  ASSERT_NE(listed.agreement, nullptr);
  ASSERT_NE(listed.count, nullptr);
  EXPECT_EQ(listed.count->names.size(), 65u);
  EXPECT_EQ(listed.count->agreeing.Digits(), "27");  // 3^3: every X false
  EXPECT_EQ(FirstRows(listed.agreement, 100).size(), 27u);
  // The XOR of 400 products over 80 variables has no small diagram in any order.
  std::string form;
  const TokenList tokens = QuadraticForm(80, 400, "q", 1);
  for (std::size_t i = 399; i < tokens.size(); i += 3) {
    form.append(form.empty() ? "" : "/").append(tokens[i + 1]).append("*").append(tokens[i + 2]);
  }
  SolveControl small;
  small.node_budget = 20000;
  try {
    CountEquation(form, "0", store, small, {}, true);
    ADD_FAILURE() << "no failure";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), TooComplexError(80, 20000).what());
  }
}

}  // namespace
}  // namespace boolequ
