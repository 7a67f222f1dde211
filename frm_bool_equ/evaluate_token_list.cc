#include "frm_bool_equ/evaluate_token_list.h"

#include <cstddef>
#include <optional>

namespace boolequ {
namespace {

std::string_view StripControlBytes(std::string_view token) {
  std::size_t begin = 0;
  std::size_t end = token.size();
  while (begin < end && static_cast<unsigned char>(token[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(token[end - 1]) <= 32) --end;
  return token.substr(begin, end - begin);
}

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsUpperCased(std::string_view stripped, std::string_view normalized) {
  if (stripped.size() != normalized.size()) return false;
  for (std::size_t i = 0; i < stripped.size(); ++i) {
    if (UpperAscii(stripped[i]) != normalized[i]) return false;
  }
  return true;
}

}  // namespace

std::string NormalizeToken(std::string_view token) {
  std::string out(StripControlBytes(token));
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool NormalizesTo(std::string_view token, std::string_view normalized) {
  return EqualsUpperCased(StripControlBytes(token), normalized);
}

namespace {

// The operator that the stripped token names, or none.
std::optional<BoolOperator> OperatorOf(std::string_view stripped) {
  if (EqualsUpperCased(stripped, "+ @F")) return BoolOperator::kOr;
  if (EqualsUpperCased(stripped, "* @F")) return BoolOperator::kAnd;
  if (EqualsUpperCased(stripped, "/ @F")) return BoolOperator::kXor;
  return std::nullopt;
}

// Replaces the top two values by the operator's value. The top value is the first operand, the
// one below it the second; a missing one is false. With one value the result stays in slot 0;
// with none, false is pushed.
void ApplyOperator(std::vector<bool>& stack, BoolOperator op) {
  const bool x = stack.empty() ? false : stack.back();
  if (!stack.empty()) stack.pop_back();
  const bool y = stack.empty() ? false : stack.back();
  if (!stack.empty()) stack.pop_back();
  switch (op) {
    case BoolOperator::kOr:
      stack.push_back(x || y);
      break;
    case BoolOperator::kAnd:
      stack.push_back(x && y);
      break;
    case BoolOperator::kXor:
      stack.push_back(x != y);
      break;
  }
}

// Negates the top value; on an empty stack, pushes true (NOT false).
void ApplyNot(std::vector<bool>& stack) {
  if (stack.empty()) {
    stack.push_back(true);
  } else {
    stack.back() = !stack.back();
  }
}

// Pushes the value of a constant or of the first name that the stripped token matches; any
// other token is passed over.
void PushOperandValue(std::string_view stripped, const std::vector<std::string>& names,
                      const std::vector<bool>& assignment, std::vector<bool>& stack) {
  if (EqualsUpperCased(stripped, "1 @N")) {
    stack.push_back(true);
  } else if (EqualsUpperCased(stripped, "0 @N")) {
    stack.push_back(false);
  } else {
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (EqualsUpperCased(stripped, names[k])) {
        stack.push_back(k < assignment.size() && assignment[k]);
        return;
      }
    }
  }
}

}  // namespace

bool EvaluateTokenList(const TokenList& tokens, const std::vector<std::string>& names,
                       const std::vector<bool>& assignment) {
  std::vector<bool> stack;
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const std::string_view token = StripControlBytes(tokens[i]);
    if (const auto op = OperatorOf(token)) {
      ApplyOperator(stack, *op);
    } else if (EqualsUpperCased(token, "NOT @F")) {
      ApplyNot(stack);
    } else {
      PushOperandValue(token, names, assignment, stack);
    }
  }
  return !stack.empty() && stack.front();
}

}  // namespace boolequ
