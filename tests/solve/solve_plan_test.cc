// The solve plan's choices, pinned by a table, and the plan at work: engines side by side give
// the same answer whichever finishes first, and a cancel stops every path, also inside one
// long operation of the diagram library.
#include "solve/solve_plan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "solve/bit_program.h"
#include "solve/thread_clock.h"
#include "solve/truth_table_solver.h"
#include "tests/common/busy_core.h"
#include "tests/common/quadratic_form.h"

namespace boolequ {

// A plan's attempt as a failed expectation shows it.
void PrintTo(const SolveAttempt& attempt, std::ostream* out) {
  *out << (attempt.engine == AttemptEngine::kDiagram ? "{diagram" : "{enumerate") << " reorder "
       << attempt.reorder << " budget " << attempt.node_budget << " time "
       << attempt.time_limit.count() << " ms beside " << attempt.beside_next << " processor "
       << attempt.processor_time.count() << " us head start " << attempt.head_start.count()
       << " us count only " << attempt.count_only << "}";
}

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr SolveAttempt kEnumerate{.engine = AttemptEngine::kEnumerate};
constexpr SolveAttempt kCountEnumerate{.engine = AttemptEngine::kEnumerate, .count_only = true};

constexpr SolveAttempt Alone(std::size_t budget) {
  return {.engine = AttemptEngine::kDiagram,
          .reorder = true,
          .node_budget = budget,
          .time_limit = kDiagramTimeLimit};
}

// Beside the enumeration: a share of processor time and a head start in it; no limit on the
// wall clock.
constexpr SolveAttempt Beside(bool reorder, std::size_t budget, microseconds processor_time,
                              microseconds head_start) {
  return {.engine = AttemptEngine::kDiagram,
          .reorder = reorder,
          .node_budget = budget,
          .beside_next = true,
          .processor_time = processor_time,
          .head_start = head_start};
}

struct PlanCase {
  const char* what;
  SolveRequest request;
  std::vector<SolveAttempt> plan;
};

TEST(SolvePlan, ChoosesEnginesOrdersAndBudgetsByTheRequest) {
  const std::size_t small_work = kEnumerateAloneWork >> 20;  // instructions at 20 variables
  // 2^30 rows x 1000 instructions take about 5 seconds on one thread.
  const PlanCase cases[] = {
      {"the enumeration forced",
       {.variables = 30, .instructions = 200, .engine = SolveEngine::kEnumerate, .threads = 2},
       {kEnumerate}},
      {"a count forced to enumerate keeps no table",
       {.need = SolveNeed::kCount, .variables = 30, .engine = SolveEngine::kEnumerate},
       {kCountEnumerate}},
      {"the diagram forced: every order, the whole budget, a time limit",
       {.variables = 3, .instructions = 4, .engine = SolveEngine::kDiagram},
       {Alone(kLargestNodeBudget)}},
      {"the diagram forced under the caller's budget",
       {.variables = 22, .engine = SolveEngine::kDiagram, .node_budget = 300},
       {Alone(300)}},
      {"beyond the enumeration's limit the diagram alone, also for rows",
       {.variables = 31, .instructions = 200, .threads = 2},
       {Alone(kLargestNodeBudget)}},
      {"64 variables counted",
       {.need = SolveNeed::kCount, .variables = 64, .instructions = 200, .threads = 8},
       {Alone(kLargestNodeBudget)}},
      {"little work: the enumeration alone",
       {.variables = 20, .instructions = small_work, .threads = 2},
       {kEnumerate}},
      {"no variables", {.variables = 0, .instructions = 1, .threads = 2}, {kEnumerate}},
      {"rows: a diagram in row order beside the enumeration, for the least time and head start",
       {.variables = 20, .instructions = small_work + 1, .threads = 2},
       {Beside(false, kLargestNodeBudget, kShortestDiagramTime, kShortestHeadStart), kEnumerate}},
      {"a count: any order beside a count that keeps no table, for 0.4 of its estimated time, "
       "starting a sixteenth of it first",
       {.need = SolveNeed::kCount, .variables = 30, .instructions = 1000, .threads = 2},
       {Beside(true, kLargestNodeBudget, microseconds{1073741}, microseconds{167772}),
        kCountEnumerate}},
      {"a random equation of 25 variables and 400 tokens: the least head start",
       {.need = SolveNeed::kCount, .variables = 25, .instructions = 320, .threads = 2},
       {Beside(true, kLargestNodeBudget, microseconds{10737}, microseconds{3000}),
        kCountEnumerate}},
      {"an overview: any order beside the enumeration on four threads",
       {.need = SolveNeed::kOverview, .variables = 20, .instructions = 1 << 16, .threads = 4},
       {Beside(true, kLargestNodeBudget, microseconds{34359}, microseconds{5368}), kEnumerate}},
      {"an overview of many variables: the diagram alone first, for it needs the diagram",
       {.need = SolveNeed::kOverview, .variables = 21, .instructions = 1000, .threads = 4},
       {Alone(kLargestNodeBudget), kEnumerate}},
      {"an overview of little work but many variables: the diagram first all the same",
       {.need = SolveNeed::kOverview, .variables = 30, .instructions = 2, .threads = 4},
       {Alone(kLargestNodeBudget), kEnumerate}},
      {"an overview of readable formulas: a diagram of its own budget first",
       {.need = SolveNeed::kOverview,
        .variables = 25,
        .instructions = 1000,
        .node_budget = 7,
        .overview_node_budget = 5000,
        .threads = 4},
       {Alone(5000), kEnumerate}},
      {"a summary: the count alone from the enumeration beyond the overview's rows",
       {.need = SolveNeed::kSummary, .variables = 21, .overview_node_budget = 5000},
       {Alone(5000), kCountEnumerate}},
      {"a summary of few variables: rows for the overview to read",
       {.need = SolveNeed::kSummary, .variables = 20, .instructions = 1 << 16, .threads = 4},
       {Beside(true, kLargestNodeBudget, microseconds{34359}, microseconds{5368}), kEnumerate}},
      {"beyond the enumeration's range the overview's budget is not the solve's",
       {.need = SolveNeed::kOverview, .variables = 31, .overview_node_budget = 5000},
       {Alone(kLargestNodeBudget)}},
      {"an overview of few variables reads rows: its budget is not the race's",
       {.need = SolveNeed::kOverview,
        .variables = 20,
        .instructions = 1 << 16,
        .overview_node_budget = 5000,
        .threads = 4},
       {Beside(true, kLargestNodeBudget, microseconds{34359}, microseconds{5368}), kEnumerate}},
      {"an overview with the enumeration forced",
       {.need = SolveNeed::kOverview, .variables = 30, .engine = SolveEngine::kEnumerate},
       {kEnumerate}},
      {"side by side under the caller's budget",
       {.variables = 30, .instructions = 1000, .node_budget = 1, .threads = 2},
       {Beside(false, 1, microseconds{1073741}, microseconds{167772}), kEnumerate}},
      {"one thread: a small diagram first, then the enumeration",
       {.variables = 30, .instructions = 200, .threads = 1},
       {{.engine = AttemptEngine::kDiagram, .node_budget = (std::size_t{200} << 30) >> 21},
        kEnumerate}},
      {"one thread, the smallest budget",
       {.need = SolveNeed::kCount, .variables = 23, .instructions = 600, .threads = 1},
       {{.engine = AttemptEngine::kDiagram, .reorder = true, .node_budget = 4096},
        kCountEnumerate}},
  };
  for (const PlanCase& c : cases) {
    EXPECT_EQ(PlanSolve(c.request), c.plan) << c.what;
  }
}

TokenList QuadraticForm(std::size_t n, std::size_t terms) {
  return boolequ::QuadraticForm(n, terms, "Q", 977);
}

SolveControl Control(SolveNeed need, SolveEngine engine, std::size_t budget = 0) {
  SolveControl control;
  control.need = need;
  control.engine = engine;
  control.node_budget = budget;
  control.threads = 2;
  return control;
}

// X01*X02 + X02*X03 + ... around a ring of n variables, `terms` products: a long program
// whose diagram in row order is a few nodes a variable.
TokenList Ring(std::size_t n, std::size_t terms) {
  auto name = [](std::size_t i) {
    std::string text = i < 9 ? "X0" : "X";
    text.append(std::to_string(i + 1));
    return text;
  };
  TokenList tokens(terms - 1, "+ @F");
  for (std::size_t i = 0; i < terms; ++i) {
    tokens.insert(tokens.end(), {"* @F", name(i % n), name((i + 1) % n)});
  }
  return tokens;
}

// 26 variables with enough work to run side by side: the diagram wins with its whole budget,
// and with a budget of 1 it gives up at once and joins the enumeration.
TEST(SolvePlan, SideBySideGivesTheSameAnswerWhicheverFinishesFirst) {
  const TokenList left = Ring(26, 300);
  const TokenList right = {"/ @F", "* @F", "X03", "X07", "X11"};
  const auto expected =
      SolveTokenLists(left, right, Control(SolveNeed::kRows, SolveEngine::kEnumerate));
  const auto count = static_cast<std::uint64_t>(expected->AgreeingCount());
  for (const SolveNeed need : {SolveNeed::kRows, SolveNeed::kCount, SolveNeed::kOverview}) {
    for (const std::size_t budget : {std::size_t{1}, std::size_t{0}}) {
      SCOPED_TRACE(testing::Message() << "need " << static_cast<int>(need) << " budget " << budget);
      const auto result = SolveTokenLists(left, right, Control(need, SolveEngine::kAuto, budget));
      ASSERT_EQ(result->AgreeingCount(), expected->AgreeingCount());
      for (std::uint64_t row = 0; row < result->RowCount(); row += 40009) {
        ASSERT_EQ(result->Value(Side::kLeft, row), expected->Value(Side::kLeft, row)) << row;
        ASSERT_EQ(result->Value(Side::kRight, row), expected->Value(Side::kRight, row)) << row;
      }
      if (need == SolveNeed::kCount) continue;  // a count answers rows only by looking
      for (std::uint64_t k = 0; k < count; k += count / 13) {
        ASSERT_EQ(result->AgreeingRow(k), expected->AgreeingRow(k)) << k;
      }
    }
  }
}

// Side by side on a core that another thread keeps busy: the enumeration starts once the
// diagram's thread has had its head start of processor time (by the wall clock it would start
// when the diagram had about half of it), unless the diagram got less than
// 1/kLongestHeadStart of a core meanwhile (when more programs share the core).
TEST(SolvePlan, TheEnumerationWaitsForTheDiagramsHeadStartOfProcessorTime) {
  const ZeroEquation equation = AgainstZero(QuadraticForm(30, 100));
  SolveControl control = Control(SolveNeed::kCount, SolveEngine::kAuto);
  const std::vector<SolveAttempt> plan =
      PlanSolve({.need = SolveNeed::kCount,
                 .variables = equation.names.size(),
                 .instructions = equation.left.code.size() + equation.right.code.size(),
                 .threads = control.threads});
  ASSERT_TRUE(plan.front().beside_next);
  const BusyCore busy;
  const ThreadCpuClock diagram_clock = ThreadCpuClock::OfThisThread();
  std::atomic<bool> cancel{false};
  std::chrono::nanoseconds diagram_time{0};
  std::chrono::steady_clock::duration waited{0};
  const std::chrono::nanoseconds start = diagram_clock.Now();
  const auto wall_start = std::chrono::steady_clock::now();
  control.cancel = &cancel;
  control.progress = [&](double) {  // the enumeration's, on its own thread
    if (cancel.exchange(true)) return;
    diagram_time = diagram_clock.Now() - start;
    waited = std::chrono::steady_clock::now() - wall_start;
  };
  EXPECT_THROW(SolvePrograms(equation.names, equation.left, equation.right, control),
               SolveCancelled);
  ASSERT_TRUE(cancel) << "the enumeration never reported";
  EXPECT_TRUE(diagram_time >= plan.front().head_start || diagram_time * kLongestHeadStart < waited)
      << "the diagram had " << diagram_time.count() << " ns of processor time in "
      << std::chrono::nanoseconds(waited).count() << " ns";
}

// Runs the solve on a thread, raises the cancel flag after `after`, and returns how long the
// solve took to stop; fails when it did not end with SolveCancelled.
milliseconds StopTime(const TokenList& left, const TokenList& right, SolveControl control,
                      milliseconds after) {
  std::atomic<bool> cancel{false};
  control.cancel = &cancel;
  std::atomic<bool> cancelled{false};
  std::chrono::steady_clock::time_point ended;
  std::thread solve([&] {
    try {
      SolveTokenLists(left, right, control);
    } catch (const SolveCancelled&) {
      cancelled = true;
    }
    ended = std::chrono::steady_clock::now();
  });
  std::this_thread::sleep_for(after);
  const auto raised = std::chrono::steady_clock::now();
  cancel = true;
  solve.join();
  EXPECT_TRUE(cancelled) << "the solve ended before the cancel";
  return std::chrono::duration_cast<milliseconds>(ended - raised);
}

// The figures are shown by the benchmarks; the bound here is loose enough for a busy machine
// and far below the seconds that one operation of the library can take.
constexpr milliseconds kPromptly{1000};

TEST(SolvePlan, CancelStopsEveryPath) {
  const TokenList zero = {"0 @N"};
  // The diagram alone, inside the library's operations on a table of millions of nodes.
  EXPECT_LT(StopTime(QuadraticForm(64, 400), zero,
                     Control(SolveNeed::kCount, SolveEngine::kDiagram), milliseconds{1500}),
            kPromptly);
  // Both engines side by side.
  EXPECT_LT(StopTime(QuadraticForm(30, 400), zero, Control(SolveNeed::kRows, SolveEngine::kAuto),
                     milliseconds{300}),
            kPromptly);
  // The enumeration alone, with its table and counting block by block.
  for (const SolveNeed need : {SolveNeed::kRows, SolveNeed::kCount}) {
    EXPECT_LT(StopTime(QuadraticForm(30, 400), zero, Control(need, SolveEngine::kEnumerate),
                       milliseconds{300}),
              kPromptly);
  }
}

}  // namespace
}  // namespace boolequ
