// A better cover of a function beyond the truth tables' reach, found on its products with the
// decision diagram as the judge of containment: the loop of reducing each product to the part
// that only it holds, growing it again in the direction that swallows the most other products
// and dropping the products that the others make redundant.
#pragma once

#include <cstddef>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/formula_diagram.h"
#include "solve/work_control.h"

namespace boolequ {

// Covers of at most this many products are improved (the work grows with their square).
inline constexpr std::size_t kMaxImprovedCubes = 100000;

// `cover` holds every row of `lower` and no row outside `upper` (lower implies upper, both
// functions of `diagram`). Returns such a cover of no more products, and no more literals
// when the products are as many, than `cover`: the best one found when the control's deadline
// passes or the diagram reaches its node limit. Throws SolveCancelled when it is cancelled.
// Lets the diagram collect what its kept functions, `lower` and `upper` do not need.
std::vector<Cube> ImproveCubes(FormulaDiagram& diagram, FormulaDiagram::Ref lower,
                               FormulaDiagram::Ref upper, const std::vector<Cube>& cover,
                               const WorkControl& control);

}  // namespace boolequ
