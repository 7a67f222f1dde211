// Reduced ordered binary decision diagrams of the two sides and of their agreement. A build
// interprets the sides' bit programs over diagrams (so the evaluator's rules for malformed
// lists come from the one compiler) with the BuDDy library, then copies the diagrams into a
// FrozenDiagram of our own: immutable node arrays with the exact number of satisfying
// assignments below each node, which any thread may read while the next build runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "solve/agreeing_rows.h"
#include "solve/big_count.h"
#include "solve/bit_program.h"
#include "solve/exact_count.h"

namespace boolequ {

struct SolveControl;

// Node ids of a FrozenDiagram: 0 is the constant false, 1 the constant true.
using DiagramNode = std::uint32_t;
inline constexpr DiagramNode kFalseNode = 0;
inline constexpr DiagramNode kTrueNode = 1;

// Rows are numbered as in the solve: variable v is bit n - 1 - v of the row number. The
// diagram tests the variables from the top level (0) to the bottom (n - 1); without
// reordering the level of a variable is its index, so the paths run in row order.
class FrozenDiagram {
 public:
  struct Node {
    DiagramNode low;     // the variable false
    DiagramNode high;    // the variable true
    std::uint8_t level;  // n for the two constants
    std::uint8_t variable;
  };

  FrozenDiagram() = default;
  // `level_variable` names the variable at each level (empty: variable k at level k).
  FrozenDiagram(std::size_t variable_count, std::vector<Node> nodes, std::vector<BigCount> counts,
                std::vector<std::uint8_t> level_variable = {});

  std::size_t VariableCount() const { return variable_count_; }
  std::size_t NodeCount() const { return nodes_.size(); }
  // True when every variable sits at the level of its index (the paths run in row order).
  bool InRowOrder() const { return row_order_; }
  // The variable tested at `level`.
  std::size_t VariableAt(std::size_t level) const { return level_variable_[level]; }
  // One node; children have smaller ids than their parents.
  const Node& At(DiagramNode node) const { return nodes_[node]; }

  // The function's value in `row`: one walk from the root.
  bool Value(DiagramNode root, std::uint64_t row) const;
  // The number of rows (of all 2^n) in which the function is true.
  BigCount Count(DiagramNode root) const;
  // The k-th row, in increasing order, in which the function is true; k < Count(root). In
  // row order about n steps; in any other order n counts of the rows with a given beginning,
  // each one pass over the nodes that the root reaches under that beginning.
  std::uint64_t Select(DiagramNode root, std::uint64_t k) const;
  // The first row after `row` in which the function is true; false when there is none. In
  // any order it only asks whether rows with a given beginning exist, a search that stops at
  // the first one: at most two for each variable from the first one in which `row` and the
  // next row differ.
  bool Next(DiagramNode root, std::uint64_t& row) const;
  // The first row in which the function is false, which there must be (Count(root) < 2^n):
  // one choice for each variable, as Select's, with the variable false whenever some row
  // below is false.
  std::uint64_t FirstFalse(DiagramNode root) const;

  // The searches by prefix that Select and Next have made on the calling thread since it
  // started, for measurements of their work: the counts (Select's), the searches for some
  // row (Next's), and the nodes that both visited (each search visits a node at most once).
  struct SearchWork {
    std::uint64_t counts = 0;
    std::uint64_t searches = 0;
    std::uint64_t nodes = 0;
  };
  static SearchWork Work();

  std::size_t MemoryBytes() const {
    return nodes_.capacity() * sizeof(Node) + counts_.capacity() * sizeof(BigCount) +
           level_variable_.capacity();
  }

 private:
  // The rows in which the function is true among those whose first `fixed` variables (in
  // row order) have the values of the top bits of `prefix` (fixed bits, right-aligned).
  BigCount CountWithPrefix(DiagramNode root, std::uint64_t prefix, std::size_t fixed) const;
  // Whether the function is true in some row that begins with `prefix` (fixed bits): one
  // search from the root that ends at the first way to the true node.
  bool AnyWithPrefix(DiagramNode root, std::uint64_t prefix, std::size_t fixed) const;
  // The first true row among those that begin with `prefix` (fixed bits), or false.
  bool FirstWithPrefix(DiagramNode root, std::uint64_t prefix, std::size_t fixed,
                       std::uint64_t& row) const;

  // The satisfying assignments of the variables at levels `level` .. n - 1 below `node`
  // (whose level is `level` or deeper).
  BigCount CountFrom(DiagramNode node, std::size_t level) const {
    return counts_[node] << (nodes_[node].level - level);
  }

  std::size_t variable_count_ = 0;
  std::vector<Node> nodes_;
  std::vector<BigCount> counts_;  // assignments of the levels node.level .. n - 1
  std::vector<std::uint8_t> level_variable_;
  bool row_order_ = true;
};

// The diagrams of one equation.
struct EquationDiagrams {
  FrozenDiagram diagram;
  DiagramNode left = kFalseNode;
  DiagramNode right = kFalseNode;
  DiagramNode agree = kTrueNode;  // left <-> right
};

// Thrown by BuildEquationDiagrams when the library's node table would pass the budget (or
// it runs out of memory); the solve then falls back or reports the limit.
class DiagramTooLarge : public std::exception {
 public:
  // What ran out: the node budget (or memory), or the time the build was given.
  enum Limit { kNodes, kTime };
  explicit DiagramTooLarge(Limit limit) : limit_(limit) {}
  Limit Which() const { return limit_; }
  const char* what() const noexcept override {
    return limit_ == kNodes ? "decision diagram over budget" : "decision diagram out of time";
  }

 private:
  Limit limit_;
};

struct DiagramBuildOptions {
  // The most nodes the library's table may hold, dead nodes awaiting collection included.
  std::size_t node_budget = 0;
  // Starts from the order in which the programs first use the variables, and lets the
  // library reorder them by sifting when its table fills up. Rows are then selected by
  // counting (FrozenDiagram::Select).
  bool reorder = false;
  // The build gives up (DiagramTooLarge::kTime) once this time has passed on the wall clock;
  // it is checked inside the library's operations as well.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The build gives up (DiagramTooLarge::kTime) once the thread that builds has had this much
  // processor time since the build started (waiting for another build does not count), so
  // that it does the same work however the cores are shared; zero: no limit.
  std::chrono::microseconds processor_time{0};
  // Raised from outside when the build is no longer worth finishing (an engine beside it will
  // be first): the build gives up as when its deadline has passed.
  const std::atomic<bool>* give_up = nullptr;
};

// Builds the diagrams of both programs (compiled for the same names) and of their agreement.
// One build runs at a time in the process; others wait. Checks control.cancel between library
// operations and inside them, at every garbage collection, resize and reordering of the
// library (throws SolveCancelled), and reports progress. Throws DiagramTooLarge over the
// budget or the deadline. The library never ends the process: its errors are caught by our
// handlers.
EquationDiagrams BuildEquationDiagrams(const BitProgram& left, const BitProgram& right,
                                       const DiagramBuildOptions& options,
                                       const SolveControl& control);

// The exact number of rows, of all 2^n, in which the two programs agree, over any number of
// variables: the agreement's diagram is built as BuildEquationDiagrams builds it (the same
// budget, deadline, cancel and failures), then counted in one pass over its nodes with
// integers of any size, each level that an edge skips doubling the count below it. Nothing is
// frozen, and the count of a node is let go once its last parent has read it.
ExactCount CountAgreement(const BitProgram& left, const BitProgram& right,
                          const DiagramBuildOptions& options, const SolveControl& control);

// The agreement of an equation over any number of variables, to list its rows: its exact count
// and its diagram copied into our own nodes.
struct ListedAgreement {
  ExactCount count;
  std::shared_ptr<const AgreementDiagram> diagram;
};

// The agreement's diagram built as CountAgreement builds it (the same budget, deadline,
// cancel and failures), counted, and copied for its rows.
ListedAgreement ListAgreement(const BitProgram& left, const BitProgram& right,
                              const DiagramBuildOptions& options, const SolveControl& control);

}  // namespace boolequ
