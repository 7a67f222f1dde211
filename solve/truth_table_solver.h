// The truth-table solver: compiles both sides, collects and sorts the variables, and runs the
// engines as the solve plan (solve_plan.h) says: decision diagrams under a node budget and an
// enumeration of every row, one after the other or side by side. No per-row objects are ever
// held.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"
#include "m_tree_compile/compile_expression.h"
#include "solve/agreeing_rows.h"
#include "solve/bit_program.h"
#include "solve/exact_count.h"
#include "solve/solve_types.h"

namespace boolequ {

// What a solve lets readers see of the compiles of its two sides; either may be null.
struct SolveWatches {
  const CompileWatch* left = nullptr;
  const CompileWatch* right = nullptr;
};

// Solves LEFT = RIGHT: compiles both texts with the store (the second compile clears the
// first's tree) and the control's decimal separator, each under its watch when one is given,
// then evaluates. Compile failures propagate
// as EngineError; more than kMaxVariables variables fail with TooManyVariablesError before any
// evaluation, and so do more than kMaxEnumeratedVariables with SolveEngine::kEnumerate. A diagram
// over its budget or its time with no way left fails with TooComplexError or
// TooComplexInTimeError.
std::shared_ptr<const SolveResult> SolveEquation(std::string_view left, std::string_view right,
                                                 TreeStore& store, const SolveControl& control = {},
                                                 const SolveWatches& watches = {});

// What a count asks (SolveNeed::kCount): up to kMaxVariables variables (and with
// SolveEngine::kEnumerate) the result of SolveEquation; beyond, the exact count alone, from the
// agreement's decision diagram under the plan's budget and time (TooComplexError or
// TooComplexInTimeError over them), and no result.
// With `list_rows` the count beyond comes with the agreement's diagram, which lists its rows.
struct CountedEquation {
  std::shared_ptr<const SolveResult> result;
  std::shared_ptr<const EquationCount> count;
  std::shared_ptr<const AgreementDiagram> agreement;  // with list_rows beyond kMaxVariables
};
CountedEquation CountEquation(std::string_view left, std::string_view right, TreeStore& store,
                              const SolveControl& control = {}, const SolveWatches& watches = {},
                              bool list_rows = false);

// The variables of a solve: the normalized tokens of the left list, then of the right list
// (each from its last token to its first) that contain neither "@N" nor "@F", without
// repeats, sorted ordinally by bytes. No limit on their number.
std::vector<std::string> CollectVariableNames(const TokenList& left, const TokenList& right);
// The same for any number of lists, in their order.
std::vector<std::string> CollectVariableNames(const std::vector<const TokenList*>& lists);

// Checks the number of variables against the control's limits (TooManyVariablesError).
void CheckVariableCount(std::size_t count, const SolveControl& control);

// The engine choice over two programs compiled for `names`, whose count CheckVariableCount
// has accepted: the same engines, budgets and failures as SolveTokenLists.
std::shared_ptr<const SolveResult> SolvePrograms(std::vector<std::string> names,
                                                 const BitProgram& left_program,
                                                 const BitProgram& right_program,
                                                 const SolveControl& control);

// The same from two token lists already compiled.
std::shared_ptr<const SolveResult> SolveTokenLists(const TokenList& left, const TokenList& right,
                                                   const SolveControl& control = {});

}  // namespace boolequ
