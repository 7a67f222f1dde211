// A selection of rows kept as sorted, disjoint, non-adjacent ranges, so selecting every row
// of a table of a billion rows costs one range.
#pragma once

#include <cstdint>
#include <vector>

#include "solve/big_count.h"

namespace boolequ {

struct RowRange {
  std::uint64_t first = 0;  // first row of the range
  std::uint64_t last = 0;   // last row of the range, inclusive
  bool operator==(const RowRange&) const = default;
};

class RowSelection {
 public:
  // Removes every row.
  void Clear() { ranges_.clear(); }
  // Adds the rows first..last (inclusive, in either order).
  void Add(std::uint64_t first, std::uint64_t last);
  // Removes the rows first..last (inclusive, in either order).
  void Remove(std::uint64_t first, std::uint64_t last);
  // Adds the row when it is not selected, removes it when it is.
  void Toggle(std::uint64_t row);
  bool Contains(std::uint64_t row) const;
  bool Empty() const { return ranges_.empty(); }
  // The number of selected rows: up to 2^64, one more than a row number holds.
  BigCount Count() const;
  // The ranges in ascending order; no two overlap or touch.
  const std::vector<RowRange>& Ranges() const { return ranges_; }

 private:
  std::vector<RowRange> ranges_;
};

}  // namespace boolequ
