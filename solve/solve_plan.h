// The plan of a solve: which engines run, each with its variable order, node budget and time,
// in what order or side by side. A pure function of what is asked, the size of the work and
// the engine the caller chose, so that one table pins every choice.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "solve/solve_types.h"

namespace boolequ {

struct SolveRequest {
  SolveNeed need = SolveNeed::kRows;
  std::size_t variables = 0;
  std::size_t instructions = 0;  // of both sides' bit programs together
  SolveEngine engine = SolveEngine::kAuto;
  std::size_t node_budget = 0;           // the caller's; 0 leaves it to the plan
  std::size_t overview_node_budget = 0;  // SolveControl's; 0: as node_budget
  std::size_t threads = 1;               // the threads the solve may use
};

enum class AttemptEngine { kDiagram, kEnumerate };

struct SolveAttempt {
  AttemptEngine engine = AttemptEngine::kEnumerate;
  // Diagram: starts from the order in which the sides first use the variables and sifts when
  // its table fills up; otherwise the variables stay in row order.
  bool reorder = false;
  // Diagram: the most nodes; over it the attempt gives up.
  std::size_t node_budget = 0;
  // Diagram: the time it may take before it gives up; zero: no limit.
  std::chrono::milliseconds time_limit{0};
  // Runs on the calling thread beside the next attempt, an enumeration on the other threads;
  // the first to finish stops the other, and a diagram that gives up joins the enumeration.
  // Beside the enumeration a diagram gets about the time that the enumeration should take on
  // all threads: a diagram that is faster wins, and one that is not costs the enumeration at
  // most half its time again on two threads (less on more).
  bool beside_next = false;
  // Beside: the enumeration starts this long after the diagram, or when the diagram ends
  // sooner. A busy neighbouring core slows the diagram, and a diagram that wins mostly wins
  // early.
  std::chrono::microseconds head_start{0};
  // Enumeration: counts block by block and keeps no table.
  bool count_only = false;

  friend bool operator==(const SolveAttempt&, const SolveAttempt&) = default;
};

// The largest node budget: about 20 bytes a node in the library's table and its cache, and 28
// frozen.
inline constexpr std::size_t kLargestNodeBudget = 4'000'000;
// The time a diagram gets when nothing runs beside it.
inline constexpr std::chrono::seconds kDiagramTimeLimit{10};
// Up to this much work (rows times instructions of both sides) the enumeration alone takes
// less time than setting up a diagram beside it: about 4 ms on one thread.
inline constexpr std::size_t kEnumerateAloneWork = std::size_t{1} << 32;
// The enumeration's time on one thread per row and instruction, measured (solve_bench's
// BM_Solve: 0.8 ps on these machines' cores), rounded up.
inline constexpr double kEnumerationSecondsPerRowInstruction = 1e-12;
// Above this many variables an answer overview is read from the solve's diagram only (its
// 2^n rows are too many to read), so the plan of an overview tries the diagram alone first.
inline constexpr std::size_t kMaxOverviewRowsVariables = 20;
// The share of the enumeration's estimated time that a diagram beside it gets. A diagram that
// gives up then has cost the enumeration on two threads about an eighth more (its thread joins
// late), and one that wins in that time saves the rest.
inline constexpr double kDiagramShareBeside = 0.25;
// The share of the enumeration's estimated time by which the diagram beside it starts first.
inline constexpr double kDiagramHeadStartShare = 1.0 / 16;
// The least time a diagram beside the enumeration gets.
inline constexpr std::chrono::milliseconds kShortestDiagramTime{5};

// The attempts, in order; the solve takes the first that succeeds. The last attempt of a plan
// that can fail is a diagram.
std::vector<SolveAttempt> PlanSolve(const SolveRequest& request);

// The node budget of a diagram tried before an enumeration on a single thread, when the caller
// sets none: small enough that a diagram which outgrows it costs at most about a tenth of the
// enumeration that follows.
std::size_t DefaultNodeBudget(std::size_t variable_count, std::size_t instruction_count);

}  // namespace boolequ
