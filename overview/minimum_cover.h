// The exact minimum sum of products of a function given by its truth table: the fewest
// products, then the fewest literals. The prime implicants come from merging adjacent
// implicants level by level; the cover is chosen by branch and bound over the primes (rows
// with one prime left are forced, dominated primes and rows are dropped, a set of rows that
// no prime covers twice and weights given to the rows bound the products and literals still
// needed).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "overview/cover_graph.h"

namespace boolequ {

// Truth tables up to this many variables are minimised exactly (when time allows).
inline constexpr std::size_t kMaxMinimisedVariables = 16;

struct MinimumCoverLimits {
  // Give up (no result) when this time has passed; none: never.
  std::optional<std::chrono::steady_clock::time_point> deadline;
  const std::atomic<bool>* cancel = nullptr;  // throws SolveCancelled when raised
};

// `table` holds bit r (of word r / 64) for row r of 2^n rows; variable v is bit n - 1 - v of
// the row number; n <= kMaxMinimisedVariables. `known` is a cover of the function (any will
// do; the better it is, the faster the search): it is returned itself when no cover is
// better. Returns nothing when the limits stop the search or the primes are too many to hold.
std::optional<std::vector<Cube>> MinimumCover(std::size_t n,
                                              const std::vector<std::uint64_t>& table,
                                              const std::vector<Cube>& known,
                                              const MinimumCoverLimits& limits);

// The cost order of covers: fewer products, then fewer literals.
struct CoverCost {
  std::size_t products = 0;
  std::size_t literals = 0;
  friend auto operator<=>(const CoverCost&, const CoverCost&) = default;
};
CoverCost CostOf(const std::vector<Cube>& cubes);

}  // namespace boolequ
