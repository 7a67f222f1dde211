// The solve by decision diagrams: a SolveResult read from the frozen diagrams of both sides
// and of their agreement, for up to 64 variables, without enumerating the rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "solve/bit_program.h"
#include "solve/decision_diagram.h"
#include "solve/solve_types.h"

namespace boolequ {

// Solves with diagrams of the two programs (compiled for `names`). Throws DiagramTooLarge
// over options.node_budget or its deadline, and SolveCancelled when cancelled. In any
// variable order the result gives every row and value in row order, and its Diagrams().
std::shared_ptr<const SolveResult> SolveByDiagram(std::vector<std::string> names,
                                                  const BitProgram& left, const BitProgram& right,
                                                  const DiagramBuildOptions& options,
                                                  const SolveControl& control);

}  // namespace boolequ
