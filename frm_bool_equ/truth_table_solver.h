// The truth-table solver: compiles both sides, collects and sorts the variables, evaluates
// both sides for every assignment into bitsets, and answers questions about rows and Answer
// lines on demand. No per-row objects are ever held.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frm_bool_equ/big_count.h"
#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"

namespace boolequ {

// A solve with more variables fails with "Too many variables: N (at most 64)".
inline constexpr std::size_t kMaxVariables = 64;
// The enumeration of all rows holds two bitsets of 2^n bits: it stops at 30 variables.
inline constexpr std::size_t kMaxEnumeratedVariables = 30;

enum class Side { kLeft, kRight };

// Thrown by a solve whose cancel flag was raised; it is not an EngineError and shows no message.
class SolveCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "Solve cancelled"; }
};

// How a solve computes its result.
enum class SolveEngine {
  // The decision diagram under its node budget; over the budget the enumeration (up to
  // kMaxEnumeratedVariables variables), else a failure that names the limit.
  kAuto,
  // The decision diagram only; over the budget the solve fails.
  kDiagram,
  // The enumeration of every row only.
  kEnumerate,
};

// Options and hooks of a long solve. The hooks are called from the thread that runs the solve.
struct SolveControl {
  // Checked often (at least every few milliseconds of work); when true the solve throws
  // SolveCancelled.
  const std::atomic<bool>* cancel = nullptr;
  // Called now and then with the fraction of the evaluation done, from 0 to 1.
  std::function<void(double)> progress;
  SolveEngine engine = SolveEngine::kAuto;
  // The most nodes the decision diagram may take; 0 chooses by the size of the work
  // (DefaultNodeBudget).
  std::size_t node_budget = 0;
  // The most variables that the caller can show (at most kMaxVariables); more fail with
  // TooManyVariablesError before any work.
  std::size_t max_variables = kMaxVariables;
  // Only AgreeingCount (and Value) will be asked: a diagram over its budget is built again
  // with the variables reordered before the solve gives up. AgreeingRow of such a result
  // fails with the limit's message.
  bool count_only = false;
  // The most threads the enumeration runs on; 0 means one per hardware thread. Small tables
  // use fewer. The result does not depend on it.
  std::size_t threads = 0;
};

// The node budget of a decision diagram over `variable_count` variables for sides of
// `instruction_count` bit-program instructions together, when the caller sets none: up to
// kMaxEnumeratedVariables, small enough that a diagram which outgrows it costs at most about
// a tenth of the enumeration that follows; beyond, the most that the machine should give.
std::size_t DefaultNodeBudget(std::size_t variable_count, std::size_t instruction_count);

// The immutable result of one solve. Rows run from 0 (all false) to RowCount() - 1 (all
// true); the first variable is the most significant digit of the row number.
class SolveResult {
 public:
  virtual ~SolveResult() = default;

  // The distinct normalized variable names, sorted ordinally by bytes.
  virtual const std::vector<std::string>& Names() const = 0;
  std::size_t VariableCount() const { return Names().size(); }
  // 2^n rows; one row when there are no variables.
  BigCount RowCount() const { return BigCount{1} << VariableCount(); }

  // The value of variable `variable` in row `row`.
  bool VariableValue(std::uint64_t row, std::size_t variable) const {
    return (row >> (VariableCount() - 1 - variable)) & 1;
  }
  // The value of one side in row `row`.
  virtual bool Value(Side side, std::uint64_t row) const = 0;

  // How many rows agree (both sides equal).
  virtual BigCount AgreeingCount() const = 0;
  // The row of the k-th agreeing assignment, k from 0 to AgreeingCount() - 1.
  virtual std::uint64_t AgreeingRow(std::uint64_t k) const = 0;

  // Writes the rows of the agreeing assignments first_k, first_k + 1, ... into rows, at most
  // `count` of them, and returns how many it wrote (fewer at the end of the list). Cheaper
  // per row than AgreeingRow for long runs.
  virtual std::size_t AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                                   std::size_t count) const;
  // The bytes the result holds (bitsets and index), for measurements.
  virtual std::size_t MemoryBytes() const { return 0; }
};

// Solves LEFT = RIGHT: compiles both texts with the store (the second compile clears the
// first's tree), then evaluates. Compile failures propagate as EngineError; more than
// kMaxVariables variables fail with TooManyVariablesError before any evaluation, and so do
// more than kMaxEnumeratedVariables with SolveEngine::kEnumerate. A diagram over its budget
// with no way left fails with TooComplexError.
std::shared_ptr<const SolveResult> SolveEquation(std::string_view left, std::string_view right,
                                                 TreeStore& store,
                                                 const SolveControl& control = {});

// The variables of a solve: the normalized tokens of the left list, then of the right list
// (each from its last token to its first) that contain neither "@N" nor "@F", without
// repeats, sorted ordinally by bytes. No limit on their number.
std::vector<std::string> CollectVariableNames(const TokenList& left, const TokenList& right);

// The same from two token lists already compiled.
std::shared_ptr<const SolveResult> SolveTokenLists(const TokenList& left, const TokenList& right,
                                                   const SolveControl& control = {});

}  // namespace boolequ
