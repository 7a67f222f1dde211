// This program's own syntax: how it writes an expression of the solver's operators
// (solve/bool_operators.h) and the names of its variables, so that the text reads back as the
// same expression.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solve/bool_operators.h"
#include "solve/work_control.h"

namespace boolequ {

// A variable's normalized name as our syntax writes it. Whether it reads back as that one
// name is for ReadsBackAsOneName to say.
std::string ProgramName(std::string_view name);

// Why a variable's name, written in our syntax and read again, would not be that one name.
enum class NameProblem : std::uint8_t {
  kNone,
  kUnwritableByte,  // it holds ")", "]", ";" or ":", which split the text or shift its depth
  kDivisionSign,    // it is a lone backslash, which the simplifier takes for a division
  kTooLong,         // it is longer than a leaf (with the array tag, 3 bytes longer)
  kNumber,          // it reads as a number ("1", "1.5"): blanks around it are not read
  kBlankAtEdge,     // a blank of it stands at its edge or beside a delimiter, where the
                    // solve's reading drops it
};
NameProblem NameProblemOf(std::string_view name);
inline bool ReadsBackAsOneName(std::string_view name) {
  return NameProblemOf(name) == NameProblem::kNone;
}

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

// Builds the nodes of a Boolean expression, folding the constants as the Boolean operators
// do: two constants become one, and with Binary an operator with one constant operand becomes
// a constant, the other operand or its negation (AND with 0 gives 0, OR with 0 the other
// operand, XOR with 1 its negation). Nodes 0 and 1 are the constants; every other node's
// operands come before it.
class SyntaxBuilder {
 public:
  static constexpr std::uint32_t kFalseNode = 0;
  static constexpr std::uint32_t kTrueNode = 1;

  explicit SyntaxBuilder(std::vector<std::string> names = {});

  static std::uint32_t Constant(bool value) { return value ? kTrueNode : kFalseNode; }
  static bool IsConstant(std::uint32_t node) { return node == kFalseNode || node == kTrueNode; }
  // A name of its own, and a variable node for a name by its index.
  std::uint32_t AddName(std::string name);
  std::uint32_t Variable(std::uint32_t name) { return Add({SyntaxKind::kVariable, name}); }
  std::uint32_t Not(std::uint32_t x);
  // Parentheses kept as typed; a constant needs none.
  std::uint32_t Group(std::uint32_t x);
  // x op y; two constants become one, anything else a new node.
  std::uint32_t Make(SyntaxKind kind, std::uint32_t x, std::uint32_t y);
  // x op y with the identities of a constant operand.
  std::uint32_t Binary(SyntaxKind kind, std::uint32_t x, std::uint32_t y);

  const std::vector<SyntaxNode>& Nodes() const { return nodes_; }
  const std::vector<std::string>& Names() const { return names_; }
  // The expression below the node in our syntax (WriteProgramSyntax).
  std::string Write(std::uint32_t root, const WorkControl& control = {},
                    std::size_t max_bytes = 0) const;

 private:
  std::uint32_t Add(SyntaxNode node) {
    nodes_.push_back(node);
    return static_cast<std::uint32_t>(nodes_.size() - 1);
  }

  std::vector<SyntaxNode> nodes_;
  std::vector<std::string> names_;
};

// The expression below `root` in this program's syntax, written without recursion, with the
// fewest parentheses that read back as the same tree (a group keeps its own). Checks the
// control's cancel flag now and then. Beyond max_bytes (0: no limit) the writing
// stops and "..." ends it.
std::string WriteProgramSyntax(const std::vector<SyntaxNode>& nodes,
                               const std::vector<std::string>& names, std::uint32_t root,
                               const WorkControl& control = {}, std::size_t max_bytes = 0);

}  // namespace boolequ
