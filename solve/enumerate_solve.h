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

// Evaluates both programs (compiled for `names`) for every row. Throws SolveCancelled when
// cancelled.
std::shared_ptr<const SolveResult> SolveByEnumeration(std::vector<std::string> names,
                                                      const BitProgram& left_program,
                                                      const BitProgram& right_program,
                                                      const SolveControl& control);

}  // namespace boolequ
