#include "solve/sat_verdict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "m_tree/engine_error.h"
#include "m_tree/tree_store.h"
#include "solve/bit_program.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"

namespace boolequ {
namespace {

std::vector<std::string> Names(std::size_t n) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < n; ++i) names.push_back("x" + std::to_string(i));
  return names;
}

// x0/x1/.../x(n-1), one XOR after the other.
std::string ParityChain(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : "/") + name;
  return text;
}

// The same parity as a balanced tree: (x0/x1)/(x2/x3) ...
std::string ParityTree(const std::vector<std::string>& names, std::size_t first,
                       std::size_t count) {
  if (count == 1) return names[first];
  const std::size_t half = count / 2;
  return "(" + ParityTree(names, first, half) + ")/(" +
         ParityTree(names, first + half, count - half) + ")";
}

// The sides compiled as the solve compiles them, for their names together.
struct Compiled {
  std::vector<std::string> names;
  std::vector<BitProgram> sides;
};

Compiled CompileEquation(const std::string& left, const std::string& right) {
  TreeStore store;
  const TokenList l = CompileSide(left, store);
  const TokenList r = CompileSide(right, store);
  Compiled compiled;
  compiled.names = CollectVariableNames(l, r);
  compiled.sides = {CompileBitProgram(l, compiled.names), CompileBitProgram(r, compiled.names)};
  return compiled;
}

std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

class ParityAgainstItsTree : public ::testing::TestWithParam<std::size_t> {};

// The parity of n variables against its rebalanced tree agrees for every assignment; with one
// variable dropped from the tree, the sides differ exactly where that variable is 1.
TEST_P(ParityAgainstItsTree, AgreesAndWithOneVariableDroppedDiffersWhereItIsOne) {
  const std::size_t n = GetParam();
  std::vector<std::string> names = Names(n);
  const Compiled same = CompileEquation(ParityChain(names), ParityTree(names, 0, n));
  ASSERT_EQ(same.names.size(), n);
  const SatVerdict agree = DecideBySat(same.sides);
  EXPECT_EQ(agree.agreement, SatAgreement::kEveryAssignment);
  EXPECT_FALSE(agree.differing_row);
  ASSERT_TRUE(agree.agreeing_row);
  EXPECT_EQ(agree.agreeing_row->size(), n);

  const std::string dropped = "X" + std::to_string(n / 3);
  std::vector<std::string> fewer = names;
  fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(n / 3));
  const Compiled differ = CompileEquation(ParityChain(names), ParityTree(fewer, 0, n - 1));
  const SatVerdict some = DecideBySat(differ.sides);
  ASSERT_EQ(some.agreement, SatAgreement::kSome);
  ASSERT_TRUE(some.differing_row && some.agreeing_row);
  const std::size_t k = IndexOf(differ.names, dropped);
  ASSERT_LT(k, n);
  EXPECT_TRUE((*some.differing_row)[k]);
  EXPECT_FALSE((*some.agreeing_row)[k]);
  EXPECT_NE(EvaluateBitProgram(differ.sides[0], *some.differing_row),
            EvaluateBitProgram(differ.sides[1], *some.differing_row));
}

INSTANTIATE_TEST_SUITE_P(Variables, ParityAgainstItsTree, ::testing::Values(100, 1000),
                         ::testing::PrintToStringParamName());

TEST(SatVerdict, SystemsHoldOnlyWhereEveryEquationHolds) {
  TreeStore store;
  const std::vector<std::string> names = {"A", "B"};
  auto program = [&](const char* text) {
    return CompileBitProgram(CompileSide(text, store), names);
  };
  // A = B and A*B = 1 hold together at A=1 B=1 only; A = not(B) with A = B never.
  const SatVerdict some =
      DecideBySat({program("a"), program("b+0*a"), program("a*b"), program("1")});
  ASSERT_EQ(some.agreement, SatAgreement::kSome);
  EXPECT_EQ(*some.agreeing_row, (std::vector<bool>{true, true}));
  const SatVerdict never =
      DecideBySat({program("a"), program("b"), program("a"), program("not(b)")});
  EXPECT_EQ(never.agreement, SatAgreement::kNever);
  EXPECT_TRUE(never.differing_row);
  EXPECT_EQ(DecideBySat({}).agreement, SatAgreement::kEveryAssignment);
}

TEST(EvaluateBitProgram, ReadsEveryVariableOfALongAssignment) {
  const std::vector<std::string> names = Names(200);
  const Compiled parity = CompileEquation(ParityChain(names), "0");
  std::mt19937 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<bool> row(200);
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = random() & 1;
    EXPECT_EQ(EvaluateBitProgram(parity.sides[0], row),
              std::count(row.begin(), row.end(), true) % 2 == 1);
  }
}

// The parity of 400 variables as a chain against the parity of pairs in a shuffled order, each
// pair written with OR, AND and NOT: hard for a satisfiability search, which runs far longer than
// the tests wait without a cancel.
Compiled HardEquation() {
  std::vector<std::string> names = Names(400);
  std::vector<std::string> shuffled = names;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(11));
  std::string right;
  for (std::size_t i = 0; i < shuffled.size(); i += 2) {
    // ((a+b)*not(a*b)): a/b without an XOR; the parentheses keep it one operand of "/".
    right += (right.empty() ? "" : "/") + ("((" + shuffled[i] + "+" + shuffled[i + 1] + ")*not(" +
                                           shuffled[i] + "*" + shuffled[i + 1] + "))");
  }
  return CompileEquation(ParityChain(names), right);
}

TEST(SatVerdict, StopsWhenCancelledBeforeItStarts) {
  const Compiled hard = HardEquation();
  std::atomic<bool> cancel{true};
  WorkControl work;
  work.cancel = &cancel;
  EXPECT_THROW(DecideBySat(hard.sides, work), SolveCancelled);
}

TEST(SatVerdict, StopsWhenCancelledWhileItSearches) {
  const Compiled hard = HardEquation();
  std::atomic<bool> cancel{false};
  WorkControl work;
  work.cancel = &cancel;
  std::thread raiser([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(DecideBySat(hard.sides, work), SolveCancelled);
  raiser.join();
  // Generous: the search ends on the flag, whatever the load of the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(SatVerdict, GivesUpAtTheDeadline) {
  const Compiled hard = HardEquation();
  WorkControl work;
  work.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  try {
    DecideBySat(hard.sides, work);
    FAIL() << "the search ended before its deadline";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::kTooComplex);
    EXPECT_STREQ(error.what(),
                 "Too complex to decide over 400 variables: the search for a row "
                 "passed its deadline");
  }
}

}  // namespace
}  // namespace boolequ
