#include "frm_bool_equ/evaluate_token_list.h"

#include <cstddef>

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

bool EvaluateTokenList(const TokenList& tokens, const std::vector<std::string>& names,
                       const std::vector<bool>& assignment) {
  std::vector<bool> stack;
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const std::string_view token = StripControlBytes(tokens[i]);
    const bool is_or = EqualsUpperCased(token, "+ @F");
    const bool is_and = !is_or && EqualsUpperCased(token, "* @F");
    const bool is_xor = !is_or && !is_and && EqualsUpperCased(token, "/ @F");
    if (is_or || is_and || is_xor) {
      // The top value is the first operand, the one below it the second; a missing one is
      // false. With one value the result stays in slot 0; with none, false is pushed.
      const bool x = stack.empty() ? false : stack.back();
      if (!stack.empty()) stack.pop_back();
      const bool y = stack.empty() ? false : stack.back();
      if (!stack.empty()) stack.pop_back();
      stack.push_back(is_or ? (x || y) : is_and ? (x && y) : (x != y));
    } else if (EqualsUpperCased(token, "NOT @F")) {
      if (stack.empty()) {
        stack.push_back(true);
      } else {
        stack.back() = !stack.back();
      }
    } else if (EqualsUpperCased(token, "1 @N")) {
      stack.push_back(true);
    } else if (EqualsUpperCased(token, "0 @N")) {
      stack.push_back(false);
    } else {
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (EqualsUpperCased(token, names[k])) {
          stack.push_back(k < assignment.size() && assignment[k]);
          break;
        }
      }
    }
  }
  return !stack.empty() && stack.front();
}

}  // namespace boolequ
