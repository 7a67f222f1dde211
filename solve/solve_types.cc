#include "solve/solve_types.h"

#include "solve/thread_clock.h"

namespace boolequ {

std::size_t SolveControl::Threads() const {
  return threads != 0 ? threads : UsableCores();
}

std::size_t SolveResult::AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                                      std::size_t count) const {
  std::size_t written = 0;
  for (std::uint64_t k = first_k; written < count && k < AgreeingCount(); ++k) {
    rows[written++] = AgreeingRow(k);
  }
  return written;
}

std::optional<std::uint64_t> SolveResult::FirstDifferingRow() const {
  const BigCount agreeing = AgreeingCount();
  if (agreeing == RowCount()) return std::nullopt;
  // The first k whose agreeing row is past k; the agreeing count when the agreeing rows are
  // the first ones. Fewer rows agree than there are, so the count fits 64 bits.
  std::uint64_t low = 0;
  auto high = static_cast<std::uint64_t>(agreeing);
  while (low < high) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (AgreeingRow(middle) != middle) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace boolequ
