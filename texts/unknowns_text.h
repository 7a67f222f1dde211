// The solution for chosen unknowns as text: the lines of `boolequ-cli solve-for` and of the
// window's Solve-for window, and their JSON object. Formulas are written whole, in this
// program's syntax, so they type back in.
#pragma once

#include <functional>
#include <string_view>

#include "overview/unknowns.h"

namespace boolequ {

// The caption of each kind of line, before ": ".
inline constexpr std::string_view kSolvableWhenCaption = "solvable when";
inline constexpr std::string_view kBoundsCaption = "bounds";
inline constexpr std::string_view kSolutionCaption = "solution";
inline constexpr std::string_view kCheckCaption = "check";

// The check's word: "identity" when the substitution holds, else "not an identity" (a fault).
std::string_view CheckText(const UnknownsSolution& solution);

// The lines, each ending in "\n": "solvable when: C" ("1" always, "0" never); for each unknown
// in elimination order "bounds: L <= X <= U", or "bounds: X = F" where they agree; for each
// unknown "solution: X = G"; "check: identity". A system that is never solvable has the
// first line and the check only. Returns false when the sink stopped it.
bool WriteUnknownsLines(const UnknownsSolution& solution,
                        const std::function<bool(std::string_view)>& sink);

// The same as one JSON object on one line ending in "\n": solvable_when; bounds, a list of
// {unknown, lower, upper, determined}; solution, a list of {unknown, parameter, formula};
// parameters, the names of the free parameters; check.
bool WriteUnknownsJson(const UnknownsSolution& solution,
                       const std::function<bool(std::string_view)>& sink);

}  // namespace boolequ
