// Karnaugh maps of 2 to 6 variables: where each row of the truth table stands, the labels,
// and the rectangles of a product's loop where it wraps around the edges.
#include "overview/karnaugh_layout.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

namespace boolequ {
namespace {

std::vector<std::string> Names(std::size_t n) {
  std::vector<std::string> names;
  for (std::size_t v = 0; v < n; ++v) names.push_back(std::string(1, static_cast<char>('A' + v)));
  return names;
}

// The rows shown in one map, row by row: "0 1 3 2/4 5 7 6".
std::string Grid(const KarnaughLayout& layout, std::size_t map) {
  std::string text;
  for (std::size_t r = 0; r < layout.rows; ++r) {
    if (r > 0) text += '/';
    for (std::size_t c = 0; c < layout.columns; ++c) {
      if (c > 0) text += ' ';
      text += std::to_string(layout.CellRow(map, r, c));
    }
  }
  return text;
}

TEST(KarnaughLayout, CellsOfTwoToSixVariables) {
  struct Case {
    std::size_t n;
    std::size_t map;
    const char* grid;
    const char* map_label;
    const char* row_caption;
    const char* column_caption;
  };
  const Case cases[] = {
      {2, 0, "0 1/2 3", "", "A", "B"},
      {3, 0, "0 1 3 2/4 5 7 6", "", "A", "B C"},
      {4, 0, "0 1 3 2/4 5 7 6/12 13 15 14/8 9 11 10", "", "A B", "C D"},
      {5, 1, "16 17 19 18/20 21 23 22/28 29 31 30/24 25 27 26", "A=1", "B C", "D E"},
      {6, 2, "32 33 35 34/36 37 39 38/44 45 47 46/40 41 43 42", "A=1 B=0", "C D", "E F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const KarnaughLayout layout = MakeKarnaughLayout(Names(c.n));
    EXPECT_EQ(Grid(layout, c.map), c.grid);
    EXPECT_EQ(layout.map_labels.empty() ? "" : layout.map_labels[c.map], c.map_label);
    EXPECT_EQ(layout.row_caption, c.row_caption);
    EXPECT_EQ(layout.column_caption, c.column_caption);
  }
  EXPECT_EQ(MakeKarnaughLayout(Names(4)).row_labels,
            (std::vector<std::string>{"00", "01", "11", "10"}));
  EXPECT_EQ(MakeKarnaughLayout(Names(3)).row_labels, (std::vector<std::string>{"0", "1"}));
  EXPECT_THROW(MakeKarnaughLayout(Names(7)), std::invalid_argument);
}

TEST(KarnaughLayout, EveryRowOnceAndNeighboursDifferInOneVariable) {
  for (std::size_t n = kMinKarnaughVariables; n <= kMaxKarnaughVariables; ++n) {
    SCOPED_TRACE(n);
    const KarnaughLayout layout = MakeKarnaughLayout(Names(n));
    std::set<std::uint64_t> seen;
    for (std::size_t m = 0; m < layout.map_count; ++m) {
      for (std::size_t r = 0; r < layout.rows; ++r) {
        for (std::size_t c = 0; c < layout.columns; ++c) {
          const std::uint64_t row = layout.CellRow(m, r, c);
          seen.insert(row);
          // Right and down neighbours, across the edges too (maps of two cells in a
          // direction have the same neighbour both ways).
          const std::uint64_t right = layout.CellRow(m, r, (c + 1) % layout.columns);
          const std::uint64_t down = layout.CellRow(m, (r + 1) % layout.rows, c);
          EXPECT_EQ(std::popcount(row ^ right), 1);
          EXPECT_EQ(std::popcount(row ^ down), 1);
        }
      }
    }
    EXPECT_EQ(seen.size(), std::size_t{1} << n);
    EXPECT_EQ(*seen.rbegin(), (std::uint64_t{1} << n) - 1);
  }
}

// A product written as one character per variable: '0' negated, '1' plain, '-' absent.
Cube CubeOf(const std::string& pattern) {
  Cube cube;
  for (const char c : pattern) {
    cube.care = (cube.care << 1) | (c != '-');
    cube.value = (cube.value << 1) | (c == '1');
  }
  return cube;
}

// A cell shows its value, or "-" where the condition leaves its row free.
TEST(KarnaughLayout, CellStatesShowFreeRowsAsDashes) {
  const KarnaughLayout layout = MakeKarnaughLayout(Names(3));
  // Rows A B C: true on rows 1, 3, 5; free on rows 3 and 4.
  const std::vector<KarnaughCell> cells = KarnaughCells(
      layout, [](std::uint64_t row) { return row == 1 || row == 3 || row == 5; },
      [](std::uint64_t row) { return row == 3 || row == 4; });
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0 && i % layout.columns == 0) text += '/';
    text += CellText(cells[i]);
  }
  // Row A=0: rows 0 1 3 2; row A=1: rows 4 5 7 6.
  EXPECT_EQ(text, "01-0/-100");
}

TEST(LoopRects, WrapAroundTheEdges) {
  using R = KarnaughRect;
  struct Case {
    const char* product;
    std::vector<KarnaughRect> rects;
  };
  const Case cases[] = {
      // not(D): the first and the last column, joined across the sides.
      {"---0",
       {R{0, 0, 0, 4, 1, false, false, true, false}, R{0, 0, 3, 4, 1, false, false, false, true}}},
      // not(B)*not(D): the four corners.
      {"-0-0",
       {R{0, 0, 0, 1, 1, true, false, true, false}, R{0, 0, 3, 1, 1, true, false, false, true},
        R{0, 3, 0, 1, 1, false, true, true, false}, R{0, 3, 3, 1, 1, false, true, false, true}}},
      // B*D: the middle block, no wrap.
      {"-1-1", {R{0, 1, 1, 2, 2, false, false, false, false}}},
      // A: the last two rows.
      {"1---", {R{0, 2, 0, 2, 4, false, false, false, false}}},
      // A single cell.
      {"1001", {R{0, 3, 1, 1, 1, false, false, false, false}}},
      // Everything.
      {"----", {R{0, 0, 0, 4, 4, false, false, false, false}}},
  };
  const KarnaughLayout layout = MakeKarnaughLayout(Names(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    EXPECT_EQ(LoopRects(layout, CubeOf(c.product)), c.rects);
  }
  // Six variables: not(B)*not(F) in the maps of B=0 only, wrapping at the sides.
  const KarnaughLayout six = MakeKarnaughLayout(Names(6));
  EXPECT_EQ(LoopRects(six, CubeOf("-0---0")),
            (std::vector<KarnaughRect>{R{0, 0, 0, 4, 1, false, false, true, false},
                                       R{0, 0, 3, 4, 1, false, false, false, true},
                                       R{2, 0, 0, 4, 1, false, false, true, false},
                                       R{2, 0, 3, 4, 1, false, false, false, true}}));
}

TEST(LoopRects, CoverExactlyTheCellsOfEveryProduct) {
  for (std::size_t n = kMinKarnaughVariables; n <= kMaxKarnaughVariables; ++n) {
    SCOPED_TRACE(n);
    const KarnaughLayout layout = MakeKarnaughLayout(Names(n));
    std::size_t codes = 1;
    for (std::size_t v = 0; v < n; ++v) codes *= 3;
    for (std::size_t code = 0; code < codes; ++code) {
      std::string pattern;
      for (std::size_t v = 0, rest = code; v < n; ++v, rest /= 3) pattern += "01-"[rest % 3];
      const Cube cube = CubeOf(pattern);
      std::multiset<std::uint64_t> drawn;
      for (const KarnaughRect& rect : LoopRects(layout, cube)) {
        for (std::size_t r = rect.top; r < rect.top + rect.height; ++r) {
          for (std::size_t c = rect.left; c < rect.left + rect.width; ++c) {
            drawn.insert(layout.CellRow(rect.map, r, c));
          }
        }
      }
      std::multiset<std::uint64_t> expected;
      for (std::uint64_t row = 0; row < (std::uint64_t{1} << n); ++row) {
        if (((row ^ cube.value) & cube.care) == 0) expected.insert(row);
      }
      EXPECT_EQ(drawn, expected) << pattern;
    }
  }
}

}  // namespace
}  // namespace boolequ
