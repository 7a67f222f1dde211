// Counts of any size: beyond 64 variables the rows of a solve (2^n) and its agreeing rows pass
// what BigCount holds, so they are kept as their decimal digits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "solve/big_count.h"

namespace boolequ {

// A count of any size, exact: a non-negative integer held as its decimal digits.
class ExactCount {
 public:
  ExactCount() = default;
  explicit ExactCount(BigCount count) : digits_(BigCountText(count)) {}
  // 2^exponent: the rows of a solve of that many variables.
  static ExactCount TwoToThe(std::size_t exponent);
  // `digits`: decimal digits without leading zeros ("0" for zero).
  static ExactCount OfDigits(std::string digits);

  // The decimal digits, as machine-readable outputs write them ("515377520732011331...").
  const std::string& Digits() const { return digits_; }
  bool IsZero() const { return digits_ == "0"; }

  friend bool operator==(const ExactCount&, const ExactCount&) = default;

 private:
  std::string digits_ = "0";
};

// The count of a solve beyond the 64 variables that rows are listed up to: the variables and
// the exact numbers of agreeing assignments and of all assignments, without rows.
struct EquationCount {
  std::vector<std::string> names;
  ExactCount agreeing;
  ExactCount rows;
};

}  // namespace boolequ
