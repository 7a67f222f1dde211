#include "solve/program_syntax.h"

#include "m_tree/tree_store.h"

namespace boolequ {

static_assert(
    [] {
      for (std::size_t i = 0; i < kBoolOperators.size(); ++i) {
        if (static_cast<std::size_t>(kBoolOperators[i].op) != i) return false;
      }
      return true;
    }(),
    "kBoolOperators holds one row per operator, in the order of BoolOperator");

std::string ProgramName(std::string_view name) {
  std::string text;
  if (IsNumberText(name)) text += ' ';  // " 1" is a name, "1" a number
  text += name;
  return text;
}

std::string CallOpening(BoolOperator op) {
  std::string text(RowOf(op).syntax);
  text += '(';
  return text;
}

}  // namespace boolequ
