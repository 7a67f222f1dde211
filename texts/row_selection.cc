/*
 * Keeps a set of rows as merged inclusive ranges. Contains finds a row by binary search, which
 * works only while ranges_ stays sorted and disjoint. Add and Remove keep it so, and Toggle
 * chooses between them by asking Contains.
 */
#include "texts/row_selection.h"

#include <algorithm>
#include <utility>

namespace boolequ {

void RowSelection::Add(std::uint64_t first, std::uint64_t last) {
  if (first > last) std::swap(first, last);
  // The ranges that overlap or touch [first, last] merge with it.
  auto begin = std::lower_bound(ranges_.begin(), ranges_.end(), first,
                                [](const RowRange& range, std::uint64_t row) {
                                  // ends before row - 1 (range.last + 1 overflows at 2^64 - 1)
                                  return row > 0 && range.last < row - 1;
                                });
  auto end = begin;
  // With 2-4 and 8-9 held, adding 5-7 first grows to 2-7, then takes in 8-9 since 8 <= 7 + 1,
  // leaving 2-9. UINT64_MAX is tested first because last + 1 would wrap to 0.
  while (end != ranges_.end() && (last == UINT64_MAX || end->first <= last + 1)) {
    first = std::min(first, end->first);
    last = std::max(last, end->last);
    ++end;
  }
  begin = ranges_.erase(begin, end);
  ranges_.insert(begin, RowRange{first, last});
}

void RowSelection::Remove(std::uint64_t first, std::uint64_t last) {
  if (first > last) std::swap(first, last);
  std::vector<RowRange> kept;
  kept.reserve(ranges_.size() + 1);
  for (const RowRange& range : ranges_) {
    if (range.last < first || range.first > last) {
      kept.push_back(range);
      continue;
    }
    // Taking 4-6 from 1-9 leaves 1-3 and 7-9; the two conditions also keep first - 1 and last + 1
    // from wrapping.
    if (range.first < first) kept.push_back({range.first, first - 1});
    if (range.last > last) kept.push_back({last + 1, range.last});
  }
  ranges_ = std::move(kept);
}

void RowSelection::Toggle(std::uint64_t row) {
  if (Contains(row)) {
    Remove(row, row);
  } else {
    Add(row, row);
  }
}

bool RowSelection::Contains(std::uint64_t row) const {
  auto it = std::lower_bound(
      ranges_.begin(), ranges_.end(), row,
      [](const RowRange& range, std::uint64_t value) { return range.last < value; });
  return it != ranges_.end() && it->first <= row;
}

BigCount RowSelection::Count() const {
  BigCount count = 0;
  // Widened before the + 1, which would wrap to 0 for the full 64-bit range.
  for (const RowRange& range : ranges_) count += BigCount{range.last - range.first} + 1;
  return count;
}

}  // namespace boolequ
