// A solve result computed on demand, for tables too large to solve in a test: the left side
// is the XOR of all variables, the right side is always 0. It takes up to 64 variables: then
// 2^64 rows, of which 2^63 agree.
#pragma once

#include <bit>
#include <stdexcept>
#include <string>
#include <vector>

#include "solve/solve_types.h"

namespace boolequ {

class ParityResult : public SolveResult {
 public:
  explicit ParityResult(std::size_t variables) {
    if (variables > 64) throw std::invalid_argument("at most 64 variables");
    for (std::size_t i = 0; i < variables; ++i) {
      names_.emplace_back("X").append(std::to_string(i + 10));
    }
  }
  const std::vector<std::string>& Names() const override { return names_; }
  bool Value(Side side, std::uint64_t row) const override {
    return side == Side::kLeft && (std::popcount(row) & 1);
  }
  // Rows of even parity agree: half of them (the one row when there are no variables).
  // The k-th is k's bits followed by their parity bit, so the last one is all ones.
  BigCount AgreeingCount() const override { return (RowCount() + 1) / 2; }
  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    // The k-th even-parity row: k shifted left, with the parity bit of k appended.
    return (k << 1) | (std::popcount(k) & 1);
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace boolequ
