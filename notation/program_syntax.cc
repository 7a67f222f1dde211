#include "notation/program_syntax.h"

#include <utility>

#include "m_tree/parse_expression.h"
#include "m_tree/tree_store.h"
#include "solve/read_side.h"
#include "solve/work_control.h"

namespace boolequ {

std::string ProgramName(std::string_view name) {
  return std::string(name);
}

NameProblem NameProblemOf(std::string_view name) {
  // Bytes that a name can hold but that split the text, or shift its depth, where they stand.
  constexpr std::string_view kUnwritableBytes = ")];:";
  // A name that is this text once its control bytes are gone is a leaf that the simplifier
  // takes for a division without operands.
  constexpr std::string_view kDivisionSign = "\\";
  if (name.find_first_of(kUnwritableBytes) != std::string_view::npos) {
    return NameProblem::kUnwritableByte;
  }
  if (name == kDivisionSign) return NameProblem::kDivisionSign;
  if (name.size() > kMaxLeafLength) return NameProblem::kTooLong;
  if (IsNumberText(name)) return NameProblem::kNumber;
  // A call without its closing parenthesis ("(a;b c") leaves a name that ends in the blank
  // before the byte that the call rule drops; written between operators, the name loses it.
  if (HasBlanksToDrop(name)) return NameProblem::kBlankAtEdge;
  return NameProblem::kNone;
}

SyntaxBuilder::SyntaxBuilder(std::vector<std::string> names) : names_(std::move(names)) {
  nodes_.push_back({SyntaxKind::kFalse});
  nodes_.push_back({SyntaxKind::kTrue});
}

std::uint32_t SyntaxBuilder::AddName(std::string name) {
  names_.push_back(std::move(name));
  return static_cast<std::uint32_t>(names_.size() - 1);
}

std::uint32_t SyntaxBuilder::Not(std::uint32_t x) {
  if (IsConstant(x)) return Constant(x == kFalseNode);
  return Add({SyntaxKind::kNot, x});
}

std::uint32_t SyntaxBuilder::Group(std::uint32_t x) {
  return IsConstant(x) ? x : Add({SyntaxKind::kGroup, x});
}

std::uint32_t SyntaxBuilder::Make(SyntaxKind kind, std::uint32_t x, std::uint32_t y) {
  if (IsConstant(x) && IsConstant(y)) {
    return Constant(Apply(OperatorOf(kind), x == kTrueNode, y == kTrueNode));
  }
  return Add({kind, x, y});
}

std::uint32_t SyntaxBuilder::Binary(SyntaxKind kind, std::uint32_t x, std::uint32_t y) {
  if (IsConstant(x) == IsConstant(y)) return Make(kind, x, y);
  // The operator's truth table with the constant operand fixed gives a constant, the other
  // operand, or its negation.
  const BoolOperator op = OperatorOf(kind);
  const bool x_constant = IsConstant(x);
  const bool constant = (x_constant ? x : y) == kTrueNode;
  const std::uint32_t other = x_constant ? y : x;
  const bool if_false = x_constant ? Apply(op, constant, false) : Apply(op, false, constant);
  const bool if_true = x_constant ? Apply(op, constant, true) : Apply(op, true, constant);
  if (if_false == if_true) return Constant(if_true);
  return if_false ? Not(other) : other;
}

std::string SyntaxBuilder::Write(std::uint32_t root, const WorkControl& control,
                                 std::size_t max_bytes) const {
  return WriteProgramSyntax(nodes_, names_, root, control, max_bytes);
}

std::string CallOpening(BoolOperator op) {
  std::string text(RowOf(op).syntax);
  text += '(';
  return text;
}

SyntaxKind KindOf(BoolOperator op) {
  switch (op) {
    case BoolOperator::kOr:
      return SyntaxKind::kOr;
    case BoolOperator::kAnd:
      return SyntaxKind::kAnd;
    case BoolOperator::kXor:
      return SyntaxKind::kXor;
    case BoolOperator::kNot:
      return SyntaxKind::kNot;
  }
  return SyntaxKind::kNot;
}

BoolOperator OperatorOf(SyntaxKind kind) {
  for (const BoolOperatorRow& row : kBoolOperators) {
    if (KindOf(row.op) == kind) return row.op;
  }
  return BoolOperator::kNot;  // not an operator's node
}

namespace {

// How tightly a node binds: an operator as its row says; constants, names, groups and calls
// as tightly as a call.
int Binding(SyntaxKind kind) {
  return kind >= SyntaxKind::kOr ? RowOf(OperatorOf(kind)).binding
                                 : RowOf(BoolOperator::kNot).binding;
}

constexpr std::size_t kStepsPerCancelCheck = std::size_t{1} << 16;

}  // namespace

std::string WriteProgramSyntax(const std::vector<SyntaxNode>& nodes,
                               const std::vector<std::string>& names, std::uint32_t root,
                               const WorkControl& control, std::size_t max_bytes) {
  // Whether the operators down the node's left spine of its own binding are all its own, so
  // that it can stand unparenthesized on the right of the same operator.
  std::vector<char> uniform(nodes.size(), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SyntaxNode& node = nodes[i];
    if (node.kind < SyntaxKind::kOr) continue;
    const SyntaxNode& left = nodes[node.a];
    uniform[i] =
        Binding(left.kind) != Binding(node.kind) || (left.kind == node.kind && uniform[node.a]);
  }
  // The parser splits at the last top-level operator of the loosest binding, so a+b+c is
  // (a+b)+c and a/b*c is (a/b)*c. OR, AND and XOR are associative, so an operand needs
  // parentheses only when it binds more loosely, or when it stands on the right with an
  // operator of the same binding other than the node's own down its left spine.
  auto needs_parens = [&](SyntaxKind parent, std::uint32_t child, bool right) {
    const SyntaxKind kind = nodes[child].kind;
    if (Binding(kind) != Binding(parent)) return Binding(kind) < Binding(parent);
    return right && (kind != parent || !uniform[child]);
  };
  struct Item {
    std::uint32_t node;
    std::string_view literal;  // written as it is when not empty
    bool parens;
  };
  std::string out;
  std::vector<Item> pending{{root, {}, false}};
  std::size_t steps = 0;
  while (!pending.empty()) {
    if (++steps % kStepsPerCancelCheck == 0) control.CheckCancel();
    if (max_bytes != 0 && out.size() > max_bytes) {
      out.resize(max_bytes);
      out += "...";
      break;
    }
    const Item item = pending.back();
    pending.pop_back();
    if (!item.literal.empty()) {
      out += item.literal;
      continue;
    }
    if (item.parens) {
      out += kGroupOpening;
      pending.push_back({0, kGroupClosing, false});
      pending.push_back({item.node, {}, false});
      continue;
    }
    const SyntaxNode& node = nodes[item.node];
    switch (node.kind) {
      case SyntaxKind::kFalse:
        out += kFalseText;
        break;
      case SyntaxKind::kTrue:
        out += kTrueText;
        break;
      case SyntaxKind::kVariable:
        out += ProgramName(names[node.a]);
        break;
      case SyntaxKind::kGroup:
        out += kGroupOpening;
        pending.push_back({0, kGroupClosing, false});
        pending.push_back({node.a, {}, false});
        break;
      case SyntaxKind::kNot: {
        // The call's parentheses stand for a group written right after the NOT.
        const SyntaxNode& operand = nodes[node.a];
        out += CallOpening(BoolOperator::kNot);
        pending.push_back({0, kCallClosing, false});
        pending.push_back({operand.kind == SyntaxKind::kGroup ? operand.a : node.a, {}, false});
        break;
      }
      case SyntaxKind::kOr:
      case SyntaxKind::kAnd:
      case SyntaxKind::kXor:
        pending.push_back({node.b, {}, needs_parens(node.kind, node.b, true)});
        pending.push_back({0, RowOf(OperatorOf(node.kind)).syntax, false});
        pending.push_back({node.a, {}, needs_parens(node.kind, node.a, false)});
        break;
    }
  }
  return out;
}

}  // namespace boolequ
