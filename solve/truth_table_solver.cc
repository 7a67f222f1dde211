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

#include "m_tree/compile_expression.h"
#include "m_tree/engine_error.h"
#include "solve/bit_program.h"
#include "solve/diagram_solve.h"
#include "solve/enumerate_solve.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/solve_plan.h"

namespace boolequ {
namespace {

DiagramBuildOptions OptionsOf(const SolveAttempt& attempt) {
  DiagramBuildOptions options;
  options.node_budget = attempt.node_budget;
  options.reorder = attempt.reorder;
  if (attempt.time_limit.count() > 0) {
    options.deadline = std::chrono::steady_clock::now() + attempt.time_limit;
  }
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

// Judges a race from the progress of both engines: the diagram is not worth finishing once
// its remaining time, extrapolated from the share of its operations done, passes the time
// the enumeration still needs after the diagram's thread has joined it. (The diagram's later
// operations tend to cost more than its first, so the extrapolation errs on the side of
// letting it run, and a diagram that has not reported yet is let run; its time limit still
// stops it.)
class RaceJudge {
 public:
  explicit RaceJudge(std::size_t threads) : threads_(static_cast<double>(threads)) {}

  const std::atomic<bool>* GiveUp() const { return &give_up_; }
  // The enumeration's rate counts from its start, after the diagram's head start.
  void EnumerationStarts() { enumeration_start_.store(Since(start_)); }
  void DiagramProgress(double done) { diagram_done_.store(done, std::memory_order_relaxed); }
  void EnumerationProgress(double done) {
    if (done < kFirstJudgement || give_up_.load(std::memory_order_relaxed)) return;
    const double elapsed = Since(start_);
    const double enumerated = elapsed - enumeration_start_.load();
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
  // The enumeration's share done before its rate is trusted.
  static constexpr double kFirstJudgement = 1.0 / 32;

  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::atomic<double> enumeration_start_{0};  // seconds after start_
  const double threads_;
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
  const std::size_t threads =
      control.threads != 0 ? control.threads : std::max(1u, std::thread::hardware_concurrency());
  RaceJudge judge(threads);
  SolveControl diagram_control;
  diagram_control.cancel = control.cancel;
  diagram_control.superseded = &diagram_superseded;
  diagram_control.progress = [&judge](double done) { judge.DiagramProgress(done); };
  SolveControl enumeration_control = control;
  enumeration_control.superseded = &enumeration_superseded;
  enumeration_control.threads = std::max<std::size_t>(1, threads - 1);
  enumeration_control.progress = [&judge, &control](double done) {
    judge.EnumerationProgress(done);
    control.Report(done);
  };
  DiagramBuildOptions diagram_options = OptionsOf(diagram);
  diagram_options.give_up = judge.GiveUp();

  Enumeration enumerate(names, left, right, enumeration_control, enumeration.count_only);
  std::shared_ptr<const SolveResult> result;
  std::exception_ptr enumeration_failure;
  // The enumeration gets the new thread and waits out the diagram's head start (or its end);
  // the diagram starts at once on this thread.
  std::mutex mutex;
  std::condition_variable ended;
  bool diagram_ended = false;
  std::thread enumeration_thread([&] {
    try {
      {
        std::unique_lock<std::mutex> lock(mutex);
        ended.wait_for(lock, diagram.head_start, [&] { return diagram_ended; });
      }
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
  {
    const std::lock_guard<std::mutex> lock(mutex);
    diagram_ended = true;
  }
  ended.notify_one();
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
  request.threads =
      control.threads != 0 ? control.threads : std::max(1u, std::thread::hardware_concurrency());
  return RunPlan(PlanSolve(request), std::move(names), left_program, right_program, control);
}

std::shared_ptr<const SolveResult> SolveEquation(std::string_view left, std::string_view right,
                                                 TreeStore& store, const SolveControl& control,
                                                 const SolveWatches& watches) {
  static const CompileWatch kNoWatch;
  const TokenList left_tokens =
      CompileSide(left, store, watches.left != nullptr ? *watches.left : kNoWatch);
  const TokenList right_tokens =
      CompileSide(right, store, watches.right != nullptr ? *watches.right : kNoWatch);
  return SolveTokenLists(left_tokens, right_tokens, control);
}

}  // namespace boolequ
