/*
 * Matches tokens against the fixed operator and constant texts and against variable names, and
 * evaluates a token list for one assignment. Tokens are compared in place, stripped and
 * upper-cased byte by byte. For an evaluation, ReadTokenList walks the list and asks TruthReader
 * first for a token's rule and then for its value.
 */
#include "solve/evaluate_token_list.h"

#include <algorithm>
#include <cstddef>

namespace boolequ {
namespace {

// The cast matters where char is signed: bytes of 128 and above would be negative and be stripped
// as blanks. The result is a view into the caller's text.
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

// Only the first text is upper-cased, so a lower-case letter in `normalized` never matches.
bool EqualsUpperCased(std::string_view stripped, std::string_view normalized) {
  if (stripped.size() != normalized.size()) return false;
  for (std::size_t i = 0; i < stripped.size(); ++i) {
    if (UpperAscii(stripped[i]) != normalized[i]) return false;
  }
  return true;
}

// The constants' texts; the operators' come from kBoolOperators.
struct FixedText {
  std::string_view normalized;
  TokenRule rule;
};
constexpr FixedText kConstantTexts[] = {{"1 @N", TokenRule::kOne}, {"0 @N", TokenRule::kZero}};

// Bit k is set when a fixed text has k bytes (all are shorter than 32).
constexpr std::uint32_t kFixedTextLengths = [] {
  // The texts have 4 or 6 bytes, so bits 4 and 6 are set and the mask is 80.
  std::uint32_t lengths = 0;
  for (const BoolOperatorRow& row : kBoolOperators) lengths |= std::uint32_t{1} << row.token.size();
  for (const FixedText& fixed : kConstantTexts)
    lengths |= std::uint32_t{1} << fixed.normalized.size();
  return lengths;
}();

// The rule of a token already stripped of its blanks.
TokenRule FixedRuleOfStripped(std::string_view stripped) {
  // The size is tested first because shifting a 32-bit value by 32 or more is undefined. A 3-byte
  // name such as "ABC" leaves here without any comparison.
  if (stripped.size() >= 32 || ((kFixedTextLengths >> stripped.size()) & 1) == 0) {
    return TokenRule::kVariable;
  }
  for (const BoolOperatorRow& row : kBoolOperators) {
    if (EqualsUpperCased(stripped, row.token)) return static_cast<TokenRule>(row.op);
  }
  for (const FixedText& fixed : kConstantTexts) {
    if (EqualsUpperCased(stripped, fixed.normalized)) return fixed.rule;
  }
  return TokenRule::kVariable;
}

// The evaluator's reader: truth values, variables found by a scan of the names.
class TruthReader {
 public:
  TruthReader(const TokenList& tokens, const std::vector<std::string>& names,
              const std::vector<bool>& assignment)
      : tokens_(tokens), names_(names), assignment_(assignment) {}

  // Leaves the variable's value in value_, which Variable returns whatever its index, so
  // Variable(i) must follow Rule(i) before another call of Rule. The scan does not need sorted
  // names.
  TokenRule Rule(std::size_t i) {
    const std::string_view token = StripControlBytes(tokens_[i]);
    const TokenRule rule = FixedRuleOfStripped(token);
    if (rule != TokenRule::kVariable) return rule;
    for (std::size_t k = 0; k < names_.size(); ++k) {
      if (EqualsUpperCased(token, names_[k])) {
        value_ = k < assignment_.size() && assignment_[k];
        return rule;
      }
    }
    // An unknown name pushes nothing, so an operator before it takes its operands from the tokens
    // further on.
    return TokenRule::kPassedOver;
  }
  bool Variable(std::size_t /*i*/) const { return value_; }
  static bool Constant(bool b) { return b; }
  static bool Combine(BoolOperator op, bool first, bool second) { return Apply(op, first, second); }
  static bool Negate(bool v) { return Apply(BoolOperator::kNot, v); }
  static void PassedOver(std::size_t /*i*/) {}
  static void Missing(std::size_t /*i*/, int /*found*/) {}

 private:
  const TokenList& tokens_;
  const std::vector<std::string>& names_;
  const std::vector<bool>& assignment_;
  bool value_ = false;
};

}  // namespace

std::string NormalizeToken(std::string_view token) {
  std::string out(StripControlBytes(token));
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool IsVariableName(std::string_view normalized) {
  return normalized.find(kNumberMark) == std::string_view::npos &&
         normalized.find(kFunctionMark) == std::string_view::npos;
}

std::optional<std::uint32_t> VariableIndex(std::string_view token,
                                           const std::vector<std::string>& names) {
  const std::string name = NormalizeToken(token);
  // The binary search needs normalized names in byte order; it gives the first name not less than
  // the token's, which may be a different one.
  const auto found = std::lower_bound(names.begin(), names.end(), name);
  if (found == names.end() || *found != name) return std::nullopt;
  return static_cast<std::uint32_t>(found - names.begin());
}

bool NormalizesTo(std::string_view token, std::string_view normalized) {
  return EqualsUpperCased(StripControlBytes(token), normalized);
}

TokenRule FixedTokenRule(std::string_view token) {
  return FixedRuleOfStripped(StripControlBytes(token));
}

int OperandCount(TokenRule rule) {
  switch (rule) {
    case TokenRule::kOr:
    case TokenRule::kAnd:
    case TokenRule::kXor:
    case TokenRule::kNot:
      return RowOf(OperatorOf(rule)).operands;
    case TokenRule::kOne:
    case TokenRule::kZero:
    case TokenRule::kVariable:
    case TokenRule::kPassedOver:
      return 0;
  }
  return 0;
}

bool EvaluateTokenList(const TokenList& tokens, const std::vector<std::string>& names,
                       const std::vector<bool>& assignment) {
  TruthReader reader(tokens, names, assignment);
  // The stack is never empty, so front() is valid. For "* @F", "A", "1 @N" with A true, true and A
  // are pushed and AND leaves true. For "A", "B" without an operator, B is pushed first and is the
  // value.
  return ReadTokenList<bool>(tokens.size(), reader).front();
}

}  // namespace boolequ
