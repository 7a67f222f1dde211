/*
 * Tests the simplifier, a numbered cascade of rules that fold constants, drop neutral operands and
 * rearrange products, signs and squares. Cases written as text run a full compile through
 * Simplified and compare the tree it leaves in the store, so one result can be the work of several
 * rules in turn. The SimplifyNode tests skip the parser and apply the rules to nodes built by
 * hand, which shows what is read, moved or deleted on the way. Since the rules are tried in order,
 * a change of that order can alter the trees and messages expected here.
 */
#include "m_macros_optimize/optimize_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "m_tree_compile/compile_expression.h"
#include "tests/separator_fixture.h"
#include "tests/tree_text.h"

namespace boolequ {
namespace {

using testing::ErrorOf;
using testing::SeparatorName;
using testing::TokensText;
using testing::TreeText;

// The first root's tree after a compile with the decimal separator.
std::string Simplified(TreeStore& store, const std::string& text, char decimal_separator = '.') {
  // The returned tokens are dropped, because the simplified tree stays in the store after the
  // compile and shows the structure directly.
  CompileExpression(text, store, {.decimal_separator = decimal_separator});
  return TreeText(store.GetNodeFromIndex(0));
}

struct Case {
  const char* text;  // "." stands for the separator under test
  const char* tree;
};

// Compiles each case with the separator under test, put in place of "." in the input and in the
// expected tree alike. The cases of a test can share the store because a compile clears it first.
class SimplifierTest : public testing::SeparatorTest {
 protected:
  void Check(const Case& c) {
    EXPECT_EQ(Simplified(store_, Sep(c.text), Separator()), Sep(c.tree)) << c.text;
  }
  TreeStore store_;
};
INSTANTIATE_TEST_SUITE_P(BothSeparators, SimplifierTest, ::testing::Values('.', ','),
                         SeparatorName);

// The number behind a case is that of the rule it exercises. Children are simplified before their
// parent, so an outer rule sees their results: in (0-a)*(0-b), rule 5 first makes neg(a)*neg(b),
// and rule 22 then drops both signs.
TEST_P(SimplifierTest, EachRuleRewritesItsExample) {
  // When two constants merge, the product takes the side of the outer one: 2*(3*a) gives 6*a, but
  // (2*a)*3 gives a*6. When both operands are products, the merged constant stays where the left
  // product had its own, as rules 13 to 16 show.
  const Case cases[] = {
      {"2+3", R"("5")"},                                         // 1
      {"0+a", R"("a")"},                                         // 2
      {"a+0", R"("a")"},                                         // 3
      {"2-5", R"("-3")"},                                        // 4
      {"0-a", R"("neg @F"("a"))"},                               // 5
      {"a-0", R"("a")"},                                         // 6
      {"7/2", R"("3.5")"},                                       // 7
      {"2.5*4", R"("10")"},                                      // 8
      {"2*(3*a)", R"("*"("6", "a"))"},                           // 9
      {"2*(a*3)", R"("*"("6", "a"))"},                           // 10
      {"(2*a)*3", R"("*"("a", "6"))"},                           // 11
      {"(a*2)*3", R"("*"("a", "6"))"},                           // 12
      {"(2*a)*(3*b)", R"("*"("*"("6", "a"), "b"))"},             // 13
      {"(2*a)*(b*3)", R"("*"("*"("6", "a"), "b"))"},             // 14
      {"(a*2)*(3*b)", R"("*"("*"("a", "6"), "b"))"},             // 15
      {"(a*2)*(b*3)", R"("*"("*"("a", "6"), "b"))"},             // 16
      {"1*a", R"("a")"},                                         // 17
      {"a*1", R"("a")"},                                         // 18
      {"a*0", R"("0")"},                                         // 19
      {"0*a", R"("0")"},                                         // 19
      {"1/sqr(a)", R"("sqr @F"("/"("1", "a")))"},                // 20
      {"(0-1)/sqr(a)", R"("neg @F"("sqr @F"("/"("1", "a"))))"},  // 21
      {"(0-a)*(0-b)", R"("*"("a", "b"))"},                       // 22
      {"(0-a)/(0-b)", R"("/"("a", "b"))"},                       // 22
      {"(0-a)/b", R"("neg @F"("/"("a", "b")))"},                 // 23
      {"a*(0-b)", R"("neg @F"("*"("a", "b")))"},                 // 24
      {"pow(a;1)", R"("a")"},                                    // 25
      {"power(a;1)", R"("a")"},                                  // 25
      {"pow(a;0)", R"("1")"},                                    // 26
      {"power(a+b;0)", R"("1")"},                                // 26
      {"sqr(sqr(a))", R"("sqr2 @F"("a"))"},                      // 27
      {"0-(0-a)", R"("a")"},                                     // 5, then 28
      {"sqr(0-3)", R"("9")"},                                    // 29
      {"sqrt(0-4)", R"("2")"},                                   // 30
      {"sin(0)", R"("0")"},                                      // 31
      {"cos(0)", R"("1")"},                                      // 32
      {"exp(1)", R"("2.71828182845905")"},                       // 33
  };
  for (const auto& c : cases) Check(c);
}

// The order from the leaves upwards decides several cases. In 1/sqr(2) the square folds to 4
// first, so the division folds to 0.25 and rule 20 never sees a square; sqr(sqr(2)) likewise
// becomes sqr(4) and not a sqr2 node. In (0-1)*a, rule 4 makes the number "-1", not the neg node
// that rule 23 looks for.
TEST_P(SimplifierTest, EdgeCasesOfTheCascade) {
  // A folded value is stored as text and read back by the next fold, so 1/3 becomes
  // 0.333333333333333, and three times that is 0.999999999999999. The value of exp(1000), near
  // 2E434, is beyond the range of a double and needs extended precision; exp(-20000) is too small
  // even for that and becomes 0.
  const Case cases[] = {
      // The product reads the 15-digit text of one third.
      {"1/3*3", R"("0.999999999999999")"},
      {"2/3", R"("0.666666666666667")"},
      {"2*(3*(4*a))", R"("*"("24", "a"))"},
      // Rule 13 leaves "1" in the inner product, which is not simplified again.
      {"(0.5*a)*(2*b)", R"("*"("*"("1", "a"), "b"))"},
      // Rule 9 at the node itself, then rule 17 in the repetition.
      {"2*(0.5*a)", R"("a")"},
      {"1.0*2", R"("2")"},
      {"0*(0-1)", R"("0")"},  // a negative zero is written "0"
      {"1/sqr(2)", R"("0.25")"},
      {"sqr(sqr(2))", R"("16")"},
      // 1E15 is no number text, so the outer product stays; 2E-5 is one.
      {"(100000000*10000000)*2", R"("*"("1E15", "2"))"},
      {"(0.00001*2)*3", R"("6E-5")"},
      {"1+1", R"("2")"},
      {"1/1", R"("1")"},
      {"0/1", R"("0")"},
      {"exp(1000)", R"("1.97007111401705E434")"},
      {"exp(0-20000)", R"("0")"},
      {"sin(10000000000000000000)", R"("0")"},
      {"x=-1", R"("="("x", "-1"))"},
      {"-(a+b)", R"("neg @F"("+"("a", "b")))"},
      {"0.1+0.2", R"("0.3")"},
      {"(1+2)*(3+4)-5", R"("16")"},
      {"2*3*a", R"("*"("6", "a"))"},  // (2*3)*a: the inner product folds first
      {"a*2*3", R"("*"("a", "6"))"},
      {"-a*-b", R"("-"("neg @F"("*"("a", "")), "b"))"},
      {"0-1", R"("-1")"},
      {"(0-1)*a", R"("*"("-1", "a"))"},
      {"a-a", R"("-"("a", "a"))"},
  };
  for (const auto& c : cases) Check(c);
}

// A fold needs two numbers, so a/0 and 0/a stay and no division by zero is raised. Rules 25 and 26
// cover the pow and power functions but not the "^" operator, so a^1 stays although pow(a;1)
// becomes a.
TEST_P(SimplifierTest, PinnedCasesStayUnsimplified) {
  const Case cases[] = {
      {"pow(2;3)", R"("pow @F"("2", "3"))"},  // no rule folds a power
      {"2^3", R"("^"("2", "3"))"},
      {"SIN(0)", R"("SIN @F"("0"))"},  // texts compare case-sensitively
      {"Sqr(2)", R"("Sqr @F"("2"))"},
      {"a*1.0", R"("*"("a", "1.0"))"},  // the constant 1 is matched by its text
      {"a*01", R"("*"("a", "01"))"},
      {"1E15*2", R"("*"("1E15", "2"))"},
      {"a/0", R"("/"("a", "0"))"},
      {"0/a", R"("/"("0", "a"))"},
      {"a+", R"("+"("a", ""))"},
      {"1.5+a", R"("+"("1.5", "a"))"},
      {"tan(0)", R"("tan @F"("0"))"},
      {"sqrt(a)", R"("sqrt @F"("a"))"},
      {"a^1", R"("^"("a", "1"))"},
      {"2=2", R"("="("2", "2"))"},
      {"a\\b", R"("a\b")"},
  };
  for (const auto& c : cases) Check(c);
}

// A group puts its items directly under the operator, so (2;3)+z is a "+" with the children 2, 3
// and z. The rules look at the first two, and a third one stays. A newly built node is appended
// behind it, which is why z precedes the product or quotient in rules 20, 23 and 24.
TEST_P(SimplifierTest, ExtraChildrenOfMalformedNodesStayWhereTheRuleLeavesThem) {
  const Case cases[] = {
      {"(2;3)+z", R"("5"("z"))"},                           // after a fold
      {"(0;a)-z", R"("neg @F"("a", "z"))"},                 // rule 5
      {"(0;a)*z", R"("0"("z"))"},                           // rule 19
      {"pow(a;0;z)", R"("1"("z"))"},                        // rule 26
      {"(1;sqr(a))/z", R"("sqr @F"("z", "/"("1", "a")))"},  // rule 20
      {"(0-a;b)*z", R"("neg @F"("z", "*"("a", "b")))"},     // rule 23
      {"(a;0-b)*z", R"("neg @F"("z", "*"("a", "b")))"},     // rule 24
      {"(0;a)+z", R"("a")"},                                // becomes: all children go
      {"(0-a;0-b)*z", R"("*"("a", "b", "z"))"},             // rule 22
  };
  for (const auto& c : cases) Check(c);
}

// An empty operand counts as a number, so "1+" enters the fold and fails only when the empty text
// is converted; "1.2.3" gets past the number test in the same way. The value of exp(12000) is
// around 1E5211, above the extended maximum of about 1.2E4932.
TEST_P(SimplifierTest, FailuresOfFoldsAndChildAccess) {
  const Case cases[] = {
      {"1/0", "Floating point division by zero"},
      {"0/0", "Invalid floating point operation"},
      {"exp(12000)", "Floating point overflow"},
      {"1+", "'' is not a valid floating point value"},
      {"+1", "'' is not a valid floating point value"},
      {"sqr()", "'' is not a valid floating point value"},
      {"(1.2.3)+1", "'1.2.3' is not a valid floating point value"},
      {"2*(1.2.3*a)", "'1.2.3' is not a valid floating point value"},
      {"pow(a)", "List index out of bounds (0)"},
      {"1/sqr @F", "List index out of bounds (0)"},  // a leaf "sqr @F" has no X
  };
  // The tree member holds a message in these cases, and Sep adapts the operand that the message
  // quotes.
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] {
                CompileExpression(Sep(c.text), store_, {.decimal_separator = Separator()});
              }),
              Sep(c.tree))
        << c.text;
  }
}

// A text with either separator counts as a number, but the conversion accepts only the one in the
// options. Under the comma, 1.5+1 therefore enters the fold and fails, whereas 1.5+a has no two
// numbers to fold and keeps its text.
TEST(SimplifierSeparator, OnlyTheEnginesSeparatorFolds) {
  TreeStore store;
  EXPECT_EQ(Simplified(store, "0,5+0,25", ','), R"("0,75")");
  EXPECT_EQ(ErrorOf([&] { CompileExpression("1.5+1", store, {.decimal_separator = ','}); }),
            "'1.5' is not a valid floating point value");
  EXPECT_EQ(Simplified(store, "1.5+a", ','), R"("+"("1.5", "a"))");
  EXPECT_EQ(ErrorOf([&] { CompileExpression("1,5+1", store, {.decimal_separator = '.'}); }),
            "'1,5' is not a valid floating point value");
}

// Builds nodes without the parser, so that SimplifyNode can be tried on one node with a chosen
// number of children. A null parent makes a new root.
class SimplifyNodeTest : public ::testing::Test {
 protected:
  TreeNode* Node(TreeNode* parent, const char* text) { return store_.AddChild(parent, text); }
  TreeStore store_;
};

TEST_F(SimplifyNodeTest, BackslashIsADivisionAndRule20WritesASlash) {
  TreeNode* root = store_.AddFirst("\\");
  Node(root, "7");
  Node(root, "2");
  // The result is true when a rule has rewritten the node and false when none applies, as in the
  // second call below.
  EXPECT_TRUE(SimplifyNode(store_, root, '.'));
  EXPECT_EQ(TreeText(root), R"("3.5")");

  TreeNode* other = store_.AddChild(nullptr, "\\");
  Node(other, "1");
  Node(Node(other, "sqr @F"), "a");
  OptimizeTree(store_, other, '.');
  EXPECT_EQ(TreeText(other), R"("sqr @F"("/"("1", "a")))");
  EXPECT_FALSE(SimplifyNode(store_, other, '.'));
  EXPECT_EQ(store_.RootCount(), 2u);  // no temporary root is left behind
}

TEST_F(SimplifyNodeTest, ReplaceBySubtreeKeepsTheTargetAndRemovesTheSource) {
  TreeNode* target = store_.AddFirst("t");
  Node(target, "old");
  TreeNode* elsewhere = Node(nullptr, "r");
  TreeNode* source = Node(elsewhere, "s");
  Node(Node(source, "c"), "d");
  Node(elsewhere, "after");
  ReplaceBySubtree(store_, source, target);
  // The target must remain the same node, because it is a root and callers hold its pointer; only
  // its text and children are exchanged.
  EXPECT_EQ(store_.GetNodeFromIndex(0), target);
  EXPECT_EQ(TreeText(target), R"("s"("c"("d")))");
  EXPECT_EQ(TreeText(elsewhere), R"("r"("after"))");
  EXPECT_EQ(store_.RootCount(), 2u);
  // Seven nodes were built. The target's old child and the source node are gone, and c and d have
  // moved along.
  EXPECT_EQ(store_.NodeCount(), 5u);

  // A grandchild as the source.
  TreeNode* grand = target->Item(0)->Item(0);
  // The source lies below the children being replaced, so what it holds must be taken out before
  // they are deleted.
  ReplaceBySubtree(store_, grand, target);
  EXPECT_EQ(TreeText(target), R"("d")");
}

// Each node here has too few children or operands that cannot be divided. The index in a message
// depends on the order in which the conditions read the children, so reordering them changes what
// a user is told.
TEST_F(SimplifyNodeTest, ConditionsReadChildrenOnlyWhenTheyReachThem) {
  // "+"("a"): rule 1 stops at child 0, rule 3 reads the missing child 1.
  TreeNode* sum = store_.AddFirst("+");
  Node(sum, "a");
  EXPECT_EQ(ErrorOf([&] { SimplifyNode(store_, sum, '.'); }), "List index out of bounds (0)");
  // A power without children fails on the exponent.
  TreeNode* power = Node(nullptr, "pow @F");
  EXPECT_EQ(ErrorOf([&] { SimplifyNode(store_, power, '.'); }), "List index out of bounds (1)");
  // A leaf "*" fails on child 0.
  TreeNode* product = Node(nullptr, "*");
  EXPECT_EQ(ErrorOf([&] { SimplifyNode(store_, product, '.'); }), "List index out of bounds (0)");
  // A division fails on its operands, once deleted, but not before it has read them.
  TreeNode* quotient = Node(nullptr, "/");
  Node(quotient, "1");
  Node(quotient, "0");
  EXPECT_EQ(ErrorOf([&] { SimplifyNode(store_, quotient, '.'); }),
            "Floating point division by zero");
  // A failed fold is not rolled back: the operands are gone, while the text stays "/" because
  // there was no quotient to write.
  EXPECT_EQ(TreeText(quotient), R"("/")");
}

// The index counts from 0 but the pattern's number from 1, so index 0 must begin with "1: ". The
// case comments above use these numbers, and a rule inserted in the middle shifts them.
TEST(SimplifierRules, TheCascadeHasThirtyThreeRulesInOrder) {
  ASSERT_EQ(SimplifyRuleCount(), 33);
  for (int i = 0; i < SimplifyRuleCount(); ++i) {
    EXPECT_TRUE(SimplifyRulePattern(i).starts_with(std::to_string(i + 1) + ": "))
        << SimplifyRulePattern(i);
  }
}

// A chain like ((((big+0)+0)+0)...) and a long sum of numbers: no recursion along the tree,
// and each "becomes" moves its operand instead of copying it.
TEST(SimplifierDeepTrees, LongChainsSimplifyWithoutRecursion) {
  TreeStore store;
  std::string zeros = "a";
  for (int i = 0; i < 100000; ++i) zeros += "+b";
  for (int i = 0; i < 100000; ++i) zeros += "+0";
  const TokenList tokens = CompileExpression(zeros, store);
  // The parse makes 400001 nodes. Rule 3 removes the 100000 outer additions with their zeros, two
  // nodes each, which leaves a, the 100000 b's and their 100000 additions, with one token per
  // node.
  EXPECT_EQ(tokens.size(), 200001u);
  EXPECT_EQ(store.NodeCount(), 200001u);

  // One 1 followed by 499999 more. The innermost sum folds first, to 2, then 3 and so on, until a
  // single node holds 500000.
  std::string ones = "1";
  for (int i = 1; i < 500000; ++i) ones += "+1";
  EXPECT_EQ(TokensText(CompileExpression(ones, store)), "500000 @N");
  EXPECT_EQ(store.NodeCount(), 1u);
}

}  // namespace
}  // namespace boolequ
