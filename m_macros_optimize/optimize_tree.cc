// The simplifier's cascade. Precondition of every rule: the children of the node have already
// been simplified (OptimizeTree walks bottom-up), so a rule looks only at the node, its
// children and grandchildren. Texts are compared exactly; k and m stand for children whose text
// passes IsNumberText, N(v) for the number text of a fold, X, A, B, C, D for any subtree.
//
// A rule tests its conditions in the order written and reads a child only when it reaches the
// condition that names it, so a missing child raises the index error exactly where that
// condition stands. Extra children of malformed nodes stay where the rule leaves them.
#include "m_macros_optimize/optimize_tree.h"

#include <array>
#include <string>
#include <vector>

#include "m_tree/number_text.h"

namespace boolequ {

namespace {

bool IsNumber(const TreeNode* node) {
  return IsNumberText(node->Text());
}

// k op m -> N(k op m): both operands are read (child 0 first), child 1 and then child 0 are
// deleted, then the operation is computed; the node becomes a leaf, or keeps extra children.
bool FoldTwo(TreeStore& store, TreeNode* node, FoldOp op, char decimal_separator) {
  if (!IsNumber(node->Item(0)) || !IsNumber(node->Item(1))) return false;
  const double k = ReadFoldOperand(node->Item(0)->Text(), decimal_separator);
  const double m = ReadFoldOperand(node->Item(1)->Text(), decimal_separator);
  store.Delete(node->Item(1));
  store.Delete(node->Item(0));
  node->SetText(FoldResult(op, k, m, decimal_separator));
  return true;
}

// f(k) -> N(f(k)): child 0 is read and deleted, then the function is computed.
bool FoldOne(TreeStore& store, TreeNode* node, FoldOp op, char decimal_separator) {
  if (!IsNumber(node->Item(0))) return false;
  const double k = ReadFoldOperand(node->Item(0)->Text(), decimal_separator);
  store.Delete(node->Item(0));
  node->SetText(FoldResult(op, k, 0.0, decimal_separator));
  return true;
}

// When child `tested` has the text `constant`, the node becomes child `kept`.
bool BecomesWhen(TreeStore& store, TreeNode* node, int tested, std::string_view constant,
                 int kept) {
  if (node->Item(tested)->Text() != constant) return false;
  ReplaceBySubtree(store, node->Item(kept), node);
  return true;
}

// When child `tested` has the text "0", the first two children are deleted and the node's text
// becomes `result`.
bool CollapsesWhenZero(TreeStore& store, TreeNode* node, int tested, std::string_view result) {
  if (node->Item(tested)->Text() != "0") return false;
  store.Delete(node->Item(0));
  store.Delete(node->Item(0));
  node->SetText(std::string(result));
  return true;
}

// Rules 9 to 12: child `number_side` is a number k, the other child is a product P with the
// number m at index `m_side` of P. The product k times m (k read first) becomes k's text, m is
// deleted, and P becomes its remaining operand X.
bool GatherIntoNumber(TreeStore& store, TreeNode* node, int number_side, int m_side,
                      char decimal_separator) {
  TreeNode* k = node->Item(number_side);
  if (!IsNumber(k)) return false;
  TreeNode* product = node->Item(1 - number_side);
  if (product->Text() != "*") return false;
  TreeNode* m = product->Item(m_side);
  if (!IsNumber(m)) return false;
  const double k_value = ReadFoldOperand(k->Text(), decimal_separator);
  const double m_value = ReadFoldOperand(m->Text(), decimal_separator);
  k->SetText(FoldResult(FoldOp::kProduct, k_value, m_value, decimal_separator));
  store.Delete(m);
  ReplaceBySubtree(store, product->Item(0), product);
  return true;
}

// Rules 13 to 16: child 0 is P = "*"(A, B), child 1 is Q = "*"(C, D); the number at index
// `p_side` of P pairs with the number at index `q_side` of Q. Both are read (P's first), Q
// becomes its other operand, then P's number takes the product.
bool PairNumbers(TreeStore& store, TreeNode* node, int p_side, int q_side, char decimal_separator) {
  TreeNode* p = node->Item(0);
  if (p->Text() != "*") return false;
  TreeNode* q = node->Item(1);
  if (q->Text() != "*") return false;
  TreeNode* p_number = p->Item(p_side);
  if (!IsNumber(p_number)) return false;
  TreeNode* q_number = q->Item(q_side);
  if (!IsNumber(q_number)) return false;
  const double p_value = ReadFoldOperand(p_number->Text(), decimal_separator);
  const double q_value = ReadFoldOperand(q_number->Text(), decimal_separator);
  ReplaceBySubtree(store, q->Item(1 - q_side), q);
  p_number->SetText(FoldResult(FoldOp::kProduct, p_value, q_value, decimal_separator));
  return true;
}

// Rules 20 and 21: child 0 is `one`, child 1 is "sqr @F"(X). A new last child "/"("1", X) is
// appended (below a new "sqr @F" when `negated`), X moving there from under the square; then
// child 0 and the emptied square are deleted.
bool ReciprocalOfSquare(TreeStore& store, TreeNode* node, bool negated) {
  if (node->Item(0)->Text() != (negated ? "-1" : "1")) return false;
  TreeNode* square = node->Item(1);
  if (square->Text() != "sqr @F") return false;
  TreeNode* under = negated ? store.AddChild(node, "sqr @F") : node;
  TreeNode* quotient = store.AddChild(under, "/");
  store.AddChild(quotient, "1");
  TreeNode* denominator = store.AddChild(quotient, "");
  ReplaceBySubtree(store, square->Item(0), denominator);
  store.Delete(node->Item(0));
  store.Delete(node->Item(0));
  node->SetText(negated ? "neg @F" : "sqr @F");
  return true;
}

// Rules 23 and 24: the negation at child `negated_side` is pulled out. The node's operator op
// is saved, the node becomes "neg @F" over a new last child op(A, B); A and then B move into
// it; finally the emptied negation, now child 0, is deleted.
bool PullOutNegation(TreeStore& store, TreeNode* node, int negated_side) {
  TreeNode* negation = node->Item(negated_side);
  if (negation->Text() != "neg @F") return false;
  // The plain operand: read before the new child is appended, so that it is the original one.
  TreeNode* plain = node->Item(1 - negated_side);
  const std::string op = node->Text();
  node->SetText("neg @F");
  TreeNode* inner = store.AddChild(node, op);
  TreeNode* a = store.AddChild(inner, "");
  TreeNode* b = store.AddChild(inner, "");
  if (negated_side == 0) {
    ReplaceBySubtree(store, negation->Item(0), a);
    ReplaceBySubtree(store, plain, b);
  } else {
    ReplaceBySubtree(store, plain, a);
    ReplaceBySubtree(store, negation->Item(0), b);
  }
  store.Delete(node->Item(0));
  return true;
}

// The node texts that a rule applies to.
struct NodeTexts {
  std::array<std::string_view, 3> texts;
  int count;
  bool Has(std::string_view text) const {
    for (int i = 0; i < count; ++i) {
      if (texts[static_cast<std::size_t>(i)] == text) return true;
    }
    return false;
  }
};
constexpr NodeTexts Is(std::string_view a) {
  return {{a, {}, {}}, 1};
}
constexpr NodeTexts Is(std::string_view a, std::string_view b) {
  return {{a, b, {}}, 2};
}
constexpr NodeTexts Is(std::string_view a, std::string_view b, std::string_view c) {
  return {{a, b, c}, 3};
}

constexpr NodeTexts kPlus = Is("+");
constexpr NodeTexts kMinus = Is("-");
constexpr NodeTexts kTimes = Is("*");
constexpr NodeTexts kDivide = Is("/", "\\");
constexpr NodeTexts kTimesOrDivide = Is("*", "/", "\\");
constexpr NodeTexts kPower = Is("pow @F", "power @F");

struct Rule {
  std::string_view pattern;
  NodeTexts node;
  // Tests the conditions and, when they all hold, rewrites the node and returns true; a fold
  // reads and writes its numbers with the decimal separator.
  bool (*apply)(TreeStore& store, TreeNode* node, char decimal_separator);
};

// In the table s is the store, n the node and sep the decimal separator of the folds.
using S = TreeStore;
using N = TreeNode;

// The cascade, first match wins.
const Rule kRules[] = {
    {"1: k + m -> N(k + m)", kPlus,  //
     [](S& s, N* n, char sep) { return FoldTwo(s, n, FoldOp::kSum, sep); }},
    {"2: 0 + X -> X", kPlus,  //
     [](S& s, N* n, char) { return BecomesWhen(s, n, 0, "0", 1); }},
    {"3: X + 0 -> X", kPlus,  //
     [](S& s, N* n, char) { return BecomesWhen(s, n, 1, "0", 0); }},
    {"4: k - m -> N(k - m)", kMinus,  //
     [](S& s, N* n, char sep) { return FoldTwo(s, n, FoldOp::kDifference, sep); }},
    {"5: 0 - X -> neg(X)", kMinus,
     [](S& s, N* n, char) {
       if (n->Item(0)->Text() != "0") return false;
       n->SetText("neg @F");
       s.Delete(n->Item(0));
       return true;
     }},
    {"6: X - 0 -> X", kMinus,  //
     [](S& s, N* n, char) { return BecomesWhen(s, n, 1, "0", 0); }},
    {"7: k / m -> N(k / m)", kDivide,  //
     [](S& s, N* n, char sep) { return FoldTwo(s, n, FoldOp::kQuotient, sep); }},
    {"8: k * m -> N(k * m)", kTimes,  //
     [](S& s, N* n, char sep) { return FoldTwo(s, n, FoldOp::kProduct, sep); }},
    {"9: k * (m * X) -> N(k * m) * X", kTimes,  //
     [](S& s, N* n, char sep) { return GatherIntoNumber(s, n, 0, 0, sep); }},
    {"10: k * (X * m) -> N(k * m) * X", kTimes,  //
     [](S& s, N* n, char sep) { return GatherIntoNumber(s, n, 0, 1, sep); }},
    {"11: (m * X) * k -> X * N(k * m)", kTimes,  //
     [](S& s, N* n, char sep) { return GatherIntoNumber(s, n, 1, 0, sep); }},
    {"12: (X * m) * k -> X * N(k * m)", kTimes,  //
     [](S& s, N* n, char sep) { return GatherIntoNumber(s, n, 1, 1, sep); }},
    {"13: (k * B) * (m * D) -> (N(k * m) * B) * D", kTimes,  //
     [](S& s, N* n, char sep) { return PairNumbers(s, n, 0, 0, sep); }},
    {"14: (k * B) * (C * m) -> (N(k * m) * B) * C", kTimes,  //
     [](S& s, N* n, char sep) { return PairNumbers(s, n, 0, 1, sep); }},
    {"15: (A * k) * (m * D) -> (A * N(k * m)) * D", kTimes,  //
     [](S& s, N* n, char sep) { return PairNumbers(s, n, 1, 0, sep); }},
    {"16: (A * k) * (C * m) -> (A * N(k * m)) * C", kTimes,  //
     [](S& s, N* n, char sep) { return PairNumbers(s, n, 1, 1, sep); }},
    {"17: 1 * X -> X", kTimes,  //
     [](S& s, N* n, char) { return BecomesWhen(s, n, 0, "1", 1); }},
    {"18: X * 1 -> X", kTimes,  //
     [](S& s, N* n, char) { return BecomesWhen(s, n, 1, "1", 0); }},
    {"19: 0 * X -> 0, X * 0 -> 0", kTimes,
     [](S& s, N* n, char) {
       if (n->Item(0)->Text() == "0") return CollapsesWhenZero(s, n, 0, "0");
       return CollapsesWhenZero(s, n, 1, "0");
     }},
    {"20: 1 / sqr(X) -> sqr(1 / X)", kDivide,  //
     [](S& s, N* n, char) { return ReciprocalOfSquare(s, n, false); }},
    {"21: -1 / sqr(X) -> neg(sqr(1 / X))", kDivide,  //
     [](S& s, N* n, char) { return ReciprocalOfSquare(s, n, true); }},
    {"22: neg(A) op neg(B) -> A op B", kTimesOrDivide,
     [](S& s, N* n, char) {
       TreeNode* a = n->Item(0);
       if (a->Text() != "neg @F") return false;
       TreeNode* b = n->Item(1);
       if (b->Text() != "neg @F") return false;
       ReplaceBySubtree(s, a->Item(0), a);
       ReplaceBySubtree(s, b->Item(0), b);
       return true;
     }},
    {"23: neg(A) op B -> neg(A op B)", kTimesOrDivide,  //
     [](S& s, N* n, char) { return PullOutNegation(s, n, 0); }},
    {"24: A op neg(B) -> neg(A op B)", kTimesOrDivide,  //
     [](S& s, N* n, char) { return PullOutNegation(s, n, 1); }},
    {"25: pow(X; 1) -> X", kPower,  //
     [](S& s, N* n, char) { return BecomesWhen(s, n, 1, "1", 0); }},
    {"26: pow(X; 0) -> 1", kPower,  //
     [](S& s, N* n, char) { return CollapsesWhenZero(s, n, 1, "1"); }},
    {"27: sqr(sqr(X)) -> sqr2(X)", Is("sqr @F"),
     [](S& s, N* n, char) {
       TreeNode* inner = n->Item(0);
       if (inner->Text() != "sqr @F") return false;
       n->SetText("sqr2 @F");
       ReplaceBySubtree(s, inner->Item(0), inner);
       return true;
     }},
    {"28: neg(neg(X)) -> X", Is("neg @F"),
     [](S& s, N* n, char) {
       TreeNode* inner = n->Item(0);
       if (inner->Text() != "neg @F") return false;
       ReplaceBySubtree(s, inner->Item(0), n);
       return true;
     }},
    {"29: sqr(k) -> N(k * k)", Is("sqr @F"),  //
     [](S& s, N* n, char sep) { return FoldOne(s, n, FoldOp::kSquare, sep); }},
    {"30: sqrt(k) -> N(sqrt(|k|))", Is("sqrt @F"),  //
     [](S& s, N* n, char sep) { return FoldOne(s, n, FoldOp::kSquareRoot, sep); }},
    {"31: sin(k) -> N(sin(k))", Is("sin @F"),  //
     [](S& s, N* n, char sep) { return FoldOne(s, n, FoldOp::kSine, sep); }},
    {"32: cos(k) -> N(cos(k))", Is("cos @F"),  //
     [](S& s, N* n, char sep) { return FoldOne(s, n, FoldOp::kCosine, sep); }},
    {"33: exp(k) -> N(e^k)", Is("exp @F"),  //
     [](S& s, N* n, char sep) { return FoldOne(s, n, FoldOp::kExponential, sep); }},
};

}  // namespace

bool SimplifyNode(TreeStore& store, TreeNode* node, char decimal_separator) {
  for (const Rule& rule : kRules) {
    if (rule.node.Has(node->Text()) && rule.apply(store, node, decimal_separator)) return true;
  }
  return false;
}

int SimplifyRuleCount() {
  return static_cast<int>(std::size(kRules));
}

std::string_view SimplifyRulePattern(int index) {
  return kRules[static_cast<std::size_t>(index)].pattern;
}

void OptimizeTree(TreeStore& store, TreeNode* node, char decimal_separator) {
  WalkPostOrder(node, [&store, decimal_separator](TreeNode* done) {
    while (SimplifyNode(store, done, decimal_separator)) {
    }
  });
}

void ReplaceBySubtree(TreeStore& store, TreeNode* source, TreeNode* target) {
  // The source merges into the target first, so a source below the target has left the
  // target's former children before they are deleted, last first.
  const int moved = source->Count();
  store.MergeInto(source, target);
  while (target->Count() > moved) store.Delete(target->Item(target->Count() - moved - 1));
}

}  // namespace boolequ
