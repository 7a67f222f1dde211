/*
 * Tests how a diff(expression;variable) node is replaced by the tree of its derivative. Cases
 * written as text go through Expanded, which parses, expands and prints the first root, so the
 * exact shape is compared before the simplifier can change it. Others call Differentiate on trees
 * built by hand, or run the full compile and compare its tokens. A failure is compared by its
 * message, in the place where a tree would be expected. Where cases share a store, each one clears
 * it or adds a root of its own.
 */
#include "m_macros_diff/expand_diff_nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "m_tree/parse_expression.h"
#include "m_tree_compile/compile_expression.h"
#include "tests/separator_fixture.h"
#include "tests/tree_text.h"

namespace boolequ {
namespace {

using testing::ErrorOf;
using testing::SeparatorName;
using testing::TokensText;
using testing::TreeText;

// The first root's tree after parsing and expanding the diff nodes with the decimal separator,
// before simplification.
std::string Expanded(TreeStore& store, const std::string& text, char decimal_separator = '.') {
  // Clearing first lets one store serve a list of cases, even after a case that failed halfway and
  // left nodes behind.
  store.Clear();
  TreeNode* root = store.AddFirst("");
  ParseExpression(text, store, root);
  ExpandDiffNodes(store, store.GetNodeFromIndex(0), decimal_separator);
  return TreeText(store.GetNodeFromIndex(0));
}

struct Case {
  const char* text;  // "." stands for the separator under test
  const char* tree;  // or the message of the failure
};

class DiffTest : public testing::SeparatorTest {
 protected:
  // A case expects either a tree or a message: tree is assigned only when nothing is raised, and
  // error then reads "no error", which selects it. Sep is applied to the expected text as well, so
  // under the comma the exponent "-0.9" must come out as "-0,9" and a message must quote '1,2,3'.
  void Check(const Case& c) {
    std::string tree;
    const std::string error = ErrorOf([&] { tree = Expanded(store_, Sep(c.text), Separator()); });
    EXPECT_EQ(error == "no error" ? tree : error, Sep(c.tree)) << c.text;
  }
  TreeStore store_;
};
// Each TEST_P of the fixture runs twice, once per separator.
INSTANTIATE_TEST_SUITE_P(BothSeparators, DiffTest, ::testing::Values('.', ','), SeparatorName);

// One case per node text of the table, f(x) by x, so that A' becomes "1".
const Case kEveryRow[] = {
    {"diff(neg(x);x)", R"("neg @F"("1"))"},
    {"diff(rad(x);x)", R"("rad @F"("1"))"},
    {"diff(x+y;x)", R"("+"("1", "0"))"},
    {"diff(x-y;x)", R"("-"("1", "0"))"},
    {"diff(x*y;x)", R"("+"("*"("1", "y"), "*"("x", "0")))"},
    {"diff(x/y;x)", R"("/"("-"("*"("1", "y"), "*"("x", "0")), "sqr @F"("y")))"},
    {"diff(sin(x);x)", R"("*"("cos @F"("x"), "1"))"},
    {"diff(cos(x);x)", R"("*"("neg @F"("sin @F"("x")), "1"))"},
    {"diff(tan(x);x)", R"("/"("1", "sqr @F"("cos @F"("x"))))"},
    {"diff(tg(x);x)", R"("/"("1", "sqr @F"("cos @F"("x"))))"},
    {"diff(ctan(x);x)", R"("neg @F"("/"("1", "sqr @F"("sin @F"("x")))))"},
    {"diff(ctg(x);x)", R"("neg @F"("/"("1", "sqr @F"("sin @F"("x")))))"},
    {"diff(asin(x);x)", R"("/"("1", "sqrt @F"("-"("1", "sqr @F"("x")))))"},
    {"diff(arcsin(x);x)", R"("/"("1", "sqrt @F"("-"("1", "sqr @F"("x")))))"},
    {"diff(acos(x);x)", R"("neg @F"("/"("1", "sqrt @F"("-"("1", "sqr @F"("x"))))))"},
    {"diff(arccos(x);x)", R"("neg @F"("/"("1", "sqrt @F"("-"("1", "sqr @F"("x"))))))"},
    {"diff(atan(x);x)", R"("/"("1", "+"("1", "sqr @F"("x"))))"},
    {"diff(atg(x);x)", R"("/"("1", "+"("1", "sqr @F"("x"))))"},
    {"diff(actan(x);x)", R"("neg @F"("/"("1", "+"("1", "sqr @F"("x")))))"},
    {"diff(actg(x);x)", R"("neg @F"("/"("1", "+"("1", "sqr @F"("x")))))"},
    {"diff(pow(x;3);x)", R"("*"("3", "*"("pow @F"("x", "2"), "1")))"},
    {"diff(power(x;y);x)",
     R"("*"("pow @F"("x", "y"), "+"("*"("0", "ln @F"("x")), "/"("*"("y", "1"), "x"))))"},
    {"diff(abs(x);x)", R"("*"("1", "sgn @F"("x")))"},
    {"diff(sqr(x);x)", R"("*"("1", "*"("2", "x")))"},
    {"diff(sqr2(x);x)", R"("*"("1", "*"("4", "*"("x", "sqr @F"("x")))))"},
    {"diff(sqrt(x);x)", R"("/"("1", "*"("2", "sqrt @F"("x"))))"},
    {"diff(sqrt3(x);x)", R"("/"("1", "*"("3", "sqrt3 @F"("sqr @F"("x")))))"},
    {"diff(sh(x);x)", R"("*"("ch @F"("x"), "1"))"},
    {"diff(ch(x);x)", R"("*"("sh @F"("x"), "1"))"},
    {"diff(th(x);x)", R"("/"("1", "sqr @F"("ch @F"("x"))))"},
    {"diff(exp(x);x)", R"("*"("1", "exp @F"("x")))"},
    {"diff(ln(x);x)", R"("/"("1", "x"))"},
    {"diff(lg(x);x)", R"("/"("1", "*"("x", "ln @F"("10"))))"},
    {"diff(log2(x);x)", R"("/"("1", "*"("x", "ln @F"("2"))))"},
    {"diff(lg2(x);x)", R"("/"("1", "*"("x", "ln @F"("2"))))"},
};

// The shapes are unsimplified, so the "1" and "0" that come from differentiating x and y stay
// visible. For x/y, with A = x and B = y, the row (A'*B - A*B')/sqr(B) gives 1*y - x*0 over
// sqr(y).
TEST_P(DiffTest, EveryRowOfTheTableBuildsItsShape) {
  for (const auto& c : kEveryRow) Check(c);
}

// Keeps kEveryRow and the rule table in step: a rule added without a case, or a case whose rule is
// gone, makes the two sets differ.
TEST(DiffTable, EveryFunctionNameHasItsRowAndNoOther) {
  // The node texts that the cases above differentiate, plus "\", which the parser never makes.
  std::set<std::string> tested = {"\\", "power @F"};
  // The rule's name is recovered from the case text. After the cut, "sin(x);x)" has a parenthesis
  // at position 3 and gives "sin @F", while "x+y;x)" has none and gives the "+" at position 1. An
  // operator case must therefore keep a left operand of one letter and contain no other
  // parenthesis.
  for (const auto& c : kEveryRow) {
    std::string text = c.text + 5;  // after "diff("
    const std::size_t open = text.find('(');
    if (open != std::string::npos && open > 0) {
      tested.insert(text.substr(0, open) + " @F");
    } else {
      tested.insert(std::string(1, text[1]));  // the operator of x?y
    }
  }
  tested.erase("pow @F");
  tested.insert("pow @F");
  const std::vector<std::string_view> names = DiffRuleNames();
  const std::set<std::string> rows(names.begin(), names.end());
  // The set drops repeats, so it is smaller than the list when a name is listed twice.
  EXPECT_EQ(rows.size(), names.size()) << "a name with two rows, other than the power's";
  EXPECT_EQ(rows, tested);
}

// A text starting with "f_" is handled before the comparison with the variable, so f_1 by f_1
// gives "f_2" and not "1". Its index must fit a signed 32-bit integer when read, yet the raised
// one may go past that range, as 2147483648 does. Nodes such as sgn, min, m[x] and "=" come out
// unchanged, while "^" and ":" turn into "0" above their old children.
TEST_P(DiffTest, EdgeCasesBeforeSimplification) {
  // The inner of two nested diffs is expanded first: x*x becomes 1*x + x*1, whose products then
  // give 0*x + 1*1 and 1*1 + x*0. An exponent that is a number n gives n*(pow(F;n-1)*F'), so 0.1
  // leads to -0.9. Otherwise the general form pow(F;G)*(G'*ln(F) + G*F'/F) applies, as for
  // power(2;x).
  const Case cases[] = {
      {"diff(x;x)", R"("1")"},
      {"diff(y;x)", R"("0")"},
      {"diff(3;x)", R"("0")"},
      {"diff(X;x)", R"("0")"},
      {"diff(2;2)", R"("1")"},  // the name test comes before the number test
      {"diff(0.5;x)", R"("0")"},
      {"diff(;x)", R"("0")"},  // the empty text is a number
      {"diff(f_1;x)", R"("f_2")"},
      {"diff(f_1;f_1)", R"("f_2")"},  // the index is raised even for the variable itself
      {"diff(f_01;x)", R"("f_2")"},
      {"diff(f_a;f_a)", R"("f_a")"},
      {"diff(f_2147483647;x)", R"("f_2147483648")"},
      {"diff(f_;x)", "'' is not a valid integer value"},
      {"diff(f_2147483648;x)", "'2147483648' is not a valid integer value"},
      {"diff(f_1.5;x)", "'1.5' is not a valid integer value"},
      {"diff(sgn(x);x)", R"("sgn @F"("x"))"},
      {"diff(min(x;y);x)", R"("min @F"("x", "y"))"},
      {"diff(m[x];x)", R"("m @A"("x"))"},
      {"diff(x=y;x)", R"("="("x", "y"))"},
      {"diff(x^2;x)", R"("0"("x", "2"))"},
      {"diff(x:y;x)", R"("0"("x", "y"))"},
      {"diff(diff(x*x;x);x)",
       R"("+"("+"("*"("0", "x"), "*"("1", "1")), "+"("*"("1", "1"), "*"("x", "0"))))"},
      {"diff(x;x;y)", R"("1"("y"))"},
      {"diff(x;x+y)", R"("0")"},  // the name is child 1's text: "+"
      {"diff(x)", "List index out of bounds (0)"},
      {"Diff(x;x)", R"("Diff @F"("x", "x"))"},
      {"diff(pow(x;1);x)", R"("*"("1", "*"("pow @F"("x", "0"), "1")))"},
      {"diff(pow(x;0.1);x)", R"("*"("0.1", "*"("pow @F"("x", "-0.9"), "1")))"},
      {"diff(power(2;x);x)",
       R"("*"("pow @F"("2", "x"), "+"("*"("1", "ln @F"("2")), "/"("*"("x", "0"), "2"))))"},
      {"diff(pow(x;1.2.3);x)", "'1.2.3' is not a valid floating point value"},
      {"diff(pow(x;);x)", "'' is not a valid floating point value"},
      {"diff(pow(x);x)", "List index out of bounds (0)"},
      {"diff(sin();x)", R"("*"("cos @F"(""), "0"))"},
      {"diff(sin(x*x);x)", R"("*"("cos @F"("*"("x", "x")), "+"("*"("1", "x"), "*"("x", "1"))))"},
      {"diff(x;x)+diff(y;y)", R"("+"("1", "1"))"},
      // The primed copies are differentiated in the table's order: A' before B', G' before F';
      // the first failure is raised.
      {"diff(f_*pow(b);x)", "'' is not a valid integer value"},
      {"diff(pow(b)*f_;x)", "List index out of bounds (0)"},
      {"diff(power(f_;pow(b));x)", "List index out of bounds (0)"},
      {"diff(power(pow(b);f_);x)", "'' is not a valid integer value"},
      {"diff(pow(b)+f_;x)", "List index out of bounds (0)"},
      {"diff(f_+pow(b);x)", "'' is not a valid integer value"},
  };
  for (const auto& c : cases) Check(c);
}

// In the last case the text is read as an extended number. Just above 1 these are 2^-63 apart,
// about 1.08E-19, so the typed 4E-19 rounds to four steps, 4.3368E-19, and subtracting 1 leaves
// exactly that. A double would read the text as 1 and leave 0.
TEST(DiffSeparator, TheNumberExponentIsReadWithTheEnginesSeparator) {
  TreeStore store;
  EXPECT_EQ(Expanded(store, "diff(pow(x;0,5);x)", ','),
            R"("*"("0,5", "*"("pow @F"("x", "-0,5"), "1")))");
  EXPECT_EQ(ErrorOf([&] { Expanded(store, "diff(pow(x;1.5);x)", ','); }),
            "'1.5' is not a valid floating point value");
  // The exponent minus one is computed in extended precision, not rounded to double first.
  EXPECT_EQ(Expanded(store, "diff(pow(x;1.0000000000000000004);x)"),
            R"("*"("1.0000000000000000004", "*"("pow @F"("x", "4.33680868994202E-19"), "1")))");
}

// Builds trees node by node for direct calls of Differentiate, which allows child counts and texts
// that an expression would not produce. A null parent makes a new root.
class DifferentiateTest : public ::testing::Test {
 protected:
  TreeNode* Node(TreeNode* parent, const char* text) { return store_.AddChild(parent, text); }
  TreeStore store_;
};

// The index is read as a signed 32-bit integer: -2147483648 is accepted and raised to -2147483647,
// one less is refused, and so is the exponent form "1E-5".
TEST_F(DifferentiateTest, RaisedIndexAndTheLeadingTestsKeepChildren) {
  const std::pair<const char*, const char*> cases[] = {
      {"f_-1", "f_0"},
      {"f_-2147483648", "f_-2147483647"},
      {"f_1E-5", "'1E-5' is not a valid integer value"},
      {"f_-2147483649", "'-2147483649' is not a valid integer value"},
      {"f_99999999999999999999", "'99999999999999999999' is not a valid integer value"},
  };
  for (const auto& [text, result] : cases) {
    TreeNode* node = store_.AddChild(nullptr, text);
    const std::string error = ErrorOf([&] { Differentiate(store_, node, "x", '.'); });
    EXPECT_EQ(error == "no error" ? node->Text() : error, result) << text;
  }
  // A match with the variable replaces the text alone, so a child below it remains below the
  // resulting "1".
  TreeNode* name = store_.AddChild(nullptr, "x");
  Node(name, "child");
  Differentiate(store_, name, "x", '.');
  EXPECT_EQ(TreeText(name), R"("1"("child"))");
}

// The children take the quotient's shape, numerator and squared denominator, but the node's own
// text is not rewritten to "/".
TEST_F(DifferentiateTest, BackslashIsAQuotientKeepingItsText) {
  TreeNode* node = store_.AddFirst("\\");
  Node(node, "x");
  Node(node, "y");
  Differentiate(store_, node, "x", '.');
  EXPECT_EQ(TreeText(node), R"("\"("-"("*"("1", "y"), "*"("x", "0")), "sqr @F"("y")))");
}

TEST_F(DifferentiateTest, ProductAndQuotientWithAMissingOperandFailOnTheIndex) {
  TreeNode* lone = store_.AddFirst("\\");
  EXPECT_EQ(ErrorOf([&] { Differentiate(store_, lone, "x", '.'); }),
            "List index out of bounds (0)");
  TreeNode* one = store_.AddChild(nullptr, "*");
  Node(one, "x");
  EXPECT_EQ(ErrorOf([&] { Differentiate(store_, one, "x", '.'); }), "List index out of bounds (0)");
  EXPECT_EQ(TreeText(one), R"("*"("x"))");  // unchanged
  // The exponent, child 1, is read before the base, so the message names index 1 although child 0
  // is missing too.
  TreeNode* power = store_.AddChild(nullptr, "pow @F");
  EXPECT_EQ(ErrorOf([&] { Differentiate(store_, power, "x", '.'); }),
            "List index out of bounds (1)");
}

// The operand x is taken away from the node, and the two factors are appended behind whatever is
// left, so the extra child becomes the first operand of the product.
TEST_F(DifferentiateTest, ExtraChildrenStayAheadOfTheBuiltOnes) {
  TreeNode* node = store_.AddFirst("sin @F");
  Node(node, "x");
  Node(node, "extra");
  Differentiate(store_, node, "x", '.');
  EXPECT_EQ(TreeText(node), R"("*"("extra", "cos @F"("x"), "1"))");
}

// A ";" at the top level starts another root. The expansion works on the first one and must leave
// the second, and the count of roots, as they were.
TEST(ExpandDiffNodes, KeepsTheFirstRootAndTheNumberOfRoots) {
  TreeStore store;
  EXPECT_EQ(Expanded(store, "diff(x*y;x);b"), R"("+"("*"("1", "y"), "*"("x", "0")))");
  EXPECT_EQ(store.RootCount(), 2u);
  EXPECT_EQ(TreeText(store.Root(1)), R"("b")");
}

// Here the simplifier runs after the expansion. For diff(x/y;x), 1*y becomes y, x*0 becomes 0 and
// y-0 becomes y, which leaves y/sqr(y), since no rule cancels the common factor. For
// diff(exp(2*x);x), the factor 0*x + 2*1 folds to 2.
TEST(CompileWithDiff, DerivativesAreSimplified) {
  TreeStore store;
  const std::pair<const char*, const char*> cases[] = {
      {"diff(x*x;x)", "+ @F | x | x"},
      {"diff(diff(x*x;x);x)", "2 @N"},
      {"diff(pow(x;3);x)", "* @F | 3 @N | pow @F | x | 2 @N"},
      {"diff(sin(x);x)", "cos @F | x"},
      {"diff(x/y;x)", "/ @F | y | sqr @F | y"},
      {"diff(exp(2*x);x)", "* @F | 2 @N | exp @F | * @F | 2 @N | x"},
  };
  for (const auto& [text, tokens] : cases) {
    EXPECT_EQ(TokensText(CompileExpression(text, store)), tokens) << text;
  }
}

// Each of the 300000 terms differentiates to 1, and the additions fold to their count. Recursion
// along a chain this deep could exhaust the call stack.
TEST(CompileWithDiff, DeepTreesAreDifferentiatedWithoutRecursion) {
  TreeStore store;
  std::string sum = "diff(x";
  for (int i = 1; i < 300000; ++i) sum += "+x";
  sum += ";x)";
  EXPECT_EQ(TokensText(CompileExpression(sum, store)), "300000 @N");

  // The negation is differentiated in place, so the tree stays as deep as it was.
  std::string nested = "diff(";
  // The number of negations is even, so the signs cancel and the derivative is 1, not -1.
  for (int i = 0; i < 100000; ++i) nested += "neg(";
  nested += "x";
  nested += std::string(100000, ')');
  nested += ";x)";
  EXPECT_EQ(TokensText(CompileExpression(nested, store)), "1 @N");
}

// The product and power rules repeat their operands in the result, so each nested diff multiplies
// the size of the tree. Six levels exceed 5000 nodes from a text of fewer than 60 characters.
TEST(CompileWithDiff, GrowthStopsAtTheNodeLimitAndTheStoreStaysUsable) {
  TreeStore store(5000);
  std::string text = "pow(x;y)";
  for (int i = 0; i < 6; ++i) text = "diff(" + text + ";x)";
  EXPECT_EQ(ErrorOf([&] { CompileExpression(text, store); }),
            "Expression too large: its tree would exceed 5000 nodes");
  // A compile clears the store first, so nodes left by the failed one do not count towards the
  // limit.
  EXPECT_EQ(TokensText(CompileExpression("diff(x*x;x)", store)), "+ @F | x | x");
}

}  // namespace
}  // namespace boolequ
