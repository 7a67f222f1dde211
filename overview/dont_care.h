// A don't-care condition: an expression over the variables of an equation under which its
// sides may agree or differ freely, so that the overview's formulas may cover those rows or
// not, whichever makes them shorter. The condition is compiled like a side and read by the
// evaluator's rules, as a decision diagram, so it costs the same for any number of variables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"
#include "overview/formula_diagram.h"

namespace boolequ {

// The condition as the compiled list of a text or, for tables read with free rows, as the
// rows themselves (up to kMaxEnumeratedVariables variables); neither: no condition.
struct DontCare {
  std::string text;  // as the user wrote it
  TokenList tokens;
  std::function<bool(std::uint64_t row)> rows;
};

// Compiles the condition with the one compile pipeline and the decimal separator that the
// equation's sides were compiled with (its failures propagate as a side's do). A text of
// blanks only is no condition: the result has no tokens and no text. A variable that none of
// `names` (the equation's) is fails with DontCareUnusedVariableError: the condition cannot
// shape an overview.
DontCare CompileDontCare(std::string_view text, const std::vector<std::string>& names,
                         TreeStore& store, char decimal_separator);

// Whether the condition is none: no rows are free.
inline bool IsNoCondition(const DontCare& dont_care) {
  return dont_care.tokens.empty() && !dont_care.rows;
}

// The condition as a function of the diagram, whose variables are `names` (each token that
// names none of them is passed over, as the evaluator does).
FormulaDiagram::Ref DontCareDiagram(const DontCare& dont_care,
                                    const std::vector<std::string>& names, FormulaDiagram& diagram);

}  // namespace boolequ
