// The vocabulary of a solve, shared by both engines and by everything that reads a result:
// the sides, the engines and the options of a long solve (its limits are in solve_limits.h),
// and the immutable result that answers questions about rows and Answer lines on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solve/big_count.h"
#include "solve/solve_limits.h"
#include "solve/work_control.h"

namespace boolequ {

enum class Side { kLeft, kRight };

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

// The engines by the names that boolequ-cli's --engine and the Python module take; the first,
// "auto", is the default.
struct EngineName {
  std::string_view name;
  SolveEngine engine;
};
inline constexpr EngineName kEngineNames[] = {
    {"auto", SolveEngine::kAuto},
    {"diagram", SolveEngine::kDiagram},
    {"enumerate", SolveEngine::kEnumerate},
};
static_assert(kEngineNames[0].engine == SolveEngine::kAuto);

// What a solve's result will be asked.
enum class SolveNeed {
  kRows,      // rows, tables and Answer lines
  kCount,     // AgreeingCount and Value only; other rows are found by looking for them
  kOverview,  // rows and the answer overview, which reads the agreement's diagram
  kSummary,   // the answer overview alone, with AgreeingCount and Value: beyond the rows that
              // an overview reads, an enumeration keeps no table
};

// Options of a long solve, beside its control (cancel and progress; the solve sets no
// deadline of its own). The hooks are called from the thread that runs the solve.
struct SolveControl : WorkControl {
  SolveControl() = default;
  // The options' defaults under the caller's control.
  explicit SolveControl(const WorkControl& work) : WorkControl(work) {}

  SolveEngine engine = SolveEngine::kAuto;
  // The most nodes a decision diagram may take; 0 leaves it to the plan (solve_plan.h).
  std::size_t node_budget = 0;
  // An overview of more variables than it reads rows of, up to the enumeration's range: the
  // most nodes of the diagram tried before the enumeration (an overview of formulas of a
  // readable size needs no larger one); 0: as node_budget.
  std::size_t overview_node_budget = 0;
  // The most variables that the caller can show (at most kMaxVariables); more fail with
  // TooManyVariablesError before any work.
  std::size_t max_variables = kMaxVariables;
  // What will be asked of the result; the solve plans its engines by it.
  SolveNeed need = SolveNeed::kRows;
  // The most threads the enumeration runs on; 0 means one per core that the process may run
  // on. Small tables use fewer. The result does not depend on it.
  std::size_t threads = 0;
  // The decimal separator of every compile that the solve makes (its sides, or each side of
  // a system).
  char decimal_separator = '.';

  // `threads`, or one per core that the process may run on when it is 0.
  std::size_t Threads() const;
};

struct EquationDiagrams;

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
  // Whether AgreeingRow(k) answers at once, without searching (the window's thread asks
  // only then): always, unless a kind of result says otherwise.
  virtual bool AgreeingRowAtOnce(std::uint64_t /*k*/) const { return true; }
  // The smallest row where the sides differ; none when they agree for every assignment.
  // By default a binary search over AgreeingRow (rows 0 to k - 1 all agree exactly when the
  // k-th agreeing row is k), so about 64 of its answers at any size.
  virtual std::optional<std::uint64_t> FirstDifferingRow() const;

  // Writes the rows of the agreeing assignments first_k, first_k + 1, ... into rows, at most
  // `count` of them, and returns how many it wrote (fewer at the end of the list). Cheaper
  // per row than AgreeingRow for long runs.
  virtual std::size_t AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                                   std::size_t count) const;
  // The bytes the result holds (bitsets and index), for measurements.
  virtual std::size_t MemoryBytes() const { return 0; }

  // The frozen diagrams of both sides and of their agreement, for readers that work on the
  // function as a whole (the overview, the unknowns); null for a result that holds none.
  virtual const EquationDiagrams* Diagrams() const { return nullptr; }
};

}  // namespace boolequ
