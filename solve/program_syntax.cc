#include "solve/program_syntax.h"

#include "m_tree/tree_store.h"
#include "solve/work_control.h"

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
                               const WorkControl* control, std::size_t max_bytes) {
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
    if (control != nullptr && ++steps % kStepsPerCancelCheck == 0) control->CheckCancel();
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
