/*
 * Checks a set of row numbers that is kept as sorted, separate ranges with both ends included. The
 * tests change a selection step by step and compare its ranges as one line of text, which shows
 * merging, splitting and order together. Counts need a type wider than 64 bits, since all rows of
 * 64 variables number 2^64.
 */
#include "texts/row_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace boolequ {
namespace {

std::string RangesText(const RowSelection& selection) {
  std::string text;
  for (const RowRange& range : selection.Ranges()) {
    if (!text.empty()) text += ' ';
    text += std::to_string(range.first) + "-" + std::to_string(range.last);
  }
  return text;
}

TEST(RowSelectionTest, AddMergesOverlappingAndTouchingRanges) {
  struct Case {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> adds;
    std::string ranges;
    BigCount count;
  };
  // The ends may come in either order, as {5, 3} shows. Ranges that touch become one, but 1-2 and
  // 4-5 stay apart because row 3 is missing.
  const Case cases[] = {
      {{{5, 3}}, "3-5", 3},
      {{{1, 2}, {4, 5}}, "1-2 4-5", 4},
      {{{1, 2}, {3, 4}}, "1-4", 4},
      {{{10, 12}, {1, 2}, {5, 6}}, "1-2 5-6 10-12", 7},
      {{{1, 2}, {5, 6}, {10, 12}, {2, 10}}, "1-12", 12},
      {{{0, (1ull << 30) - 1}, {7, 9}}, "0-1073741823", 1ull << 30},
      // Every row of 64 variables: the count wrapped around to 0, and a range ending at the
      // last row number did not take in the rows added to it.
      {{{0, ~0ull}, {7, 9}}, "0-18446744073709551615", BigCount{1} << 64},
      {{{0, 1}, {3, ~0ull}}, "0-1 3-18446744073709551615", (BigCount{1} << 64) - 1},
  };
  for (const Case& c : cases) {
    RowSelection selection;
    for (auto [first, last] : c.adds) selection.Add(first, last);
    EXPECT_EQ(RangesText(selection), c.ranges);
    EXPECT_EQ(BigCountText(selection.Count()), BigCountText(c.count));
  }
}

TEST(RowSelectionTest, RemoveAndToggleSplitRanges) {
  RowSelection selection;
  selection.Add(0, 9);
  selection.Remove(3, 4);
  EXPECT_EQ(RangesText(selection), "0-2 5-9");
  // Taking out row 7 splits 5-9; the second toggle puts it back and closes the gap.
  selection.Toggle(7);
  EXPECT_EQ(RangesText(selection), "0-2 5-6 8-9");
  selection.Toggle(7);
  EXPECT_EQ(RangesText(selection), "0-2 5-9");
  EXPECT_TRUE(selection.Contains(0));
  EXPECT_FALSE(selection.Contains(3));
  EXPECT_TRUE(selection.Contains(9));
  EXPECT_FALSE(selection.Contains(10));
  selection.Remove(0, 100);
  EXPECT_TRUE(selection.Empty());
}

}  // namespace
}  // namespace boolequ
