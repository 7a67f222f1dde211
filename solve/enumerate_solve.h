// The enumeration of every row: both sides' bit programs run over all 2^n assignments, in
// blocks of 64-bit words on every hardware thread, into two bitsets and a rank index of the
// agreeing rows. Up to kMaxEnumeratedVariables variables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "solve/bit_program.h"
#include "solve/solve_types.h"

namespace boolequ {

// One enumeration of every row, which more threads may join while it runs.
class Enumeration {
 public:
  // The programs are compiled for `names` and must outlive the enumeration. A count alone
  // (count_only) keeps no table beyond 2^20 rows: each thread counts the agreement of its own
  // blocks, so memory stays bounded by the threads' blocks; its result answers counts and
  // values, and each further row only by looking for it.
  Enumeration(std::vector<std::string> names, const BitProgram& left, const BitProgram& right,
              const SolveControl& control, bool count_only);
  ~Enumeration();
  Enumeration(const Enumeration&) = delete;
  Enumeration& operator=(const Enumeration&) = delete;

  // Evaluates every row on the calling thread and helpers (SolveControl::threads), waits for
  // the threads that joined, and returns the result. Throws SolveCancelled when cancelled.
  std::shared_ptr<const SolveResult> Run();
  // Takes blocks of the running Run on the calling thread until none is left; returns at once
  // when there is nothing to take. Its failures reach Run.
  void Join();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Evaluates both programs (compiled for `names`) for every row. Throws SolveCancelled when
// cancelled.
std::shared_ptr<const SolveResult> SolveByEnumeration(std::vector<std::string> names,
                                                      const BitProgram& left_program,
                                                      const BitProgram& right_program,
                                                      const SolveControl& control,
                                                      bool count_only = false);

}  // namespace boolequ
