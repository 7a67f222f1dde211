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

}  // namespace boolequ
