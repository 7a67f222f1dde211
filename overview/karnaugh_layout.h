// The layout of a Karnaugh map of 2 to 6 variables as data: which row of the truth table each
// cell shows, the Gray-code labels, and the rectangles that a product covers (split where it
// wraps around an edge). The first variables choose the map (5 variables: 2 maps, 6: 4 maps,
// each 4 x 4), the next ones the row, the last ones the column:
//   2: rows A, columns B          3: rows A, columns BC        4: rows AB, columns CD
//   5: maps A, rows BC, columns DE                              6: maps AB, rows CD, columns EF
// Rows and columns of two variables run in Gray order 00, 01, 11, 10, so neighbours (the
// first and the last too) differ in one variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/overview_limits.h"

namespace boolequ {

struct KarnaughLayout {
  std::size_t variable_count = 0;
  std::vector<std::size_t> map_variables;     // 0, 1 or 2 variables
  std::vector<std::size_t> row_variables;     // 1 or 2
  std::vector<std::size_t> column_variables;  // 1 or 2
  std::size_t map_count = 1;
  std::size_t rows = 0;     // of each map
  std::size_t columns = 0;  // of each map

  // "A=0", "A=1 B=0": the values of the map variables; empty with one map.
  std::vector<std::string> map_labels;
  // The names of the row (column) variables joined by blanks ("A B"), and the value digits
  // of each row (column) in order ("00", "01", "11", "10").
  std::string row_caption;
  std::string column_caption;
  std::vector<std::string> row_labels;
  std::vector<std::string> column_labels;

  // Maps stand in a grid: map m at grid row MapGridRow(m) (the first map variable's value
  // with two of them, else 0) and grid column MapGridColumn(m) (the last map variable's).
  std::size_t MapGridRow(std::size_t map) const { return map_variables.size() == 2 ? map / 2 : 0; }
  std::size_t MapGridColumn(std::size_t map) const { return map % 2; }

  // The truth-table row shown in a cell.
  std::uint64_t CellRow(std::size_t map, std::size_t row, std::size_t column) const;
};

// What a cell shows: the formula's value, or "-" where the don't-care condition leaves the
// row free.
enum class KarnaughCell { kZero, kOne, kDontCare };
KarnaughCell CellState(bool value, bool dont_care);
// "0", "1" or "-".
std::string_view CellText(KarnaughCell cell);

// The layout for the names of a solve; 2 to 6 names.
KarnaughLayout MakeKarnaughLayout(const std::vector<std::string>& names);

// One rectangle of a loop. An open side continues across the map's edge to the opposite one
// (the loop wraps there).
struct KarnaughRect {
  std::size_t map = 0;
  std::size_t top = 0;
  std::size_t left = 0;
  std::size_t height = 0;
  std::size_t width = 0;
  bool open_top = false;
  bool open_bottom = false;
  bool open_left = false;
  bool open_right = false;
  friend bool operator==(const KarnaughRect&, const KarnaughRect&) = default;
};

// The states of all cells, map by map, each map row by row: cell (m, r, c) at
// (m * rows + r) * columns + c, from the value and the condition of its truth-table row.
std::vector<KarnaughCell> KarnaughCells(const KarnaughLayout& layout,
                                        const std::function<bool(std::uint64_t row)>& value,
                                        const std::function<bool(std::uint64_t row)>& dont_care);

// The rectangles of the cells whose rows satisfy the product, by map, then top, then left.
std::vector<KarnaughRect> LoopRects(const KarnaughLayout& layout, const Cube& product);

}  // namespace boolequ
