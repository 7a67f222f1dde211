/*
 * Checks how expression text becomes trees in a TreeStore. A parse fills an empty first root that
 * the caller adds, and a ";" outside brackets adds further roots beside it. Two tables give exact
 * trees for well-formed and malformed text. A slow, direct parser then serves as the reference for
 * random short texts, and huge inputs are checked by their node counts.
 */
#include "m_tree/parse_expression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/tree_text.h"

namespace boolequ {
namespace {

using testing::TreeText;

// All roots of the store after parsing the text into a fresh first root, joined by " ; ".
std::string ParseToText(const std::string& text) {
  TreeStore store;
  ParseExpression(text, store, store.AddFirst(""));
  std::string out;
  for (std::size_t i = 0; i < store.RootCount(); ++i) {
    if (i > 0) out += " ; ";
    out += TreeText(store.Root(i));
  }
  return out;
}

// A pair goes when the first parenthesis is not closed before the final one: "((a)" becomes "(a",
// but "(a))" stays, since its first parenthesis closes early. A bare "()" is kept, while "(())"
// shrinks to nothing; the parser accordingly builds a node " @F" for the first and an empty node
// for the second.
TEST(StripOuterParens, RemovesOnlyParenthesesThatEncloseEverything) {
  const std::pair<const char*, const char*> cases[] = {
      {"()", "()"},
      {"(a)", "a"},
      {"((a+b))", "a+b"},
      {"(())", ""},
      {"(a)+(b)", "(a)+(b)"},
      {"((a)", "(a"},
      {"(a))", "(a))"},
      {"", ""},
      {"(", "("},
      {"((()))", ""},
      {"([a)]", "([a)]"},
      {"((a)(b))", "(a)(b)"},
      {"(]", "(]"},
      {"(a)b)", "(a)b)"},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(StripOuterParens(text), stripped) << text;
}

struct ParseCase {
  const char* text;
  const char* tree;  // every root, joined by " ; "
};

// The split falls on the last operator of the loosest kind, which makes chains lean left. It also
// explains "a*-b": the minus binds looser than "*", so the product is left with an empty right
// operand. In "(a;b)+c" the ";" is met while the left operand is parsed, so b becomes another
// child of "+", ahead of c.
TEST(ParseExpression, BuildsTheTreesOfTheExamples) {
  const ParseCase cases[] = {
      {"a+b*c", R"t("+"("a", "*"("b", "c")))t"},
      {"a-b-c", R"t("-"("-"("a", "b"), "c"))t"},
      {"a/b*c", R"t("*"("/"("a", "b"), "c"))t"},
      {"a^b^c", R"t("^"("^"("a", "b"), "c"))t"},
      {"a<b<c", R"t("<"("<"("a", "b"), "c"))t"},
      {"2*(a+b)^2", R"t("*"("2", "^"("+"("a", "b"), "2")))t"},
      {"((a+b))", R"t("+"("a", "b"))t"},
      {"-a", R"t("-"("0", "a"))t"},
      {"-a*b", R"t("-"("0", "*"("a", "b")))t"},
      {"a*(-b)", R"t("*"("a", "-"("0", "b")))t"},
      {"-(a+b)", R"t("-"("0", "+"("a", "b")))t"},
      {"x=-1", R"t("="("x", "-"("0", "1")))t"},
      {"a*-b", R"t("-"("*"("a", ""), "b"))t"},
      {"+a", R"t("+"("", "a"))t"},
      {"sin(x)^2", R"t("^"("sin @F"("x"), "2"))t"},
      {"not(a)*b", R"t("*"("not @F"("a"), "b"))t"},
      {"pow(a;b)", R"t("pow @F"("a", "b"))t"},
      {"diff(x^2;x)", R"t("diff @F"("^"("x", "2"), "x"))t"},
      {"f(x)+g(y;z)", R"t("+"("f @F"("x"), "g @F"("y", "z")))t"},
      {"m[i;j]+1", R"t("+"("m @A"("i", "j"), "1"))t"},
      {"f()", R"t("f @F"(""))t"},
      {"a>=b", R"t(">="("a", "b"))t"},
      {"a<=b<c", R"t("<"("<="("a", "b"), "c"))t"},
      {"a=b>=c", R"t("="("a", ">="("b", "c")))t"},
      {"(a+b)=c", R"t("="("+"("a", "b"), "c"))t"},
      {"(a=b)+c", R"t("+"("="("a", "b"), "c"))t"},
      {"x:y:z", R"t(":"(":"("x", "y"), "z"))t"},
      {"a + b", R"t("+"("a ", " b"))t"},
      {"f (x)", R"t("f  @F"("x"))t"},
      {"a;b", R"t("a" ; "b")t"},
      {"(a;b)+c", R"t("+"("a", "b", "c"))t"},
      {"a==b", R"t("=="("a", "b"))t"},
      {"a!=b", R"t("!="("a", "b"))t"},
      {"a:b=c", R"t(":"("a", "="("b", "c")))t"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseToText(c.text), c.tree) << c.text;
}

TEST(ParseExpression, HandlesTheEdgeCasesOfMalformedText) {
  // The raw strings need the delimiter t because a tree text such as "b)" holds a parenthesis
  // followed by a quote, which would end a plain raw string. Leaf texts are cut to 23 bytes, but
  // the 26-letter name before "(" is kept whole.
  const ParseCase cases[] = {
      {"", R"t("")t"},
      {"(())", R"t("")t"},
      {"()", R"t(" @F"(""))t"},
      {"-", R"t("-"("0", ""))t"},
      {"+", R"t("+"("", ""))t"},
      {"123456789012345678901234567", R"t("12345678901234567890123")t"},
      {"abcdefghijklmnopqrstuvwxyz(x)", R"t("abcdefghijklmnopqrstuvwxyz @F"("x"))t"},
      {"f(;x)", R"t("f @F"(";x", "x"))t"},
      {"(a+b", R"t(" @F"("+"("a", "")))t"},
      {"a+b)", R"t("+"("a", "b)"))t"},
      {"a)-b", R"t("a)-b")t"},
      {"f(x)(y)", R"t("f @F"("x) @F"("")))t"},
      {"(a)(b)", R"t(" @F"("a) @F"("")))t"},
      {"2(a)", R"t("2 @F"("a"))t"},
      {"a<>b", R"t(">"("a<", "b"))t"},
      {"a=<b", R"t("="("a", "<b"))t"},
      {"a>=", R"t(">="("a", ""))t"},
      {"a\\b", R"t("a\b")t"},
      {"a!b", R"t("a!b")t"},
      {"a&b", R"t("a&b")t"},
      {"[a+b]", R"t(" @A"("+"("a", "b")))t"},
      {"([a+b])", R"t(" @A"("+"("a", "b")))t"},
      {"(a[)+b]", R"t("+"("a @A"(""), "b]"))t"},
      {"a;b;c", R"t("a" ; "b" ; "c")t"},
      {"f(a;b;c)", R"t("f @F"("a", "b", "c"))t"},
      {"-;x", R"t("-"("0", "") ; "x")t"},
      {"f(-;x)", R"t("f @F"("-"("0", ""), "x"))t"},
      {";", R"t(";" ; "")t"},
      {"=a", R"t("=a")t"},
      {"a=", R"t("a=")t"},
      {"a==", R"t("=="("a", ""))t"},
      {"a<==b", R"t("=="("a<", "b"))t"},
      {"(-a)", R"t("-"("0", "a"))t"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseToText(c.text), c.tree) << c.text;
}

// The parser as written in our design notes, scan by scan on copies of the text. The fast
// parser must build the same trees.
void ReferenceParse(std::string text, TreeStore& store, TreeNode* node) {
  text = StripOuterParens(text);
  // The node keeps the text it has. For "f(;x)" the argument was already given the text ";x", and
  // the empty part before the ";" leaves that in place.
  if (text.empty()) return;
  // A leading minus becomes a subtraction from 0, so "-a*b" is parsed as "0-a*b".
  if (text[0] == '-') text = "0" + text;
  node->SetText(text.substr(0, 23));
  const std::size_t n = text.size();
  // Positions count from 1, which leaves 0 free to mean "no split". An entry is true when both
  // depths are zero after that character, so a closing parenthesis can be at top level but an
  // opening one is not.
  std::vector<bool> top(n + 1, false);
  int p_depth = 0, b_depth = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    const char c = text[i - 1];
    if (c == '(') ++p_depth;
    if (c == ')') --p_depth;
    // Brackets count only outside parentheses: in "(a[)+b]" the "[" is ignored and the "+" can
    // split. An unmatched ")" drives the depth to -1, which is why "a)-b" stays one leaf.
    if (p_depth == 0 && c == '[') ++b_depth;
    if (p_depth == 0 && c == ']') --b_depth;
    top[i] = p_depth == 0 && b_depth == 0;
  }
  auto at = [&](std::size_t i) { return text[i - 1]; };
  for (std::size_t i = 1; i <= n; ++i) {
    if (top[i] && at(i) == ';') {
      ReferenceParse(text.substr(0, i - 1), store, node);
      // The rest becomes a sibling, under the same parent as this node, or a new root when the
      // node is a root. The part before the ";" has to be parsed first, so that siblings stay in
      // text order.
      ReferenceParse(text.substr(i), store, store.AddChild(node->Parent(), ""));
      return;
    }
  }
  std::size_t split = 0, length = 1;
  auto last = [&](std::size_t lo, std::size_t hi, auto fits) {
    for (std::size_t i = hi; i >= lo && i >= 1; --i) {
      if (top[i] && fits(i)) return i;
    }
    return std::size_t{0};
  };
  split = last(1, n, [&](std::size_t i) { return at(i) == ':'; });
  // A single "=" binds looser than the other comparisons, so "a=b>=c" splits at the "=". The range
  // 2 to n-1 keeps both neighbours inside the text and leaves "=a" and "a=" as plain leaves.
  if (!split && n >= 3) {
    split = last(2, n - 1, [&](std::size_t i) {
      const char prev = at(i - 1);
      return at(i) == '=' && at(i + 1) != '=' && prev != '=' && prev != '!' && prev != '<' &&
             prev != '>';
    });
  }
  // Scanning from the right, "a<==b" meets the pair "==" before the "<", which gives "==" with the
  // operands "a<" and "b".
  if (!split && n >= 3) {
    split = last(2, n - 1, [&](std::size_t i) {
      const bool two =
          (at(i) == '=' || at(i) == '!' || at(i) == '<' || at(i) == '>') && at(i + 1) == '=';
      return two || at(i) == '<' || at(i) == '>';
    });
    if (split && at(split + 1) == '=') length = 2;
  }
  // The groups run from loosest to tightest, and once a split is found the later ones are skipped.
  for (const char* ops : {"+-", "*/", "^"}) {
    if (!split) {
      split = last(
          1, n, [&](std::size_t i) { return std::string(ops).find(at(i)) != std::string::npos; });
    }
  }
  if (split) {
    node->SetText(text.substr(split - 1, length));
    ReferenceParse(text.substr(0, split - 1), store, store.AddChild(node, ""));
    ReferenceParse(text.substr(split - 1 + length), store, store.AddChild(node, ""));
    return;
  }
  const std::size_t open = text.find_first_of("([");
  if (open != std::string::npos) {
    node->SetText(text.substr(0, open) + (text[open] == '(' ? " @F" : " @A"));
    // The last character is dropped as the closing bracket without a look at it, so "(a+b" loses
    // its b. If the opening bracket is itself last, the count wraps to a huge value and substr
    // yields an empty string.
    ReferenceParse(text.substr(open + 1, n - open - 2), store, store.AddChild(node, ""));
  }
}

TEST(ParseExpression, AgreesWithTheScanByScanReferenceOnRandomTexts) {
  const std::string alphabet = "ab1-+*/^=<>!:;()[]( ) ";
  // The standard fixes the output of mt19937, so the constant seed and plain remainders give the
  // same texts in each run. Lengths run from 0 to 13.
  std::mt19937 random(20261214);
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 14, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    TreeStore fast, reference;
    ParseExpression(text, fast, fast.AddFirst(""));
    ReferenceParse(text, reference, reference.AddFirst(""));
    // This has to stop the test on a mismatch, because the loop below indexes both stores by the
    // same count.
    ASSERT_EQ(fast.RootCount(), reference.RootCount()) << text;
    for (std::size_t i = 0; i < fast.RootCount(); ++i) {
      ASSERT_EQ(TreeText(fast.Root(i)), TreeText(reference.Root(i))) << "'" << text << "'";
    }
  }
}

TEST(ParseExpression, EveryByteIsAnOrdinaryCharacter) {
  std::string text = "a";
  // The zero byte is added as a char, since a string literal "\0" would append nothing.
  text += '\0';
  text += "\xff\x01+b";
  EXPECT_EQ(ParseToText(text), "\"+\"(\"a" + std::string(1, '\0') + "\xff\x01\", \"b\")");
}

// Huge texts of every shape parse without deep recursion.
struct HugeCase {
  // Shown on failure in place of the text, which can be a megabyte long.
  const char* name;
  std::string text;
  std::size_t nodes;
};

TEST(ParseExpression, ParsesMegabyteTextsOfAnyNesting) {
  auto repeat = [](const std::string& piece, std::size_t count) {
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
  };
  // A million "(" lose their first and last character at each level, which makes 500,000 nodes and
  // an empty innermost one. For the minuses, each one is a node with an empty right operand, and
  // the leading 0 adds one: 2 * 1,000,000 + 1.
  const HugeCase cases[] = {
      {"a million (", repeat("(", 1'000'000), 500'001},
      {"200,000 nested calls", repeat("f(", 200'000) + "x" + repeat(")", 200'000), 200'001},
      {"300,000 nested brackets", repeat("[", 300'000) + "a" + repeat("]", 300'000), 300'001},
      {"a 500,000-term sum", repeat("a+", 499'999) + "a", 999'999},
      {"a 500,000-argument call", std::string("f(a").append(repeat(";a", 499'999)).append(")"),
       500'001},
      {"a million unary minuses", repeat("-", 1'000'000), 2'000'001},
  };
  for (const auto& c : cases) {
    // The store is destroyed at the end of each pass, so freeing such deep trees is exercised too.
    TreeStore store;
    ParseExpression(c.text, store, store.AddFirst(""));
    EXPECT_EQ(store.NodeCount(), c.nodes) << c.name;
  }
}

}  // namespace
}  // namespace boolequ
