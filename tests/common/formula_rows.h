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

// The rows (over `names`) in which the formula, solved against "1", is true; a name of the
// formula that is none of `names` fails the test.
inline std::vector<bool> FormulaRows(const std::string& formula,
                                     const std::vector<std::string>& names) {
  TreeStore store;
  const auto result = SolveEquation(formula, "1", store);
  std::vector<std::size_t> position;
  for (const std::string& name : result->Names()) {
    position.push_back(
        static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin()));
    EXPECT_LT(position.back(), names.size()) << name << " is no variable of the equation";
  }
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
