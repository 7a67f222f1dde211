// Checks of covers for the overview's tests: random sides to cover, and irredundancy.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "overview/cover_graph.h"

namespace boolequ {

// A random well-formed side over the given names with `leaves` leaves.
inline std::string RandomSide(std::mt19937& random, const std::vector<std::string>& names,
                              int leaves) {
  if (leaves == 1) {
    const std::string& name = names[random() % names.size()];
    return random() % 4 == 0 ? "not(" + name + ")" : name;
  }
  const int left = 1 + static_cast<int>(random() % static_cast<unsigned>(leaves - 1));
  static const char kOps[] = {'+', '*', '/'};
  std::string text = "(";
  text.append(RandomSide(random, names, left))
      .append(1, kOps[random() % 3])
      .append(RandomSide(random, names, leaves - left))
      .append(")");
  return random() % 5 == 0 ? "not" + text : text;
}

// The two sides of a random equation over the names a, b, ... (n of them), each with the same
// random number of leaves.
struct RandomTexts {
  std::string left;
  std::string right;
};
inline RandomTexts RandomEquationTexts(std::mt19937& random, std::size_t n) {
  std::vector<std::string> pool;
  for (std::size_t v = 0; v < n; ++v) pool.push_back(std::string(1, static_cast<char>('a' + v)));
  const int leaves = 2 + static_cast<int>(random() % (3 * n));
  std::string left = RandomSide(random, pool, leaves);
  std::string right = RandomSide(random, pool, leaves);
  return {std::move(left), std::move(right)};
}

// No product can be dropped and no literal removed from a product.
inline void ExpectIrredundant(std::size_t n, const std::vector<Cube>& cubes,
                              const std::vector<bool>& function) {
  const std::uint64_t rows = std::uint64_t{1} << n;
  auto inside = [](const Cube& cube, std::uint64_t row) {
    return ((row ^ cube.value) & cube.care) == 0;
  };
  for (std::size_t i = 0; i < cubes.size(); ++i) {
    bool needed = false;
    for (std::uint64_t row = 0; row < rows && !needed; ++row) {
      if (!inside(cubes[i], row)) continue;
      bool elsewhere = false;
      for (std::size_t j = 0; j < cubes.size() && !elsewhere; ++j) {
        elsewhere = j != i && inside(cubes[j], row);
      }
      needed = !elsewhere;
    }
    EXPECT_TRUE(needed) << "product " << i << " is redundant";
    for (std::uint64_t bits = cubes[i].care; bits != 0; bits &= bits - 1) {
      const Cube wider{cubes[i].care & ~(bits & (~bits + 1)),
                       cubes[i].value & ~(bits & (~bits + 1))};
      bool implicant = true;
      for (std::uint64_t row = 0; row < rows && implicant; ++row) {
        implicant = !inside(wider, row) || function[row];
      }
      EXPECT_FALSE(implicant) << "a literal of product " << i << " is redundant";
    }
  }
}

}  // namespace boolequ
