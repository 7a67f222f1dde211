#include "solve/solve_plan.h"

#include <algorithm>
#include <cstdint>

#include "solve/solve_limits.h"

namespace boolequ {
namespace {

// The library's smallest useful table.
constexpr std::size_t kSmallestNodeBudget = 4096;

}  // namespace

std::size_t DefaultNodeBudget(std::size_t variable_count, std::size_t instruction_count) {
  if (variable_count > kMaxEnumeratedVariables) return kLargestNodeBudget;
  // Measured on diagrams that blow up at 26 to 30 variables: the library fills its table at
  // 0.4 to 0.8 us a node, and the enumeration costs 4 to 8 ps a row and instruction. A
  // budget of 2^n * instructions / 2^21 nodes keeps a failed diagram under 10 % of the
  // enumeration that follows.
  const std::size_t work =
      (std::size_t{1} << variable_count) * std::max<std::size_t>(1, instruction_count);
  return std::clamp<std::size_t>(work >> 21, kSmallestNodeBudget, kLargestNodeBudget);
}

std::vector<SolveAttempt> PlanSolve(const SolveRequest& request) {
  const std::size_t n = request.variables;
  const bool count = request.need == SolveNeed::kCount;
  const SolveAttempt enumerate{.engine = AttemptEngine::kEnumerate, .count_only = count};
  // A diagram alone: every order, the whole budget, a time limit.
  const SolveAttempt diagram_alone{
      .engine = AttemptEngine::kDiagram,
      .reorder = true,
      .node_budget = request.node_budget != 0 ? request.node_budget : kLargestNodeBudget,
      .time_limit = kDiagramTimeLimit};

  if (request.engine == SolveEngine::kEnumerate) return {enumerate};
  if (request.engine == SolveEngine::kDiagram || n > kMaxEnumeratedVariables) {
    return {diagram_alone};
  }
  // An overview of many variables needs the diagram; the enumeration only when it fails, and
  // for a summary only for the count.
  const bool overview = request.need == SolveNeed::kOverview || request.need == SolveNeed::kSummary;
  if (overview && n > kMaxOverviewRowsVariables) {
    SolveAttempt first = diagram_alone;
    if (request.overview_node_budget != 0) first.node_budget = request.overview_node_budget;
    SolveAttempt then = enumerate;
    then.count_only = request.need == SolveNeed::kSummary;
    return {first, then};
  }
  const std::size_t work = (std::size_t{1} << n) * std::max<std::size_t>(1, request.instructions);
  if (work <= kEnumerateAloneWork) return {enumerate};

  // Rows are read fastest from a diagram in row order; a count and an overview take any.
  const bool reorder = request.need != SolveNeed::kRows;
  if (request.threads < 2) {
    const SolveAttempt first{.engine = AttemptEngine::kDiagram,
                             .reorder = reorder,
                             .node_budget = request.node_budget != 0
                                                ? request.node_budget
                                                : DefaultNodeBudget(n, request.instructions)};
    return {first, enumerate};
  }
  // Side by side the diagram gets the whole budget and a share of the enumeration's time.
  const double enumeration_seconds = static_cast<double>(work) *
                                     kEnumerationSecondsPerRowInstruction /
                                     static_cast<double>(request.threads);
  const auto microseconds = [](double seconds) {
    return std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
  };
  const SolveAttempt beside{
      .engine = AttemptEngine::kDiagram,
      .reorder = reorder,
      .node_budget = request.node_budget != 0 ? request.node_budget : kLargestNodeBudget,
      .beside_next = true,
      .processor_time = std::max<std::chrono::microseconds>(
          kShortestDiagramTime, microseconds(enumeration_seconds * kDiagramShareBeside)),
      .head_start = std::max<std::chrono::microseconds>(
          kShortestHeadStart, microseconds(enumeration_seconds * kDiagramHeadStartShare))};
  return {beside, enumerate};
}

}  // namespace boolequ
