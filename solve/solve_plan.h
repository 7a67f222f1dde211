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
  // Diagram: the time it may take before it gives up, by the clock on the wall (the time a
  // user waits for it); zero: no limit.
  std::chrono::milliseconds time_limit{0};
  // Runs on the calling thread beside the next attempt, an enumeration on the other threads;
  // the first to finish stops the other, and a diagram that gives up joins the enumeration.
  // Beside the enumeration a diagram gets a share of the processor time that the enumeration
  // should take on all threads: a diagram that is faster wins, and one that is not costs the
  // enumeration a fraction of its time.
  bool beside_next = false;
  // Beside: the processor time of its own thread that the diagram may spend before it gives
  // up. Counted on the thread's own clock, so a diagram on a core that another program shares
  // still gets the work it needs to win.
  std::chrono::microseconds processor_time{0};
  // Beside: the enumeration starts once the diagram's thread has had this much processor
  // time, or when the diagram ends sooner; and should the diagram then get less than most of
  // a core, the enumeration waits until the diagram has had all its processor time. A
  // diagram that wins mostly wins early, and alone on its core it wins faster. (A wait ends
  // sooner once the diagram has had less than 1/kLongestHeadStart of a core over it.)
  std::chrono::microseconds head_start{0};
  // Enumeration: counts block by block and keeps no table.
  bool count_only = false;

  friend bool operator==(const SolveAttempt&, const SolveAttempt&) = default;
};

// The largest node budget: about 20 bytes a node in the library's table and its cache, and 28
// frozen.
inline constexpr std::size_t kLargestNodeBudget = 4'000'000;
// The time a diagram gets when nothing runs beside it, on the wall clock: the time that its
// failure names ("took more than 10 seconds") is the time the user waited.
inline constexpr std::chrono::seconds kDiagramTimeLimit{10};
// Up to this much work (rows times instructions of both sides) the enumeration alone takes
// less time than setting up a diagram beside it: about 5 ms on one thread.
inline constexpr std::size_t kEnumerateAloneWork = std::size_t{1} << 30;
// The enumeration's time on one thread per row and instruction, measured on random
// equations of 25 and 30 variables whose sides have 75 to 325 instructions together (a
// count: 5.0 to 5.4 ps), rounded down.
inline constexpr double kEnumerationSecondsPerRowInstruction = 5e-12;
// The share of the enumeration's estimated time that a diagram beside it gets as processor
// time. A diagram that gives up has then cost the enumeration on two free cores about a fifth
// more (its thread joins late), on a core shared with another program about two fifths of
// the estimate (the engines run one after the other), and one that wins in that time saves
// the rest.
inline constexpr double kDiagramShareBeside = 0.4;
// The share of the enumeration's estimated time by which the diagram beside it starts first,
// in the diagram's processor time, and the least head start.
inline constexpr double kDiagramHeadStartShare = 1.0 / 16;
inline constexpr std::chrono::milliseconds kShortestHeadStart{3};
// The least processor time a diagram beside the enumeration gets.
inline constexpr std::chrono::milliseconds kShortestDiagramTime{5};
// The enumeration's wait for the diagram ends once the diagram's thread has had less than
// 1/kLongestHeadStart of a core over it: the diagram then waits itself (for another build in
// the process) or other programs starve it (judged after 20 ms). So a head start lasts at
// most about this many times its processor time on the wall clock.
inline constexpr int kLongestHeadStart = 8;

// The attempts, in order; the solve takes the first that succeeds. The last attempt of a plan
// that can fail is a diagram.
std::vector<SolveAttempt> PlanSolve(const SolveRequest& request);

// The node budget of a diagram tried before an enumeration on a single thread, when the caller
// sets none: small enough that a diagram which outgrows it costs at most about a tenth of the
// enumeration that follows.
std::size_t DefaultNodeBudget(std::size_t variable_count, std::size_t instruction_count);

}  // namespace boolequ
