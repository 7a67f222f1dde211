// A brute-force oracle of the exact minimum cover, for the overview's tests.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/minimum_cover.h"

namespace boolequ {

// The fewest products, then literals, of a cover of the rows of `function` (bit r for row r)
// that stays inside them and the rows of `dont_care`, by trying every set of primes; nothing
// when there are more than `max_primes` primes.
inline std::optional<CoverCost> BruteForceMinimum(std::size_t n, std::uint32_t function,
                                                  std::uint32_t dont_care = 0,
                                                  std::size_t max_primes = 18) {
  const std::uint32_t allowed = function | dont_care;
  const std::uint32_t rows = 1u << n;
  std::vector<std::pair<std::uint32_t, std::size_t>> primes;  // rows covered, literals
  std::vector<std::uint32_t> implicants;
  std::vector<Cube> cubes;
  std::uint32_t codes = 1;
  for (std::size_t v = 0; v < n; ++v) codes *= 3;
  for (std::uint32_t code = 0; code < codes; ++code) {
    Cube cube;
    std::uint32_t rest = code;
    for (std::size_t v = 0; v < n; ++v, rest /= 3) {
      if (rest % 3 == 2) continue;
      cube.care |= 1u << v;
      cube.value |= (rest % 3) << v;
    }
    std::uint32_t covered = 0;
    for (std::uint32_t row = 0; row < rows; ++row) {
      if (((row ^ cube.value) & cube.care) == 0) covered |= 1u << row;
    }
    if ((covered & ~allowed) == 0 && covered != 0) {
      cubes.push_back(cube);
      implicants.push_back(covered);
    }
  }
  for (std::size_t i = 0; i < cubes.size(); ++i) {
    bool prime = true;
    for (std::size_t j = 0; j < cubes.size() && prime; ++j) {
      prime = !(j != i && (implicants[i] & ~implicants[j]) == 0 && implicants[j] != implicants[i]);
    }
    if (prime) primes.push_back({implicants[i], std::popcount(cubes[i].care)});
  }
  if (function == 0) return CoverCost{0, 0};
  CoverCost best{100, 1000};
  const std::size_t count = primes.size();
  if (count > max_primes) return std::nullopt;
  for (std::uint64_t set = 1; set < (std::uint64_t{1} << count); ++set) {
    std::uint32_t covered = 0;
    CoverCost cost;
    for (std::size_t i = 0; i < count; ++i) {
      if (!((set >> i) & 1)) continue;
      covered |= primes[i].first;
      ++cost.products;
      cost.literals += primes[i].second;
    }
    if ((covered & function) == function && cost < best) best = cost;
  }
  return best;
}

}  // namespace boolequ
