// The random functions of the cover benchmarks, as truth tables: rows true with a given
// chance, and sums of a few random products of 2 to 6 literals. The generator is splitmix64,
// so that bench/espresso_compare.py makes the same functions for other minimisers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "overview/cover_graph.h"

namespace boolequ::bench {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t operator()() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

inline std::vector<std::uint64_t> EmptyTable(std::size_t n) {
  return std::vector<std::uint64_t>(n < 6 ? 1 : std::size_t{1} << (n - 6), 0);
}

// Each row of n variables true when the next number mod 100 is below `percent`, rows in order.
inline std::vector<std::uint64_t> RandomTable(std::size_t n, std::uint64_t percent,
                                              std::uint64_t seed) {
  std::vector<std::uint64_t> table = EmptyTable(n);
  SplitMix64 random(seed);
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    if (random() % 100 < percent) table[row / 64] |= std::uint64_t{1} << (row % 64);
  }
  return table;
}

// `products` products, each of 2 + (next mod 5) literals over distinct variables (variable
// next mod n, drawn again when taken), each literal's sign the next number's lowest bit.
inline std::vector<Cube> RandomProducts(std::size_t n, std::size_t products, std::uint64_t seed) {
  SplitMix64 random(seed);
  std::vector<Cube> cubes;
  for (std::size_t p = 0; p < products; ++p) {
    Cube cube;
    const std::uint64_t literals = 2 + random() % 5;
    for (std::uint64_t l = 0; l < literals; ++l) {
      std::uint64_t bit = 0;
      do {
        bit = std::uint64_t{1} << (n - 1 - random() % n);
      } while (cube.care & bit);
      cube.care |= bit;
      if (random() & 1) cube.value |= bit;
    }
    cubes.push_back(cube);
  }
  return cubes;
}

inline std::vector<std::uint64_t> TableOf(std::size_t n, const std::vector<Cube>& cubes) {
  std::vector<std::uint64_t> table = EmptyTable(n);
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    for (const Cube& cube : cubes) {
      if (((row ^ cube.value) & cube.care) == 0) {
        table[row / 64] |= std::uint64_t{1} << (row % 64);
        break;
      }
    }
  }
  return table;
}

}  // namespace boolequ::bench
