#include "solve/truth_table_solver.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "m_tree/compile_expression.h"
#include "m_tree/engine_error.h"
#include "solve/bit_program.h"
#include "solve/diagram_solve.h"
#include "solve/enumerate_solve.h"
#include "solve/evaluate_token_list.h"

namespace boolequ {
namespace {

// The budgets: the library's smallest useful table, the largest budget before a fallback
// (a failure costs a few seconds), and the budget without one.
constexpr std::size_t kSmallestNodeBudget = 4096;
constexpr std::size_t kLargestFallbackNodeBudget = 4'000'000;
constexpr std::size_t kLargestNodeBudget = 4'000'000;

}  // namespace

std::size_t DefaultNodeBudget(std::size_t variable_count, std::size_t instruction_count) {
  // Without a fallback the diagram may take a few hundred MB (about 20 bytes a node in the
  // library's table and its cache, 28 a node frozen).
  if (variable_count > kMaxEnumeratedVariables) return kLargestNodeBudget;
  // Measured on diagrams that blow up at 26 to 30 variables: the library fills its table at
  // 0.4 to 0.8 us a node, and the enumeration costs 4 to 8 ps a row and instruction. A
  // budget of 2^n * instructions / 2^21 nodes keeps a failed diagram under 10 % of the
  // enumeration that follows.
  const std::size_t work =
      (std::size_t{1} << variable_count) * std::max<std::size_t>(1, instruction_count);
  return std::clamp<std::size_t>(work >> 21, kSmallestNodeBudget, kLargestFallbackNodeBudget);
}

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
  const std::size_t n = names.size();
  if (control.engine == SolveEngine::kEnumerate) {
    return SolveByEnumeration(std::move(names), left_program, right_program, control);
  }
  const std::size_t instructions = left_program.code.size() + right_program.code.size();
  DiagramBuildOptions options;
  options.node_budget =
      control.node_budget != 0 ? control.node_budget : DefaultNodeBudget(n, instructions);
  // A count needs no row order: over the enumeration's limit its ordered diagram gets the
  // budget of a solve that could still enumerate, then the reordered one the full budget.
  const bool reorder_later = control.count_only && (control.engine == SolveEngine::kDiagram ||
                                                    n > kMaxEnumeratedVariables);
  DiagramBuildOptions ordered = options;
  if (reorder_later && control.node_budget == 0) {
    ordered.node_budget = DefaultNodeBudget(kMaxEnumeratedVariables, instructions);
  }
  try {
    return SolveByDiagram(names, left_program, right_program, ordered, control);
  } catch (const DiagramTooLarge&) {
  }
  if (control.engine == SolveEngine::kAuto && n <= kMaxEnumeratedVariables) {
    return SolveByEnumeration(std::move(names), left_program, right_program, control);
  }
  if (reorder_later) {
    options.reorder = true;
    try {
      return SolveByDiagram(names, left_program, right_program, options, control);
    } catch (const DiagramTooLarge&) {
    }
  }
  throw TooComplexError(n, options.node_budget);
}

std::shared_ptr<const SolveResult> SolveEquation(std::string_view left, std::string_view right,
                                                 TreeStore& store, const SolveControl& control,
                                                 const SolveWatches& watches) {
  static const CompileWatch kNoWatch;
  const TokenList left_tokens =
      CompileExpression(left, store, watches.left != nullptr ? *watches.left : kNoWatch);
  const TokenList right_tokens =
      CompileExpression(right, store, watches.right != nullptr ? *watches.right : kNoWatch);
  return SolveTokenLists(left_tokens, right_tokens, control);
}

}  // namespace boolequ
