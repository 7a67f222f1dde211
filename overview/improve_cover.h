// A better cover of a truth table without a proof: the loop of expanding each product to a
// prime, dropping redundant products (keeping a greedy cover of the rows that no essential
// product holds) and reducing each product to the rows that only it covers, with a last
// attempt of growing every product's own part again when the rounds stop gaining; started
// from a given cover, for tables beyond the exact minimum's reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "overview/cover_graph.h"
#include "solve/work_control.h"

namespace boolequ {

// `on` and `dont_care` are truth tables of the form MinimumCover takes (bit r of word r / 64
// for row r; an empty `dont_care` frees no row); `cover` covers every row of `on` and no row
// outside `on` and `dont_care`. Returns such a cover of no more products, and no more literals
// when the products are as many, than `cover`; `cover` itself when n > kMaxImprovedVariables
// or the control's deadline passes before a better one is found (what it found by then is
// kept). Starts also from the greedy cover of the primes when they are found within half a
// second. Throws SolveCancelled when it is cancelled.
std::vector<Cube> ImproveCover(std::size_t n, const std::vector<std::uint64_t>& on,
                               const std::vector<std::uint64_t>& dont_care,
                               const std::vector<Cube>& cover, const WorkControl& control);

// The cover the overview shows: the exact minimum when the search proves it before the
// control's deadline, else the best cover the search found (or `known`) improved by the
// expand, drop and reduce rounds until a second after that deadline (two at 15 variables,
// four at 16).
struct ChosenCover {
  std::vector<Cube> cubes;
  bool minimal = false;
};
ChosenCover ChooseCover(std::size_t n, const std::vector<std::uint64_t>& on,
                        const std::vector<std::uint64_t>& dont_care, const std::vector<Cube>& known,
                        const WorkControl& control);

}  // namespace boolequ
