// The verdict of equations over any number of variables, by a satisfiability search: the
// sides' bit programs become clauses (one variable for each value an instruction writes), and
// the search is asked for a row where the equations fail and a row where they hold. Each row
// it finds is checked by evaluating the sides on it before it is given.
#pragma once

#include <optional>
#include <vector>

#include "solve/work_control.h"

namespace boolequ {

struct BitProgram;

enum class SatAgreement {
  kEveryAssignment,  // the equations hold for every assignment
  kNever,            // they hold for none
  kSome,             // they hold for some and fail for others
};

struct SatVerdict {
  SatAgreement agreement = SatAgreement::kEveryAssignment;
  // A row where every equation holds, and one where some equation fails, when there is one:
  // one value per variable, in the order of the names.
  std::optional<std::vector<bool>> agreeing_row;
  std::optional<std::vector<bool>> differing_row;
};

// Decides the equations whose sides come in pairs (left, right), each compiled for the same
// names. The cancel flag stops the search (SolveCancelled) within a few milliseconds; once the
// deadline has passed it gives up with EngineError (kTooComplex). A row that fails its check
// is an internal fault (std::logic_error).
SatVerdict DecideBySat(const std::vector<BitProgram>& sides, const WorkControl& work = {});

}  // namespace boolequ
