/*
 * Turns a don't-care condition into a token list, and that list into a diagram node that is true
 * on the free rows. Compiling checks the condition's variables against the equation's names; the
 * diagram step then walks the tokens with a reader whose callbacks build nodes. A condition held
 * as rows bypasses the tokens. Both steps need the same name list, because a name's index in it is
 * its variable number in the diagram.
 */
#include "overview/dont_care.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "m_tree/engine_error.h"
#include "m_tree_compile/compile_expression.h"
#include "notation/program_syntax.h"
#include "solve/evaluate_token_list.h"
#include "solve/read_side.h"
#include "solve/truth_table_solver.h"

namespace boolequ {

namespace {

// ReadTokenList's reader that builds the list's function in a diagram.
class DiagramReader {
 public:
  DiagramReader(const TokenList& tokens, const std::vector<std::string>& names,
                FormulaDiagram& diagram)
      : tokens_(tokens), names_(names), diagram_(diagram) {}

  // Leaves the index in `variable_` for Variable, which ignores its own argument, so Variable has
  // to run before Rule looks at another variable token.
  TokenRule Rule(std::size_t i) {
    const TokenRule rule = FixedTokenRule(tokens_[i]);
    if (rule != TokenRule::kVariable) return rule;
    variable_ = VariableIndex(tokens_[i], names_);
    return variable_ ? TokenRule::kVariable : TokenRule::kPassedOver;
  }
  FormulaDiagram::Ref Variable(std::size_t) { return diagram_.Variable(*variable_); }
  FormulaDiagram::Ref Constant(bool value) {
    return value ? FormulaDiagram::kTrue : FormulaDiagram::kFalse;
  }
  // The operands need no rooting: And, Or and Not may add nodes, but only Isop and CollectBeside
  // start a collection.
  FormulaDiagram::Ref Combine(BoolOperator op, FormulaDiagram::Ref first,
                              FormulaDiagram::Ref second) {
    switch (op) {
      case BoolOperator::kOr:
        return diagram_.Or(first, second);
      case BoolOperator::kAnd:
        return diagram_.And(first, second);
      case BoolOperator::kXor: {
        // Xor as first * not(second) + not(first) * second; with first true this leaves
        // not(second) + false.
        const FormulaDiagram::Ref one_not_other = diagram_.And(first, diagram_.Not(second));
        return diagram_.Or(one_not_other, diagram_.And(diagram_.Not(first), second));
      }
      case BoolOperator::kNot:
        return diagram_.Not(first);
    }
    return FormulaDiagram::kFalse;
  }
  FormulaDiagram::Ref Negate(FormulaDiagram::Ref value) { return diagram_.Not(value); }
  void PassedOver(std::size_t) {}
  void Missing(std::size_t, int) {}

 private:
  const TokenList& tokens_;
  const std::vector<std::string>& names_;
  FormulaDiagram& diagram_;
  std::optional<std::uint32_t> variable_;  // of the token that Rule read last
};

// Empty text counts as blank. The cast keeps bytes from 128 up from turning negative, and so
// blank, where char is signed.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

}  // namespace

DontCare CompileDontCare(std::string_view text, const std::vector<std::string>& names,
                         TreeStore& store, char decimal_separator) {
  if (IsBlank(text)) return {};
  DontCare dont_care{
      std::string(text), CompileSide(text, store, {.decimal_separator = decimal_separator}), {}};
  // The names come sorted by bytes, as the equation's do.
  for (const std::string& name : CollectVariableNames(dont_care.tokens, {})) {
    if (!std::binary_search(names.begin(), names.end(), name)) {
      throw DontCareUnusedVariableError(ProgramName(name));
    }
  }
  // A condition that compiles to nothing is still a condition: false everywhere.
  if (dont_care.tokens.empty()) dont_care.tokens.push_back("0 @N");
  // At least one token is present here, which is how IsNoCondition tells this result from that of
  // a blank text.
  return dont_care;
}

FormulaDiagram::Ref DontCareDiagram(const DontCare& dont_care,
                                    const std::vector<std::string>& names,
                                    FormulaDiagram& diagram) {
  if (IsNoCondition(dont_care)) return FormulaDiagram::kFalse;
  // Rows win over tokens when both are set.
  if (dont_care.rows) return diagram.FromRows(dont_care.rows);
  DiagramReader reader(dont_care.tokens, names, diagram);
  return ReadTokenList<FormulaDiagram::Ref>(dont_care.tokens.size(), reader).front();
}

}  // namespace boolequ
