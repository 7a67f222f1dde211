/*
 * Tests the whole way from an expression's text to its token list: parsing, expansion of diff
 * nodes, simplification, and the walk that writes the first root's tree in pre-order with tags for
 * the kind of text. The tree stays in the caller's store after a compile, so roots and nodes can
 * be counted alongside the tokens. Further tests cover the node limit, the callbacks between the
 * stages, and two threads compiling with different separators.
 */
#include "m_tree_compile/compile_expression.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "m_tree/engine_error.h"
#include "tests/tree_text.h"

namespace boolequ {
namespace {

using testing::TokensText;

// The number test comes first, so "-5" and "1E-5" get @N in spite of the minus sign, as does the
// empty text, while "1E5" is no number here. Otherwise an operator character adds @F unless that
// tag is already in the text: "x @F+" stays as it is, but "m @A+" gains one. Neither ":" nor "\"
// counts as such a character.
TEST(TagToken, MarksEachKindOfText) {
  const std::pair<const char*, const char*> cases[] = {
      {"3", "3 @N"},     {"-5", "-5 @N"},      {"1E-5", "1E-5 @N"},   {"", " @N"},
      {"+", "+ @F"},     {">=", ">= @F"},      {"==", "== @F"},       {"!=", "!= @F"},
      {":", ":"},        {"sin @F", "sin @F"}, {"m @A", "m @A"},      {"a", "a"},
      {"a&b", "a&b @F"}, {"a)-b", "a)-b @F"},  {"a\\b", "a\\b"},      {"x @F+", "x @F+"},
      {"1E5", "1E5"},    {"1E15", "1E15"},     {"0,5", "0,5 @N"},     {"a!", "a! @F"},
      {"a^b", "a^b @F"}, {"(a;b)", "(a;b)"},   {"m @A+", "m @A+ @F"}, {" @F", " @F"},
  };
  for (const auto& [text, token] : cases) EXPECT_EQ(TagToken(text), token) << text;
}

struct CompileCase {
  const char* text;
  const char* tokens;  // joined by " | "
};

// Spaces stay with the operands, so "a + b" yields "a " and " b". A ";" at the top level starts
// another root, which is not written, so "a;b" gives a alone; inside parentheses it adds a child,
// and (a;b)+c is a "+" with three.
TEST(CompileExpression, SerializesTheTreeInPreOrderWithTags) {
  const CompileCase cases[] = {
      {"a+b*c", "+ @F | a | * @F | b | c"},
      {"b+a*c", "+ @F | b | * @F | a | c"},
      {"not(a)*b", "* @F | not @F | a | b"},
      {"m[i;j]+1", "+ @F | m @A | i | j | 1 @N"},
      {"a>=b", ">= @F | a | b"},
      {"x:y", ": | x | y"},
      {"()", " @F |  @N"},
      {"", " @N"},
      {"(())", " @N"},
      {"a;b", "a"},
      {"a&b", "a&b @F"},
      {"a\\b", "a\\b"},
      {"a + b", "+ @F | a  |  b"},
      {"0,5", "0,5 @N"},
      {"1.0", "1.0 @N"},
      {"(a;b)+c", "+ @F | a | b | c"},
      {"f(x)+g(y;z)", "+ @F | f @F | x | g @F | y | z"},
  };
  TreeStore store;
  for (const auto& c : cases)
    EXPECT_EQ(TokensText(CompileExpression(c.text, store)), c.tokens) << c.text;
}

TEST(CompileExpression, ClearsTheStoreSoCompilesDoNotSeeEachOther) {
  TreeStore store;
  const TokenList first = CompileExpression("a;b;c", store);
  EXPECT_EQ(store.RootCount(), 3u);
  // If the old roots were kept, there would be six after this call.
  const TokenList second = CompileExpression("a;b;c", store);
  EXPECT_EQ(first, second);
  EXPECT_EQ(store.RootCount(), 3u);
  EXPECT_EQ(TokensText(CompileExpression("x", store)), "x");
  EXPECT_EQ(store.RootCount(), 1u);
  EXPECT_EQ(store.NodeCount(), 1u);
}

TEST(CompileExpression, TheNodeLimitEndsACompileWithItsMessage) {
  // A sum of n terms takes n operands and n-1 operators, so five terms make 9 nodes and six make
  // 11, on either side of this limit.
  TreeStore store(10);
  EXPECT_EQ(CompileExpression("a+b+c+d+e", store).size(), 9u);  // 9 nodes: fits
  try {
    CompileExpression("a+b+c+d+e+f", store);  // 11 nodes
    ADD_FAILURE() << "no error past the limit";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Expression too large: its tree would exceed 10 nodes");
  }
}

// The simplifier's and the diff expansion's subtree moves make no temporary node, so a compile
// succeeds with the limit as small as its parsed tree: "0+a" fits a store of 3 nodes.
TEST(CompileExpression, SubtreeMovesNeedNoTemporaryRoot) {
  const struct {
    const char* text;
    std::size_t max_nodes;  // the parsed tree's nodes
    const char* tokens;
  } cases[] = {
      {"0+a", 3, "a"},
      {"neg(neg(a))", 3, "a"},
      {"diff(x;x)", 3, "1 @N"},
  };
  // The limit is given when the store is made, so each case needs a store of its own.
  for (const auto& c : cases) {
    TreeStore store(c.max_nodes);
    EXPECT_EQ(TokensText(CompileExpression(c.text, store)), c.tokens) << c.text;
  }
}

// A leaf's text is cut to 23 bytes, so the 30 n's appear shortened in each tree, while the cut
// list keeps what was typed and its full length.
TEST(CompileExpression, AWatchSeesEveryStageAndTheCutLeaves) {
  TreeStore store;
  std::vector<std::string> stages;
  std::vector<CutLeaf> cuts;
  CompileWatch watch;
  watch.cut_leaves = &cuts;
  // The cut leaf is the second operand of the product below diff, and its pointer is checked while
  // the parsed tree still stands. A failing ASSERT leaves only this callback, which is enough to
  // keep cuts[0] from being read in an empty list.
  watch.parsed = [&](const TreeNode* root) {
    stages.push_back(testing::TreeText(root));
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0].node, root->Item(0)->Item(1));
  };
  watch.differentiated = [&](const TreeNode* root) { stages.push_back(testing::TreeText(root)); };
  watch.simplified = [&](const TreeNode* root) { stages.push_back(testing::TreeText(root)); };
  const std::string name(30, 'n');
  const TokenList tokens = CompileExpression("diff(x*" + name + ";x)", store, watch);
  const std::string cut(23, 'n');
  // In the last stage 1*n becomes n, x*0 becomes 0 and n+0 becomes n, so only the cut name is
  // left.
  EXPECT_EQ(stages, (std::vector<std::string>{
                        "\"diff @F\"(\"*\"(\"x\", \"" + cut + "\"), \"x\")",
                        "\"+\"(\"*\"(\"1\", \"" + cut + "\"), \"*\"(\"x\", \"0\"))",
                        "\"" + cut + "\"",
                    }));
  EXPECT_EQ(cuts[0].typed, name);
  EXPECT_EQ(cuts[0].typed_length, 30u);
  // Watching must not affect the result: the same text without a watch gives the same tokens.
  EXPECT_EQ(tokens, CompileExpression("diff(x*" + name + ";x)", store));
  // A leaf of 300 bytes keeps at most kMaxCutLeafTyped of them as typed.
  cuts.clear();
  CompileWatch only_cuts;
  only_cuts.cut_leaves = &cuts;
  // The 23 r's just fit and are not listed, so the q's make the only entry.
  CompileExpression(std::string(300, 'q') + "+" + std::string(23, 'r'), store, only_cuts);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].typed, std::string(kMaxCutLeafTyped, 'q'));
  EXPECT_EQ(cuts[0].typed_length, 300u);
}

// Each compile reads and writes numbers with its own separator, whatever other compiles use
// meanwhile: two threads compile at once, one with "," and one with ".", many times over.
TEST(CompileExpression, TwoThreadsCompileWithDifferentDecimalSeparatorsAtOnce) {
  // One thread's inputs, expected results and tally. Each thread writes to its own Reader, so
  // wrong needs no lock.
  struct Reader {
    char separator;
    std::string own;      // its numbers: folded, differentiated and folded again
    std::string foreign;  // the other reader's numbers, which fail here
    std::string expected;
    std::string failure;
    int wrong = 0;
  };
  Reader readers[] = {
      {',', "1,5+1+diff(pow(x;2,5);x)*0,5", "1.5+1", "",
       "'1.5' is not a valid floating point value"},
      {'.', "1.5+1+diff(pow(x;2.5);x)*0.5", "1,5+1", "",
       "'1,5' is not a valid floating point value"},
  };
  // The reading of each alone, before any other thread compiles.
  for (Reader& reader : readers) {
    TreeStore store;
    reader.expected =
        TokensText(CompileExpression(reader.own, store, {.decimal_separator = reader.separator}));
  }
  // 1.5+1 folds to 2.5. The derivative is 2.5*pow(x;1.5), and the factor 0.5 behind it merges with
  // the 2.5 into 1.25 on the right.
  EXPECT_EQ(readers[0].expected, "+ @F | 2,5 @N | * @F | pow @F | x | 1,5 @N | 1,25 @N");
  EXPECT_EQ(readers[1].expected, "+ @F | 2.5 @N | * @F | pow @F | x | 1.5 @N | 1.25 @N");

  constexpr int kRounds = 2000;
  // Holds each thread until the other has arrived, so that their rounds overlap instead of running
  // one after the other.
  std::latch start(2);
  // Mismatches are counted in the thread and checked after both have ended. Only EngineError is
  // caught; another exception leaving the thread would end the program.
  const auto work = [&start](Reader& reader) {
    TreeStore store;
    const CompileOptions options{.decimal_separator = reader.separator};
    start.arrive_and_wait();
    for (int round = 0; round < kRounds; ++round) {
      if (TokensText(CompileExpression(reader.own, store, options)) != reader.expected) {
        ++reader.wrong;
      }
      try {
        CompileExpression(reader.foreign, store, options);
        // Getting here means that a number with the other thread's separator was accepted.
        ++reader.wrong;
      } catch (const EngineError& e) {
        if (e.what() != reader.failure) ++reader.wrong;
      }
    }
  };
  {
    // A thread copies its arguments, so std::ref is needed to reach the Reader itself. The end of
    // this block joins both threads, and only then is it valid to read their counts.
    std::jthread comma(work, std::ref(readers[0]));
    std::jthread point(work, std::ref(readers[1]));
  }
  EXPECT_EQ(readers[0].wrong, 0);
  EXPECT_EQ(readers[1].wrong, 0);
}

}  // namespace
}  // namespace boolequ
