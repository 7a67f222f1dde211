// The decision-diagram solve beyond the enumeration: families with known answers over 40 to
// 64 variables, the node budget and its fallbacks, cancel, and results read across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/bit_program.h"
#include "solve/decision_diagram.h"
#include "solve/solve_plan.h"
#include "solve/thread_clock.h"
#include "solve/truth_table_solver.h"
#include "tests/common/busy_core.h"
#include "tests/common/quadratic_form.h"
#include "texts/table_text.h"

namespace boolequ {
namespace {

std::string Numbered(const char* prefix, std::size_t i) {
  std::string name(prefix);
  name.append(std::to_string(i));
  return name;
}

// op(v1, op(v2, ...)) over n variables as a prefix list: n - 1 operators, then the names.
TokenList Chain(const char* op, std::size_t n) {
  TokenList tokens(n - 1, op);
  for (std::size_t i = 1; i <= n; ++i) tokens.push_back(Numbered("A", i));
  return tokens;
}

// a1*b1 + a2*b2 + ... + ak*bk: its diagram in sorted order (all A before all B) has 2^k
// nodes; with the pairs side by side it is small.
TokenList Pairs(std::size_t k) {
  TokenList tokens(k - 1, "+ @F");
  for (std::size_t i = 1; i <= k; ++i) {
    tokens.insert(tokens.end(), {"* @F", Numbered("A", i), Numbered("B", i)});
  }
  return tokens;
}

TokenList QuadraticForm(std::size_t n, std::size_t terms) {
  return boolequ::QuadraticForm(n, terms, "X", 12345);
}

std::uint64_t AllOnes(std::size_t n) {
  return n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
}

// The k-th number of even weight: of 2m and 2m + 1 exactly one has even weight.
std::uint64_t EvenWeightNumber(std::uint64_t k) {
  return (k << 1) | (std::popcount(k) & 1);
}

std::string Message(const std::function<void()>& solve) {
  try {
    solve();
  } catch (const EngineError& e) {
    return e.what();
  }
  return "no failure";
}

class DiagramFamilies : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DiagramFamilies, ParityAgreesInHalfTheRowsInOrderOfEvenWeight) {
  const std::size_t n = GetParam();
  const auto result = SolveTokenLists(Chain("/ @F", n), {"0 @N"});
  ASSERT_EQ(result->VariableCount(), n);
  EXPECT_EQ(result->RowCount(), BigCount{1} << n);
  EXPECT_EQ(result->AgreeingCount(), BigCount{1} << (n - 1));
  const std::uint64_t last = (std::uint64_t{1} << (n - 1)) - 1;
  for (std::uint64_t k : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{3},
                          std::uint64_t{123456789}, last / 3, last - 1, last}) {
    EXPECT_EQ(result->AgreeingRow(k), EvenWeightNumber(k)) << "k " << k;
  }
  std::vector<std::uint64_t> rows(5);
  ASSERT_EQ(result->AgreeingRows(last - 2, rows.data(), rows.size()), 3u);
  EXPECT_EQ(rows[2], EvenWeightNumber(last));
  EXPECT_THROW(result->AgreeingRow(last + 1), EngineError);
  EXPECT_TRUE(result->Value(Side::kLeft, 1));
  EXPECT_EQ(result->Value(Side::kLeft, AllOnes(n)), n % 2 == 1);
}

TEST_P(DiagramFamilies, ProductIsTrueInTheLastRowOnly) {
  const std::size_t n = GetParam();
  const auto result = SolveTokenLists(Chain("* @F", n), {"1 @N"});
  EXPECT_EQ(result->AgreeingCount(), 1u);
  EXPECT_EQ(result->AgreeingRow(0), AllOnes(n));
  EXPECT_TRUE(result->Value(Side::kLeft, AllOnes(n)));
  EXPECT_FALSE(result->Value(Side::kLeft, AllOnes(n) - 1));
  EXPECT_EQ(AnswerLine(*result, 0).substr(0, 10), "A1=1  A10=");
}

TEST_P(DiagramFamilies, IdentityAgreesInEveryRow) {
  const std::size_t n = GetParam();
  const TokenList side = Chain("+ @F", n);
  const auto result = SolveTokenLists(side, side);
  EXPECT_EQ(result->AgreeingCount(), BigCount{1} << n);
  for (std::uint64_t k : {std::uint64_t{0}, std::uint64_t{987654321}, AllOnes(n)}) {
    EXPECT_EQ(result->AgreeingRow(k), k);
  }
  EXPECT_EQ(BigCountText(result->AgreeingCount()),
            n == 64 ? "18446744073709551616" : std::to_string(std::uint64_t{1} << n));
}

INSTANTIATE_TEST_SUITE_P(Variables, DiagramFamilies, ::testing::Values(40, 63, 64),
                         ::testing::PrintToStringParamName());

// In row order (A1, A10, ..., B9) the pairs take 2^32 nodes; in the order of first use (A1,
// B1, A2, B2, ...) a few per pair. The reordered diagram still gives its rows in row order.
TEST(DiagramSolve, ThePairsComeInRowOrderFromTheReorderedDiagram) {
  for (const SolveNeed need : {SolveNeed::kRows, SolveNeed::kCount}) {
    SolveControl control;
    control.need = need;
    const auto result = SolveTokenLists(Pairs(32), {"0 @N"}, control);
    ASSERT_EQ(result->AgreeingCount(), BigCount{1853020188851841});  // 3^32
    // a1 = b1 = 1 makes the left side true.
    EXPECT_TRUE(result->Value(Side::kLeft, (std::uint64_t{1} << 63) | (std::uint64_t{1} << 31)));
    EXPECT_FALSE(result->Value(Side::kLeft, (std::uint64_t{1} << 63) | (std::uint64_t{1} << 30)));
    // The first rows: all false, then B9 (the last name), then B8; B8 and B9 together...
    std::uint64_t rows[4] = {};
    ASSERT_EQ(result->AgreeingRows(0, rows, 4), 4u);
    EXPECT_EQ(rows[0], 0u);
    EXPECT_EQ(rows[1], 1u);
    EXPECT_EQ(rows[2], 2u);
    EXPECT_EQ(rows[3], 3u);
    // The last: every A true and every B false; the one before it turns the last A (A9) off
    // and its B on.
    const std::uint64_t last = result->AgreeingRow(1853020188851841 - 1);
    EXPECT_EQ(last, std::uint64_t{0xFFFFFFFF} << 32);
    const std::uint64_t before = result->AgreeingRow(1853020188851841 - 2);
    EXPECT_EQ(before, (std::uint64_t{0xFFFFFFFE} << 32) | 1u);
    EXPECT_EQ(result->AgreeingRows(1853020188851841 - 2, rows, 4), 2u);
    EXPECT_EQ(rows[0], before);
    EXPECT_EQ(rows[1], last);
  }
}

TEST(DiagramSolve, OverTheBudgetFallsBackToTheEnumerationWithTheSameAnswer) {
  const TokenList left = Pairs(10);  // with the right side 22 variables, 2^10 nodes or more
  const TokenList right = Chain("/ @F", 12);
  SolveControl diagram;
  diagram.engine = SolveEngine::kDiagram;
  diagram.node_budget = 1 << 20;
  const auto expected = SolveTokenLists(left, right, diagram);
  SolveControl small;
  small.node_budget = 300;
  const auto fallback = SolveTokenLists(left, right, small);
  // The enumeration holds two bitsets of 2^22 bits; the diagram far less.
  EXPECT_LT(expected->MemoryBytes(), std::size_t{1} << 19);
  EXPECT_GE(fallback->MemoryBytes(), std::size_t{1} << 20);
  ASSERT_EQ(fallback->AgreeingCount(), expected->AgreeingCount());
  for (std::uint64_t k = 0; k < expected->AgreeingCount(); k += 997) {
    ASSERT_EQ(fallback->AgreeingRow(k), expected->AgreeingRow(k));
  }
  // The diagram alone reorders its variables, which brings this one under the budget; not
  // so a quadratic form.
  small.engine = SolveEngine::kDiagram;
  EXPECT_EQ(SolveTokenLists(left, right, small)->AgreeingCount(), expected->AgreeingCount());
  EXPECT_EQ(Message([&] { SolveTokenLists(QuadraticForm(22, 60), {"0 @N"}, small); }),
            "Too complex to solve over 22 variables: the decision diagram passed 300 nodes");
}

TEST(DiagramSolve, OverTheBudgetBeyondThirtyVariablesFailsWithTheLimit) {
  SolveControl control;
  control.node_budget = 5000;
  EXPECT_EQ(Message([&] { SolveTokenLists(QuadraticForm(40, 120), {"0 @N"}, control); }),
            "Too complex to solve over 40 variables: the decision diagram passed 5000 nodes");
  // The library stays usable after each failure.
  EXPECT_EQ(SolveTokenLists(Chain("* @F", 40), {"1 @N"})->AgreeingCount(), 1u);
}

TEST(DiagramSolve, CancelDuringTheBuildStopsIt) {
  std::atomic<bool> cancel{false};
  SolveControl control;
  control.engine = SolveEngine::kDiagram;
  control.cancel = &cancel;
  control.progress = [&](double) { cancel = true; };  // raised after the first steps
  EXPECT_THROW(SolveTokenLists(Chain("/ @F", 32), Pairs(32), control), SolveCancelled);
  cancel = false;
  control.progress = nullptr;
  EXPECT_EQ(SolveTokenLists(Chain("* @F", 64), {"1 @N"}, control)->AgreeingCount(), 1u);
}

// The race raises the diagram's give-up flag when the enumeration beside it will be first: the
// build then stops as at its deadline, so that its thread joins the enumeration.
TEST(DiagramSolve, ABuildToldToGiveUpStopsAsAtItsDeadline) {
  const ZeroEquation equation = AgainstZero(QuadraticForm(40, 400));
  std::atomic<bool> give_up{false};
  DiagramBuildOptions options;
  options.node_budget = kLargestNodeBudget;
  options.reorder = true;
  options.give_up = &give_up;
  SolveControl control;
  control.progress = [&](double) { give_up = true; };  // raised after the first steps
  try {
    BuildEquationDiagrams(equation.left, equation.right, options, control);
    ADD_FAILURE() << "the build ran to its end";
  } catch (const DiagramTooLarge& stop) {
    EXPECT_EQ(stop.Which(), DiagramTooLarge::kTime);
  }
  // The library stays usable.
  EXPECT_EQ(SolveTokenLists(Chain("* @F", 40), {"1 @N"})->AgreeingCount(), 1u);
}

// Beside the enumeration the build's share is the processor time of its own thread: on a
// core that another thread keeps busy it gives up only once it has had all of it (by the wall
// clock it would have had about half), and soon after.
TEST(DiagramSolve, ABuildOnABusyCoreGetsAllItsProcessorTime) {
  const ZeroEquation equation = AgainstZero(QuadraticForm(40, 400));
  DiagramBuildOptions options;
  options.node_budget = kLargestNodeBudget;
  // In row order: no sift, which stopped halfway leaves the library's own memory behind.
  options.processor_time = std::chrono::milliseconds{60};
  const BusyCore busy;
  const ThreadCpuClock clock = ThreadCpuClock::OfThisThread();
  const std::chrono::nanoseconds start = clock.Now();
  try {
    BuildEquationDiagrams(equation.left, equation.right, options, SolveControl{});
    ADD_FAILURE() << "the build ran to its end";
  } catch (const DiagramTooLarge& stop) {
    EXPECT_EQ(stop.Which(), DiagramTooLarge::kTime);
  }
  const std::chrono::nanoseconds spent = clock.Now() - start;
  EXPECT_GE(spent, options.processor_time);
  // Loose: the watchdog looks every few milliseconds of the wall clock.
  EXPECT_LT(spent, options.processor_time + std::chrono::milliseconds{500});
}

TEST(DiagramSolve, ResultsAreReadWhileOtherThreadsBuild) {
  const auto parity = SolveTokenLists(Chain("/ @F", 64), {"0 @N"});
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        const auto product = SolveTokenLists(Chain("* @F", 40 + t), {"1 @N"});
        if (product->AgreeingRow(0) != AllOnes(40 + t)) failed = true;
        const auto k = static_cast<std::uint64_t>(i) * 1000003u;
        if (parity->AgreeingRow(k) != EvenWeightNumber(k)) failed = true;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace boolequ
