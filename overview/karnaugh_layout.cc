/*
 * Turns a list of variable names into the geometry of a Karnaugh map, then places truth-table rows
 * and products on it. MakeKarnaughLayout shares the variables out among maps, rows and columns,
 * and the other functions read the resulting layout without changing it. Cells and loops both go
 * through GrayValue and RowBits, so a loop's rectangles fall on the cells whose rows the product
 * covers; a change to the order or bit numbering in one place must hold for both. The layout keeps
 * no cell values: KarnaughCells asks its callers' functions for them row by row.
 */
#include "overview/karnaugh_layout.h"

#include <stdexcept>

namespace boolequ {
namespace {

// The values of k variables (1 or 2) at position i of the Gray order, first variable first.
std::uint64_t GrayValue(std::size_t i) {
  // Positions 0, 1, 2, 3 give 0, 1, 3, 2: for i = 2, binary 10 ^ 01 = 11.
  return i ^ (i >> 1);
}

std::string Digits(std::uint64_t value, std::size_t width) {
  std::string text;
  for (std::size_t b = width; b-- > 0;) text += static_cast<char>('0' + ((value >> b) & 1));
  return text;
}

// The bits of the row number that the given variables' values (first variable the most
// significant of `value`) set.
std::uint64_t RowBits(const std::vector<std::size_t>& variables, std::uint64_t value,
                      std::size_t n) {
  // Variable 0 is the highest of the n bits. With n = 5, variables {1, 2} and value 2 (binary 10),
  // only variable 1 is set, giving bit 3, so the result is 8.
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if ((value >> (variables.size() - 1 - i)) & 1)
      bits |= std::uint64_t{1} << (n - 1 - variables[i]);
  }
  return bits;
}

// Whether the product allows the values of the given variables.
bool Allows(const Cube& product, const std::vector<std::size_t>& variables, std::uint64_t value,
            std::size_t n) {
  // RowBits leaves the bits of all other variables 0, so without the mask a product that needs a 1
  // in one of them would be refused here. An empty list gives mask 0 and is allowed, which is how
  // a single map passes.
  std::uint64_t mask = 0;
  for (const std::size_t v : variables) mask |= std::uint64_t{1} << (n - 1 - v);
  const std::uint64_t bits = RowBits(variables, value, n);
  return ((bits ^ product.value) & product.care & mask) == 0;
}

struct Run {
  std::size_t start;
  std::size_t length;
  bool open_before;
  bool open_after;
};

// The positions (in Gray order) allowed by the product, as at most two runs that do not wrap.
std::vector<Run> Runs(const Cube& product, const std::vector<std::size_t>& variables,
                      std::size_t count, std::size_t n) {
  std::vector<bool> in(count);
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) {
    in[i] = Allows(product, variables, GrayValue(i), n);
    total += in[i];
  }
  // This return and the next also protect the search below, which ends only if some position is
  // inside and the one before it is outside.
  if (total == 0) return {};
  if (total == count) return {{0, count, false, false}};
  // A cyclic run: it starts where the position before is outside.
  std::size_t start = 0;
  while (!(in[start] && !in[(start + count - 1) % count])) ++start;
  if (start + total <= count) return {{start, total, false, false}};
  // The run passes the last position and is cut at the edge. With the second of two variables 0,
  // positions 0 and 3 are in: start = 3 and total = 2 give {0, 1} open before and {3, 1} open
  // after.
  return {{0, start + total - count, true, false}, {start, count - start, false, true}};
}

}  // namespace

// The map index is taken as plain binary, while row and column are Gray positions. The three
// variable lists are disjoint, so their bits can be joined by OR. With 5 variables, map 1, row 2,
// column 3 gives 16 | 12 | 2 = 30.
std::uint64_t KarnaughLayout::CellRow(std::size_t map, std::size_t row, std::size_t column) const {
  const std::size_t n = variable_count;
  return RowBits(map_variables, map, n) | RowBits(row_variables, GrayValue(row), n) |
         RowBits(column_variables, GrayValue(column), n);
}

KarnaughLayout MakeKarnaughLayout(const std::vector<std::string>& names) {
  const std::size_t n = names.size();
  if (n < kMinKarnaughVariables || n > kMaxKarnaughVariables) {
    throw std::invalid_argument("a Karnaugh map needs 2 to 6 variables");
  }
  KarnaughLayout layout;
  layout.variable_count = n;
  const std::size_t map_vars = n > 4 ? n - 4 : 0;
  const std::size_t row_vars = n == 2 || n == 3 ? 1 : 2;
  // One counter runs through all three lists, so each variable lands in exactly one of them, in
  // the order of the names.
  std::size_t v = 0;
  for (std::size_t i = 0; i < map_vars; ++i) layout.map_variables.push_back(v++);
  for (std::size_t i = 0; i < row_vars; ++i) layout.row_variables.push_back(v++);
  while (v < n) layout.column_variables.push_back(v++);
  layout.map_count = std::size_t{1} << map_vars;
  layout.rows = std::size_t{1} << row_vars;
  layout.columns = std::size_t{1} << layout.column_variables.size();

  // A single map still has map_count 1; the test of map_vars keeps it from getting an empty label.
  for (std::size_t m = 0; m < layout.map_count && map_vars > 0; ++m) {
    std::string label;
    for (std::size_t i = 0; i < map_vars; ++i) {
      if (i > 0) label += ' ';
      label += names[layout.map_variables[i]] + "=" +
               static_cast<char>('0' + ((m >> (map_vars - 1 - i)) & 1));
    }
    layout.map_labels.push_back(label);
  }
  auto caption = [&](const std::vector<std::size_t>& variables) {
    std::string text;
    for (const std::size_t variable : variables) {
      if (!text.empty()) text += ' ';
      text += names[variable];
    }
    return text;
  };
  layout.row_caption = caption(layout.row_variables);
  layout.column_caption = caption(layout.column_variables);
  for (std::size_t i = 0; i < layout.rows; ++i) {
    layout.row_labels.push_back(Digits(GrayValue(i), layout.row_variables.size()));
  }
  for (std::size_t i = 0; i < layout.columns; ++i) {
    layout.column_labels.push_back(Digits(GrayValue(i), layout.column_variables.size()));
  }
  return layout;
}

// Pairs each row run with each column run on every map the product allows. The runs don't depend
// on the map, so they are found once. With 4 variables and the product B=0, D=0, both axes wrap,
// and the loop becomes four single-cell rectangles in the corners.
std::vector<KarnaughRect> LoopRects(const KarnaughLayout& layout, const Cube& product) {
  const std::size_t n = layout.variable_count;
  const std::vector<Run> rows = Runs(product, layout.row_variables, layout.rows, n);
  const std::vector<Run> columns = Runs(product, layout.column_variables, layout.columns, n);
  std::vector<KarnaughRect> rects;
  for (std::size_t m = 0; m < layout.map_count; ++m) {
    if (!Allows(product, layout.map_variables, m, n)) continue;
    for (const Run& r : rows) {
      for (const Run& c : columns) {
        rects.push_back({m, r.start, c.start, r.length, c.length, r.open_before, r.open_after,
                         c.open_before, c.open_after});
      }
    }
  }
  return rects;
}

// The don't-care condition wins over the value, so a free row shows "-" even where the formula is
// true.
KarnaughCell CellState(bool value, bool dont_care) {
  if (dont_care) return KarnaughCell::kDontCare;
  return value ? KarnaughCell::kOne : KarnaughCell::kZero;
}

std::string_view CellText(KarnaughCell cell) {
  switch (cell) {
    case KarnaughCell::kZero:
      return "0";
    case KarnaughCell::kOne:
      return "1";
    case KarnaughCell::kDontCare:
      return "-";
  }
  return "";
}

std::vector<KarnaughCell> KarnaughCells(const KarnaughLayout& layout,
                                        const std::function<bool(std::uint64_t row)>& value,
                                        const std::function<bool(std::uint64_t row)>& dont_care) {
  std::vector<KarnaughCell> cells;
  cells.reserve(layout.map_count * layout.rows * layout.columns);
  for (std::size_t m = 0; m < layout.map_count; ++m) {
    for (std::size_t r = 0; r < layout.rows; ++r) {
      for (std::size_t c = 0; c < layout.columns; ++c) {
        const std::uint64_t row = layout.CellRow(m, r, c);
        // Both functions are called for every cell, so `value` must also accept rows that are
        // don't-cares.
        cells.push_back(CellState(value(row), dont_care(row)));
      }
    }
  }
  return cells;
}

}  // namespace boolequ
