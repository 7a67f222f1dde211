// The rows of a formula typed back in, over the variables of the equation it came from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "m_tree/tree_store.h"
#include "solve/truth_table_solver.h"

namespace boolequ {

// The rows in which the sides of a solved equation agree, in row order.
inline std::vector<bool> AgreeingRows(const SolveResult& result) {
  std::vector<bool> agree;
  for (std::uint64_t row = 0; row < result.RowCount(); ++row) {
    agree.push_back(result.Value(Side::kLeft, row) == result.Value(Side::kRight, row));
  }
  return agree;
}

// The position among `names` of each of the names a formula uses; a name that is none of
// `names` fails the test.
inline std::vector<std::size_t> PositionsAmong(const std::vector<std::string>& used,
                                               const std::vector<std::string>& names) {
  std::vector<std::size_t> position;
  for (const std::string& name : used) {
    position.push_back(
        static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin()));
    EXPECT_LT(position.back(), names.size()) << name << " is no variable of the equation";
  }
  return position;
}

// The rows (over `names`) in which the formula, solved against "1", is true; a name of the
// formula that is none of `names` fails the test.
inline std::vector<bool> FormulaRows(const std::string& formula,
                                     const std::vector<std::string>& names) {
  TreeStore store;
  const auto result = SolveEquation(formula, "1", store);
  const std::vector<std::size_t> position = PositionsAmong(result->Names(), names);
  const std::size_t n = names.size();
  std::vector<bool> rows;
  for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
    std::uint64_t sub_row = 0;
    for (const std::size_t p : position) sub_row = (sub_row << 1) | ((row >> (n - 1 - p)) & 1);
    rows.push_back(result->Value(Side::kLeft, sub_row));
  }
  return rows;
}

}  // namespace boolequ
