#include "solve/truth_table_solver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>

#include "m_tree/engine_error.h"
#include "m_tree_compile/compile_expression.h"
#include "solve/bit_program.h"
#include "solve/diagram_solve.h"
#include "solve/enumerate_solve.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/solve_limits.h"
#include "solve/solve_plan.h"
#include "solve/thread_clock.h"

namespace boolequ {
namespace {

DiagramBuildOptions OptionsOf(const SolveAttempt& attempt) {
  DiagramBuildOptions options;
  options.node_budget = attempt.node_budget;
  options.reorder = attempt.reorder;
  if (attempt.time_limit.count() > 0) {
    options.deadline = std::chrono::steady_clock::now() + attempt.time_limit;
  }
  options.processor_time = attempt.processor_time;
  return options;
}

// The failure of a diagram that was the last way left.
EngineError GiveUp(std::size_t variables, const SolveAttempt& attempt,
                   DiagramTooLarge::Limit limit) {
  if (limit == DiagramTooLarge::kTime) {
    return TooComplexInTimeError(
        variables,
        static_cast<std::size_t>(
            std::chrono::duration_cast<std::chrono::seconds>(attempt.time_limit).count()));
  }
  return TooComplexError(variables, attempt.node_budget);
}

// The diagram's head start in a race, in the processor time of its thread: the enumeration
// waits for it at its start, and again when the two engines turn out to share a core.
class HeadStart {
 public:
  // Made on the diagram's thread.
  HeadStart() : start_(clock_.Now()) {}

  // The processor time the diagram's thread has had since the race started.
  std::chrono::nanoseconds DiagramTime() const { return clock_.Now() - start_; }
  // On the enumeration's thread: waits until the diagram's thread has had `time` in all (its
  // head start, or all its processor time), or the diagram has ended. A diagram that has had less
  // than 1/kLongestHeadStart of a core over the wait (from kStarvedAfter on) waits itself (for
  // another build) or is starved: the wait ends.
  void WaitFor(std::chrono::nanoseconds time) {
    const auto wait_start = std::chrono::steady_clock::now();
    const std::chrono::nanoseconds had = DiagramTime();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!diagram_ended_) {
      const std::chrono::nanoseconds has = DiagramTime();
      if (has >= time) return;
      const auto waited = std::chrono::steady_clock::now() - wait_start;
      if (waited >= kStarvedAfter && (has - had) * kLongestHeadStart < waited) return;
      // The diagram's thread cannot have its processor time sooner on the wall clock.
      ended_.wait_for(lock, std::min<std::chrono::nanoseconds>(time - has, kLookEvery));
    }
  }
  void DiagramEnds() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      diagram_ended_ = true;
    }
    ended_.notify_all();
  }

 private:
  static constexpr std::chrono::milliseconds kLookEvery{2};
  // A core shared with others gives a thread its turns in slices of a few milliseconds.
  static constexpr std::chrono::milliseconds kStarvedAfter{20};

  const ThreadCpuClock clock_ = ThreadCpuClock::OfThisThread();
  const std::chrono::nanoseconds start_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool diagram_ended_ = false;
};

// Judges a race from the progress of both engines, on the enumeration's thread, each time it
// reports:
// - When the diagram has had less than most of a core since the enumeration started, another
//   thread shares its core (ours, or another program's): the engines then run one after the
//   other, the enumeration waiting until the diagram has had its processor time. A diagram
//   that wins then wins as fast as alone, and one that gives up has cost the same time.
// - The diagram gives up once its remaining time, extrapolated from the share of its
//   operations done, passes the time the enumeration still needs after the diagram's thread
//   has joined it. (The diagram's later operations tend to cost more than its first, so the
//   extrapolation errs on the side of letting it run, and a diagram that has not reported yet
//   is let run; its limit of processor time still stops it.)
class RaceJudge {
 public:
  // `processor_time`: the diagram's limit.
  RaceJudge(std::size_t threads, HeadStart& head_start, std::chrono::microseconds processor_time)
      : threads_(static_cast<double>(threads)),
        head_start_(head_start),
        processor_time_(processor_time) {}

  const std::atomic<bool>* GiveUp() const { return &give_up_; }
  // The enumeration's rate counts from its start, after the diagram's head start.
  void EnumerationStarts() {
    enumeration_start_ = Since(start_);
    window_start_ = enumeration_start_;
    window_diagram_time_ = head_start_.DiagramTime();
  }
  void DiagramProgress(double done) { diagram_done_.store(done, std::memory_order_relaxed); }
  void EnumerationProgress(double done) {
    if (give_up_.load(std::memory_order_relaxed)) return;
    HoldBackOnASharedCore();
    if (done < kFirstJudgement) return;
    const double elapsed = Since(start_);
    const double enumerated = elapsed - enumeration_start_ - held_back_;
    const double enumeration_left = enumerated * (1 - done) / done * (threads_ - 1) / threads_;
    const double diagram_done = diagram_done_.load(std::memory_order_relaxed);
    if (diagram_done > 0 && elapsed * (1 - diagram_done) / diagram_done > enumeration_left) {
      give_up_.store(true, std::memory_order_relaxed);
    }
  }

 private:
  static double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void HoldBackOnASharedCore() {
    if (held_back_once_) return;
    const double now = Since(start_);
    if (now - window_start_ < kSharedCoreWindow) return;
    const std::chrono::nanoseconds diagram_time = head_start_.DiagramTime();
    const double share_of_core =
        std::chrono::duration<double>(diagram_time - window_diagram_time_).count() /
        (now - window_start_);
    window_start_ = now;
    window_diagram_time_ = diagram_time;
    if (share_of_core >= kSharedCoreShare) return;
    held_back_once_ = true;
    head_start_.WaitFor(processor_time_);
    held_back_ = Since(start_) - now;
  }
  // The enumeration's share done before its rate is trusted.
  static constexpr double kFirstJudgement = 1.0 / 32;
  // Below this share of a core over this many seconds the diagram shares its core.
  static constexpr double kSharedCoreShare = 0.8;
  static constexpr double kSharedCoreWindow = 0.002;

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  const double threads_;
  HeadStart& head_start_;
  const std::chrono::microseconds processor_time_;
  // On the enumeration's thread only; seconds after start_.
  double enumeration_start_ = 0;
  double held_back_ = 0;
  bool held_back_once_ = false;
  double window_start_ = 0;
  std::chrono::nanoseconds window_diagram_time_{0};
  std::atomic<double> diagram_done_{0};
  std::atomic<bool> give_up_{false};
};

// Runs a diagram on the calling thread beside an enumeration on the others. The first to
// finish stops the other; a diagram that gives up joins the enumeration with its thread.
std::shared_ptr<const SolveResult> SolveSideBySide(const std::vector<std::string>& names,
                                                   const BitProgram& left, const BitProgram& right,
                                                   const SolveAttempt& diagram,
                                                   const SolveAttempt& enumeration,
                                                   const SolveControl& control) {
  std::atomic<bool> diagram_superseded{false};
  std::atomic<bool> enumeration_superseded{false};
  const std::size_t threads = control.Threads();
  HeadStart head_start;
  RaceJudge judge(threads, head_start, diagram.processor_time);
  SolveControl diagram_control;
  diagram_control.cancel = control.cancel;
  diagram_control.superseded = &diagram_superseded;
  diagram_control.progress = [&judge](double done) { judge.DiagramProgress(done); };
  SolveControl enumeration_control = control;
  enumeration_control.superseded = &enumeration_superseded;
  enumeration_control.threads = std::max<std::size_t>(1, threads - 1);
  // Reported before the judge, which may hold the enumeration back.
  enumeration_control.progress = [&judge, &control](double done) {
    control.Report(done);
    judge.EnumerationProgress(done);
  };
  DiagramBuildOptions diagram_options = OptionsOf(diagram);
  diagram_options.give_up = judge.GiveUp();

  Enumeration enumerate(names, left, right, enumeration_control, enumeration.count_only);
  std::shared_ptr<const SolveResult> result;
  std::exception_ptr enumeration_failure;
  // The enumeration gets the new thread and waits out the diagram's head start (or its end);
  // the diagram starts at once on this thread.
  std::thread enumeration_thread([&] {
    try {
      head_start.WaitFor(diagram.head_start);
      // A diagram that ended with its answer within the head start leaves nothing to do.
      if (!enumeration_superseded) {
        judge.EnumerationStarts();
        result = enumerate.Run();
      }
    } catch (...) {
      enumeration_failure = std::current_exception();
    }
    diagram_superseded = true;
  });
  std::shared_ptr<const SolveResult> diagram_result;
  std::exception_ptr diagram_failure;
  bool gave_up = false;
  try {
    diagram_result = SolveByDiagram(names, left, right, diagram_options, diagram_control);
    enumeration_superseded = true;
  } catch (const DiagramTooLarge&) {
    gave_up = true;
  } catch (const SolveCancelled&) {
  } catch (...) {
    diagram_failure = std::current_exception();
    enumeration_superseded = true;
  }
  head_start.DiagramEnds();
  if (gave_up) enumerate.Join();
  enumeration_thread.join();
  if (result) return result;
  if (diagram_result) return diagram_result;
  control.CheckCancel();
  if (diagram_failure) std::rethrow_exception(diagram_failure);
  std::rethrow_exception(enumeration_failure);
}

std::shared_ptr<const SolveResult> RunPlan(const std::vector<SolveAttempt>& plan,
                                           std::vector<std::string> names, const BitProgram& left,
                                           const BitProgram& right, const SolveControl& control) {
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const SolveAttempt& attempt = plan[i];
    if (attempt.beside_next && i + 1 < plan.size()) {
      try {
        return SolveSideBySide(names, left, right, attempt, plan[i + 1], control);
      } catch (const std::system_error&) {
        continue;  // no thread to be had: one after the other
      }
    }
    if (attempt.engine == AttemptEngine::kEnumerate) {
      return SolveByEnumeration(std::move(names), left, right, control, attempt.count_only);
    }
    try {
      return SolveByDiagram(names, left, right, OptionsOf(attempt), control);
    } catch (const DiagramTooLarge& failure) {
      if (i + 1 == plan.size()) throw GiveUp(names.size(), attempt, failure.Which());
    }
  }
  throw std::logic_error("a solve plan without attempts");
}

}  // namespace

std::vector<std::string> CollectVariableNames(const TokenList& left, const TokenList& right) {
  return CollectVariableNames(std::vector<const TokenList*>{&left, &right});
}

std::vector<std::string> CollectVariableNames(const std::vector<const TokenList*>& lists) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const TokenList* list : lists) {
    for (std::size_t i = list->size(); i-- > 0;) {
      std::string token = NormalizeToken((*list)[i]);
      if (!IsVariableName(token)) continue;
      if (seen.insert(token).second) names.push_back(std::move(token));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

void CheckVariableCount(std::size_t count, const SolveControl& control) {
  const std::size_t max_variables = std::min(control.max_variables, kMaxVariables);
  if (count > max_variables) throw TooManyVariablesError(count, max_variables);
  if (control.engine == SolveEngine::kEnumerate && count > kMaxEnumeratedVariables) {
    throw TooManyVariablesError(count, kMaxEnumeratedVariables);
  }
}

std::shared_ptr<const SolveResult> SolveTokenLists(const TokenList& left, const TokenList& right,
                                                   const SolveControl& control) {
  std::vector<std::string> names = CollectVariableNames(left, right);
  CheckVariableCount(names.size(), control);
  const BitProgram left_program = CompileBitProgram(left, names);
  const BitProgram right_program = CompileBitProgram(right, names);
  return SolvePrograms(std::move(names), left_program, right_program, control);
}

std::shared_ptr<const SolveResult> SolvePrograms(std::vector<std::string> names,
                                                 const BitProgram& left_program,
                                                 const BitProgram& right_program,
                                                 const SolveControl& control) {
  SolveRequest request;
  request.need = control.need;
  request.variables = names.size();
  request.instructions = left_program.code.size() + right_program.code.size();
  request.engine = control.engine;
  request.node_budget = control.node_budget;
  request.overview_node_budget = control.overview_node_budget;
  request.threads = control.Threads();
  return RunPlan(PlanSolve(request), std::move(names), left_program, right_program, control);
}

namespace {

// Both sides compiled as a solve compiles them, each under its watch when one is given.
std::pair<TokenList, TokenList> CompileSides(std::string_view left, std::string_view right,
                                             TreeStore& store, const SolveControl& control,
                                             const SolveWatches& watches) {
  static const CompileWatch kNoWatch;
  const CompileOptions options{.decimal_separator = control.decimal_separator};
  TokenList left_tokens =
      CompileSide(left, store, watches.left != nullptr ? *watches.left : kNoWatch, options);
  TokenList right_tokens =
      CompileSide(right, store, watches.right != nullptr ? *watches.right : kNoWatch, options);
  return {std::move(left_tokens), std::move(right_tokens)};
}

}  // namespace

std::shared_ptr<const SolveResult> SolveEquation(std::string_view left, std::string_view right,
                                                 TreeStore& store, const SolveControl& control,
                                                 const SolveWatches& watches) {
  const auto [left_tokens, right_tokens] = CompileSides(left, right, store, control, watches);
  return SolveTokenLists(left_tokens, right_tokens, control);
}

CountedEquation CountEquation(std::string_view left, std::string_view right, TreeStore& store,
                              const SolveControl& control, const SolveWatches& watches,
                              bool list_rows) {
  const auto [left_tokens, right_tokens] = CompileSides(left, right, store, control, watches);
  std::vector<std::string> names = CollectVariableNames(left_tokens, right_tokens);
  if (names.size() <= kMaxVariables || control.engine == SolveEngine::kEnumerate) {
    return {SolveTokenLists(left_tokens, right_tokens, control), nullptr, nullptr};
  }
  const BitProgram left_program = CompileBitProgram(left_tokens, names);
  const BitProgram right_program = CompileBitProgram(right_tokens, names);
  SolveRequest request;
  request.need = SolveNeed::kCount;
  request.variables = names.size();
  request.instructions = left_program.code.size() + right_program.code.size();
  request.engine = control.engine;
  request.node_budget = control.node_budget;
  request.threads = control.Threads();
  // Beyond the enumeration's variables the plan is the diagram alone.
  const SolveAttempt diagram = PlanSolve(request).back();
  auto count = std::make_shared<EquationCount>();
  std::shared_ptr<const AgreementDiagram> agreement;
  try {
    if (list_rows) {
      ListedAgreement listed =
          ListAgreement(left_program, right_program, OptionsOf(diagram), control);
      count->agreeing = std::move(listed.count);
      agreement = std::move(listed.diagram);
    } else {
      count->agreeing = CountAgreement(left_program, right_program, OptionsOf(diagram), control);
    }
  } catch (const DiagramTooLarge& e) {
    throw GiveUp(names.size(), diagram, e.Which());
  }
  count->rows = ExactCount::TwoToThe(names.size());
  count->names = std::move(names);
  control.Report(1.0);
  return {nullptr, std::move(count), std::move(agreement)};
}

}  // namespace boolequ
