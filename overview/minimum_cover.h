// The exact minimum sum of products of a function given by its truth table: the fewest
// products, then the fewest literals. The prime implicants come from cofactoring the table
// variable by variable; rows that the same primes cover count as one; the cover is chosen by
// branch and bound over the primes (rows with one prime left are forced, dominated primes and
// rows are dropped, a set of rows that no prime covers twice, weights given to the rows and
// Lagrangian bounds bound the products and literals still needed, and drop or take the
// primes that a better cover cannot miss or hold).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "overview/cover_graph.h"
#include "solve/work_control.h"

namespace boolequ {

// What the search did: the primes or rows that each reduction removed or took, summed over
// all nodes, and the nodes of the branch and bound. Counts are added to what the struct holds.
struct MinimumCoverStats {
  std::size_t primes = 0;  // prime implicants of the function
  // Primes dropped that cover no open row.
  std::size_t empty_columns = 0;
  // Primes dropped whose open rows a prime of no more literals covers.
  std::size_t column_dominance = 0;
  // Open rows closed that every live prime of another open row covers.
  std::size_t row_dominance = 0;
  // Primes taken as the only one left for an open row.
  std::size_t essential = 0;
  // Primes dropped because a cover with them weighs no less than the best cover.
  std::size_t slack = 0;
  // Primes dropped when the bound leaves one prime per independent row: those that miss an
  // open row which only the primes of their row cover.
  std::size_t one_prime_each = 0;
  // Open rows with two primes of as many literals, one of which covers one other open row,
  // folded into the rows of the other prime (Gimpel's reduction).
  std::size_t folds = 0;

  std::size_t nodes = 0;                  // of the branch and bound
  std::size_t branches = 0;               // nodes that branch on a row
  std::size_t dead_ends = 0;              // nodes with an open row that no prime is left for
  std::size_t cost_cuts = 0;              // nodes whose choice costs no less than the best
  std::size_t independent_rows_cuts = 0;  // nodes cut by the independent rows' bound
  std::size_t dual_bound_cuts = 0;        // nodes cut by the weights of the open rows
  std::size_t lagrangian_cuts = 0;        // nodes cut by a Lagrangian bound
  // Primes dropped (taken) because a cover with (without) them needs more products than the
  // best cover by the Lagrangian bound.
  std::size_t lagrangian_drops = 0;
  std::size_t lagrangian_takes = 0;
  // The same by the literals of a cover of as many products as the best cover.
  std::size_t lagrangian_literal_drops = 0;
  std::size_t lagrangian_literal_takes = 0;
  // Covers found cheaper than the best so far: the choice of a node that covers every row, or
  // a node's choice completed in the order of the Lagrangian reduced costs.
  std::size_t covers = 0;
};

// `table` holds bit r (of word r / 64) for row r of 2^n rows; variable v is bit n - 1 - v of
// the row number; n <= kMaxMinimisedVariables. `known` is a cover of the function (any will
// do; the better it is, the faster the search): it is returned itself when no cover is
// better. Returns nothing when the control's deadline passes (the search gives up) or the
// primes are too many to hold; throws SolveCancelled when it is cancelled.
// Counts what the search did into `stats` when given, also when it stops.
std::optional<std::vector<Cube>> MinimumCover(std::size_t n,
                                              const std::vector<std::uint64_t>& table,
                                              const std::vector<Cube>& known,
                                              const WorkControl& control,
                                              MinimumCoverStats* stats = nullptr);

// The same with don't-care rows: the cover must hold every row of `table` and no row outside
// `table` and `dont_care` (a table of the same form; its rows may be covered or not). The
// primes are those of both together; only the rows of `table` need a prime. `known` is such
// a cover. An empty `dont_care` leaves no row free. When the search gives up and `found` is
// given, it receives the best cover the search found cheaper than `known` (left as it is when
// none).
std::optional<std::vector<Cube>> MinimumCover(std::size_t n,
                                              const std::vector<std::uint64_t>& table,
                                              const std::vector<std::uint64_t>& dont_care,
                                              const std::vector<Cube>& known,
                                              const WorkControl& control,
                                              MinimumCoverStats* stats = nullptr,
                                              std::vector<Cube>* found = nullptr);

// A cover of prime implicants without a proof: the primes that the first node of the search
// takes, then greedily the prime that covers the most open rows, then redundant ones dropped.
// Takes `table` and `dont_care` as MinimumCover does; nothing when the deadline passes first
// or the primes are too many; throws SolveCancelled when it is cancelled.
std::optional<std::vector<Cube>> GreedyCover(std::size_t n, const std::vector<std::uint64_t>& table,
                                             const std::vector<std::uint64_t>& dont_care,
                                             const WorkControl& control);

// The cost order of covers: fewer products, then fewer literals.
struct CoverCost {
  std::size_t products = 0;
  std::size_t literals = 0;
  friend auto operator<=>(const CoverCost&, const CoverCost&) = default;
};
CoverCost CostOf(const std::vector<Cube>& cubes);

}  // namespace boolequ
