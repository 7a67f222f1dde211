// The Boolean operators of the solver, one row each. Everything that reads, compiles or writes
// an operator takes it from kBoolOperators: the token text that the evaluator matches, the
// truth function that the evaluator, the bit program and the decision diagrams compute, the
// text and binding of our syntax (notation/program_syntax.h), and the window's legend line.
// Readers switch on BoolOperator without a default, so the compiler names every place that a
// new operator still needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace boolequ {

enum class BoolOperator : std::uint8_t { kOr, kAnd, kXor, kNot };

struct BoolOperatorRow {
  BoolOperator op;
  // The normalized token: the operator or call text with its function tag.
  std::string_view token;
  // 2 for an operator between two operands, 1 for a call on one.
  int operands;
  // The value for the operands (first, second) is bit 2 * first + second; an operator of one
  // operand reads the first only (its second is false).
  std::uint8_t truth;
  // In our syntax: the operator between its operands, or the call's name before "(...)".
  std::string_view syntax;
  // How tightly our syntax binds it: OR 1, AND and XOR 2 (the parser splits "+" before "*"
  // and "/"), a call 3.
  int binding;
  // The operator's line of the window's legend.
  std::string_view legend;
};

inline constexpr std::array<BoolOperatorRow, 4> kBoolOperators{{
    {BoolOperator::kOr, "+ @F", 2, 0b1110, "+", 1, "+  or"},
    {BoolOperator::kAnd, "* @F", 2, 0b1000, "*", 2, "* and"},
    {BoolOperator::kXor, "/ @F", 2, 0b0110, "/", 2, "/ xor"},
    {BoolOperator::kNot, "NOT @F", 1, 0b0011, "not", 3, "  not"},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kBoolOperators.size(); ++i) {
        if (static_cast<std::size_t>(kBoolOperators[i].op) != i) return false;
      }
      return true;
    }(),
    "kBoolOperators holds one row per operator, in the order of BoolOperator");

constexpr const BoolOperatorRow& RowOf(BoolOperator op) {
  return kBoolOperators[static_cast<std::size_t>(op)];
}

// The operator's value for its operands; `first` is the operand written first.
constexpr bool Apply(BoolOperator op, bool first, bool second = false) {
  return (RowOf(op).truth >> (2 * int{first} + int{second})) & 1;
}

// The constants in our syntax.
inline constexpr std::string_view kFalseText = "0";
inline constexpr std::string_view kTrueText = "1";

}  // namespace boolequ
