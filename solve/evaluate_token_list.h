// The Boolean token evaluator: one side's tagged token list read as a prefix expression,
// scanned from its last token to its first with a stack of Boolean values. It is the plain
// definition that the bit-parallel solve is checked against. Its rules are written once, in
// ReadTokenList, for values of any kind: the evaluator runs them on truth values, the reading
// of a side (explain_side.h) on expressions. Nothing here throws but std::bad_alloc.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "solve/bool_operators.h"

namespace boolequ {

// The token without its leading and trailing bytes of code 32 or less, a to z upper-cased.
std::string NormalizeToken(std::string_view token);

// Whether a normalized token names a variable: it carries neither the number tag nor the
// function tag.
bool IsVariableName(std::string_view normalized);

// The index in `names` (sorted by bytes, as CollectVariableNames gives them) of the variable
// that the token names, or nothing when it names none of them.
std::optional<std::uint32_t> VariableIndex(std::string_view token,
                                           const std::vector<std::string>& names);

// True when NormalizeToken(token) == normalized, without building the normalized text.
bool NormalizesTo(std::string_view token, std::string_view normalized);

// What the solver does with a token.
enum class TokenRule : std::uint8_t {
  // The operator's token (kBoolOperators): its operands, taken from the top of the stack, are
  // replaced by its value. The values are those of BoolOperator.
  kOr,
  kAnd,
  kXor,
  kNot,
  kOne,         // "1 @N": true is pushed
  kZero,        // "0 @N": false is pushed
  kVariable,    // a variable's name: its value is pushed
  kPassedOver,  // anything else: nothing happens
};

// Whether the rule is an operator's, and which.
constexpr bool IsOperatorRule(TokenRule rule) {
  return rule < TokenRule::kOne;
}
constexpr BoolOperator OperatorOf(TokenRule rule) {
  return static_cast<BoolOperator>(rule);
}
static_assert(static_cast<std::size_t>(TokenRule::kOne) == kBoolOperators.size(),
              "every operator has its token rule, numbered as BoolOperator");

// The rule of a token (normalized or not) among the six fixed texts; kVariable for any other
// text, which the caller looks up among the variables' names (kPassedOver when it is none).
TokenRule FixedTokenRule(std::string_view token);

// The values that a rule takes from the stack: its operator's operands, else 0.
int OperandCount(TokenRule rule);

// Reads the list with the evaluator's rules and returns the stack it leaves, bottom first:
// element 0 is the value of the list, the others are left over. A value that an operator
// lacks reads as false (NOT of nothing is therefore true), and a list that pushes nothing
// has the value false. The reader supplies, for its own type Value:
//   TokenRule Rule(std::size_t i)            the rule of token i
//   Value Variable(std::size_t i)            the value of token i when its rule is kVariable
//   Value Constant(bool b)
//   Value Combine(BoolOperator op, Value first, Value second)  an operator of two operands;
//                                            first is the operand pushed last
//   Value Negate(Value v)                    NOT
//   void PassedOver(std::size_t i)
//   void Missing(std::size_t i, int found)   token i found fewer values than it takes
template <class Value, class Reader>
void ReadOperator(BoolOperator op, std::size_t i, std::vector<Value>& stack, Reader& reader) {
  switch (op) {
    case BoolOperator::kOr:
    case BoolOperator::kAnd:
    case BoolOperator::kXor: {
      if (stack.size() >= 2) {
        Value first = std::move(stack.back());
        stack.pop_back();
        stack.back() = reader.Combine(op, std::move(first), std::move(stack.back()));
        return;
      }
      reader.Missing(i, static_cast<int>(stack.size()));
      Value first = reader.Constant(false);
      if (!stack.empty()) {
        first = std::move(stack.back());
        stack.pop_back();
      }
      stack.push_back(reader.Combine(op, std::move(first), reader.Constant(false)));
      return;
    }
    case BoolOperator::kNot:
      if (stack.empty()) {
        reader.Missing(i, 0);
        stack.push_back(reader.Negate(reader.Constant(false)));
      } else {
        stack.back() = reader.Negate(std::move(stack.back()));
      }
      return;
  }
}

template <class Value, class Reader>
std::vector<Value> ReadTokenList(std::size_t token_count, Reader& reader) {
  std::vector<Value> stack;
  for (std::size_t i = token_count; i-- > 0;) {
    const TokenRule rule = reader.Rule(i);
    switch (rule) {
      case TokenRule::kOr:
      case TokenRule::kAnd:
      case TokenRule::kXor:
      case TokenRule::kNot:
        ReadOperator<Value>(OperatorOf(rule), i, stack, reader);
        break;
      case TokenRule::kOne:
        stack.push_back(reader.Constant(true));
        break;
      case TokenRule::kZero:
        stack.push_back(reader.Constant(false));
        break;
      case TokenRule::kVariable:
        stack.push_back(reader.Variable(i));
        break;
      case TokenRule::kPassedOver:
        reader.PassedOver(i);
        break;
    }
  }
  if (stack.empty()) stack.push_back(reader.Constant(false));
  return stack;
}

// The value of the token list for one assignment (assignment[k] belongs to names[k]; a
// missing entry reads as false), by the rules of ReadTokenList. A token is variable k when
// it normalizes to names[k], the first such k. The stack has no size limit.
bool EvaluateTokenList(const TokenList& tokens, const std::vector<std::string>& names,
                       const std::vector<bool>& assignment);

}  // namespace boolequ
