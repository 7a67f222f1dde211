// A solve result computed on demand, for tables too large to solve in a test: the left side
// is the XOR of all variables, the right side is always 0.
#pragma once

#include <bit>
#include <string>
#include <vector>

#include "frm_bool_equ/truth_table_solver.h"

namespace boolequ {

class ParityResult : public SolveResult {
 public:
  explicit ParityResult(std::size_t variables) {
    for (std::size_t i = 0; i < variables; ++i) {
      names_.emplace_back("X").append(std::to_string(i + 10));
    }
  }
  const std::vector<std::string>& Names() const override { return names_; }
  bool Value(Side side, std::uint64_t row) const override {
    return side == Side::kLeft && (std::popcount(row) & 1);
  }
  // Rows of even parity agree: half of them (the one row when there are no variables).
  BigCount AgreeingCount() const override { return (RowCount() + 1) / 2; }
  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    // The k-th even-parity row: k shifted left, with the parity bit of k appended.
    return (k << 1) | (std::popcount(k) & 1);
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace boolequ
