// The Boolean operators of the solver, one row each, and how this program's own syntax writes
// an expression of them. Everything that reads, compiles or writes an operator takes it from
// kBoolOperators: the token text that the evaluator matches, the truth function that the
// evaluator, the bit program and the decision diagrams compute, the text and binding of our
// syntax, and the window's legend line. Readers switch on BoolOperator without a default, so
// the compiler names every place that a new operator still needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// A variable's normalized name as our syntax writes it, so that it reads back as that name: a
// name that would read as a number ("1", "1.5") gets a leading blank, which the solver trims.
// (Names holding ")", "]", ";" or ":" cannot be written at all; the explanation says so.)
std::string ProgramName(std::string_view name);

// The text that opens a call of the operator of one operand, "not(", and the text that
// closes every call, ")".
std::string CallOpening(BoolOperator op);
inline constexpr std::string_view kCallClosing = ")";

// The parentheses that group an operand.
inline constexpr std::string_view kGroupOpening = "(";
inline constexpr std::string_view kGroupClosing = ")";

// A Boolean expression held as nodes whose operands come before them, as the readers of a
// side and of other notations build it. A variable's `a` is the index of its name; NOT and
// a group have one operand (`a`), the operators two (`a`, `b`).
enum class SyntaxKind : std::uint8_t { kFalse, kTrue, kVariable, kGroup, kNot, kOr, kAnd, kXor };
struct SyntaxNode {
  SyntaxKind kind;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
};

// The node kind of an operator, and the operator of kNot and the kinds after it.
SyntaxKind KindOf(BoolOperator op);
BoolOperator OperatorOf(SyntaxKind kind);

struct WorkControl;

// The expression below `root` in this program's syntax, written without recursion, with the
// fewest parentheses that read back as the same tree (a group keeps its own). Checks the
// control's cancel flag now and then when given. Beyond max_bytes (0: no limit) the writing
// stops and "..." ends it.
std::string WriteProgramSyntax(const std::vector<SyntaxNode>& nodes,
                               const std::vector<std::string>& names, std::uint32_t root,
                               const WorkControl* control = nullptr, std::size_t max_bytes = 0);

}  // namespace boolequ
