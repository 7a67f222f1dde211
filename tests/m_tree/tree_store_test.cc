/*
 * Checks the node store behind the expression trees: which texts count as numbers, how subtrees
 * are copied, deleted and merged, how nodes are numbered, and what a full store does. The tests
 * build small trees through a store, change them, and compare the outcome with TreeText, which
 * writes a node's quoted text followed by its children in parentheses. The store owns the nodes
 * and the tests hold plain pointers, so a pointer may be used only until its node is deleted or
 * merged away. The limit tests create their own small store; the other tree tests share a fixture.
 */
#include "m_tree/tree_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "m_tree/engine_error.h"
#include "tests/tree_text.h"

namespace boolequ {
namespace {

using testing::TreeText;

struct NumberCase {
  const char* text;
  bool number;
};

// The expected values fit this reading: one "E-" and one "E+" are dropped, then the rest may hold
// a leading minus followed by digits, dots and commas. "1E-5E-3" keeps its second "E-" and fails;
// "-E-" shrinks to a lone "-" and fails, while "E+E-" shrinks to the empty text, which passes.
TEST(IsNumberText, FollowsTheExponentRemovalAndCharacterRules) {
  const NumberCase cases[] = {
      {"", true},      {"-", false},       {"-5", true},    {"5-", false},      {"--5", false},
      {"-.", true},    {"1E5", false},     {"1E-5", true},  {"1E+5", true},     {"1E-", true},
      {"E-", true},    {"E+E-", true},     {"1e-5", false}, {"1E-5E-3", false}, {"-E-", false},
      {"1.2.3", true}, {"1,5", true},      {",", true},     {"+5", false},      {" 5", false},
      {"0", true},     {"1E+5E+5", false}, {"E-E+", true},  {"-1E-5", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNumberText(c.text), c.number) << "'" << c.text << "'";
}

// gtest builds a new fixture object for each test, so every test starts with an empty store.
class TreeStoreTest : public ::testing::Test {
 protected:
  TreeNode* Node(TreeNode* parent, const char* text) { return store.AddChild(parent, text); }
  TreeStore store;
};

// The target takes over the source's text but keeps its own children first: "t"("a", "b") becomes
// "x" with "a", "b" and then the copies of "c" and "d".
TEST_F(TreeStoreTest, CopySubtreeAppendsCopiesAfterTheTargetsOwnChildren) {
  TreeNode* target = store.AddFirst("t");
  Node(target, "a");
  Node(target, "b");
  TreeNode* source = Node(nullptr, "x");
  Node(Node(source, "c"), "c1");
  Node(source, "d");
  CopySubtree(store, source, target);
  EXPECT_EQ(TreeText(target), R"("x"("a", "b", "c"("c1"), "d"))");
  EXPECT_EQ(TreeText(source), R"("x"("c"("c1"), "d"))");
  // The copy is independent of its source.
  source->Item(0)->SetText("changed");
  store.Delete(source->Item(1));
  EXPECT_EQ(TreeText(target), R"("x"("a", "b", "c"("c1"), "d"))");
}

TEST_F(TreeStoreTest, CopySubtreeFromALeafChangesOnlyTheText) {
  TreeNode* target = store.AddFirst("t");
  Node(target, "a");
  CopySubtree(store, Node(nullptr, "leaf"), target);
  EXPECT_EQ(TreeText(target), R"("leaf"("a"))");
}

TEST_F(TreeStoreTest, DeletingAChildShiftsLaterSiblingsDown) {
  TreeNode* node = store.AddFirst("n");
  Node(node, "a");
  TreeNode* b = Node(node, "b");
  Node(Node(node, "c"), "c1");
  store.Delete(node->Item(0));
  EXPECT_EQ(node->Count(), 2);
  EXPECT_EQ(node->Item(0), b);
  store.Delete(node->Item(0));
  EXPECT_EQ(TreeText(node), R"("n"("c"("c1")))");
  // Five nodes were built and the leaves "a" and "b" deleted, which leaves "n", "c" and "c1".
  EXPECT_EQ(store.NodeCount(), 3u);
}

// The number in the message is the index minus the child count, not the index itself: index 5 on a
// node with one child reports 4.
TEST_F(TreeStoreTest, MissingChildRaisesTheIndexErrorWithIndexLessCount) {
  TreeNode* one = store.AddFirst("one");
  Node(one, "a");
  TreeNode* none = Node(nullptr, "none");
  struct Case {
    TreeNode* node;
    int index;
    const char* message;
  };
  const Case cases[] = {{one, 1, "List index out of bounds (0)"},
                        {none, 2, "List index out of bounds (2)"},
                        {none, 0, "List index out of bounds (0)"},
                        {one, 5, "List index out of bounds (4)"}};
  for (const auto& c : cases) {
    try {
      c.node->Item(c.index);
      ADD_FAILURE() << "no error for index " << c.index;
    } catch (const EngineError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(TreeStoreTest, NodesWithoutParentOrSiblingBecomeTheLastRoot) {
  TreeNode* first = store.AddFirst("first");
  TreeNode* second = store.AddChild(nullptr, "second");
  TreeNode* third = store.Add(nullptr, "third");
  TreeNode* fourth = store.Add(first, "fourth");  // a root as the sibling
  ASSERT_EQ(store.RootCount(), 4u);
  EXPECT_EQ(store.Root(1), second);
  EXPECT_EQ(store.Root(2), third);
  EXPECT_EQ(store.Root(3), fourth);
  EXPECT_EQ(store.GetNodeFromIndex(0), first);
  TreeNode* child = Node(first, "child");
  EXPECT_EQ(store.Add(child, "sibling")->Parent(), first);
  // Index 1 is the child and not the second root, so the numbering goes down into a root's subtree
  // before it reaches the next root.
  EXPECT_EQ(store.GetNodeFromIndex(1), child);
}

TEST_F(TreeStoreTest, ReferencesStayValidWhileOtherNodesChange) {
  TreeNode* root = store.AddFirst("root");
  TreeNode* keep = Node(root, "keep");
  for (int i = 0; i < 10000; ++i) Node(root, "x");
  // Item(1) is the first "x" behind "keep", so the deletions shift thousands of siblings while
  // "keep" stays at index 0.
  for (int i = 0; i < 5000; ++i) store.Delete(root->Item(1));
  keep->SetText("kept");
  EXPECT_EQ(root->Item(0), keep);
  EXPECT_EQ(keep->Text(), "kept");
  EXPECT_EQ(keep->Parent(), root);
}

// A chain a million levels deep: one stack frame per level could exhaust the call stack, so the
// deletion has to walk the nodes without recursion.
TEST_F(TreeStoreTest, DeletingAVeryDeepSubtreeDoesNotRecurse) {
  TreeNode* node = store.AddFirst("root");
  for (int i = 0; i < 1'000'000; ++i) node = Node(node, "d");
  store.Delete(store.GetNodeFromIndex(0)->Item(0));
  EXPECT_EQ(store.NodeCount(), 1u);
}

TEST_F(TreeStoreTest, MergeIntoMovesTheSourceWhereverItLies) {
  // The target "t"("a", "s"("s1"("s2"), "s3"), "b") and a second tree "r"("o"("o1"), "z").
  struct Case {
    const char* name;
    const char* source;  // the path of the source, e.g. "t10" is t.Item(1).Item(0)
    const char* tree;    // the target's tree afterwards
    const char* other;   // the second tree afterwards
  };
  const Case cases[] = {
      {"a child", "t1", R"("s"("a", "b", "s1"("s2"), "s3"))", R"("r"("o"("o1"), "z"))"},
      {"a grandchild", "t10", R"("s1"("a", "s"("s3"), "b", "s2"))", R"("r"("o"("o1"), "z"))"},
      {"a leaf", "t0", R"("a"("s"("s1"("s2"), "s3"), "b"))", R"("r"("o"("o1"), "z"))"},
      {"another tree", "r0", R"("o"("a", "s"("s1"("s2"), "s3"), "b", "o1"))", R"("r"("z"))"},
  };
  for (const auto& c : cases) {
    store.Clear();
    TreeNode* target = store.AddFirst("t");
    Node(target, "a");
    TreeNode* s = Node(target, "s");
    Node(Node(s, "s1"), "s2");
    Node(s, "s3");
    Node(target, "b");
    TreeNode* other = Node(nullptr, "r");
    Node(Node(other, "o"), "o1");
    Node(other, "z");
    TreeNode* source = c.source[0] == 't' ? target : other;
    for (const char* step = c.source + 1; *step != '\0'; ++step) source = source->Item(*step - '0');
    // Copied before the merge, because the source node is gone afterwards and can no longer list
    // its children.
    const std::vector<TreeNode*> moved = source->Children();

    store.MergeInto(source, target);
    EXPECT_EQ(TreeText(target), c.tree) << c.name;
    EXPECT_EQ(TreeText(other), c.other) << c.name;
    // Eleven nodes were built; the merge uses up just the source node.
    EXPECT_EQ(store.NodeCount(), 10u) << c.name;
    EXPECT_EQ(store.RootCount(), 2u) << c.name;
    EXPECT_EQ(store.GetNodeFromIndex(0), target) << c.name;
    // The moved children keep their identity and now hang below the target, in order.
    ASSERT_GE(target->Count(), static_cast<int>(moved.size())) << c.name;
    // The moved children stand last: for "t1" the target ends with four children, two of them
    // moved, so the first moved one is at index 2.
    const int first = target->Count() - static_cast<int>(moved.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
      EXPECT_EQ(target->Item(first + static_cast<int>(i)), moved[i]) << c.name;
      EXPECT_EQ(moved[i]->Parent(), target) << c.name;
    }
  }
}

TEST(TreeStoreLimit, MergeIntoWorksWithTheStoreFull) {
  TreeStore store(4);
  TreeNode* root = store.AddFirst("+");
  store.AddChild(root, "0");
  store.AddChild(store.AddChild(nullptr, "a"), "x");  // a second root: the store is full
  EXPECT_THROW(store.AddChild(root, "one too many"), EngineError);
  // A merge that needed even one new node would fail here, as all four places are taken.
  store.MergeInto(store.Root(1), root);
  EXPECT_EQ(TreeText(root), R"("a"("0", "x"))");
  EXPECT_EQ(store.RootCount(), 1u);
  EXPECT_EQ(store.NodeCount(), 3u);
  EXPECT_NO_THROW(store.AddChild(root, "fits again"));
}

TEST(TreeStoreLimit, TheNodeLimitFailsWithAMessageThatNamesIt) {
  TreeStore store(5);
  TreeNode* root = store.AddFirst("");
  for (int i = 0; i < 4; ++i) store.AddChild(root, "a");  // exactly at the limit
  try {
    store.AddChild(root, "one too many");
    ADD_FAILURE() << "no error past the limit";
  } catch (const EngineError& e) {
    EXPECT_STREQ(e.what(), "Expression too large: its tree would exceed 5 nodes");
  }
  EXPECT_EQ(root->Count(), 4);
  store.Delete(root->Item(0));
  EXPECT_NO_THROW(store.AddChild(root, "fits again"));
}

}  // namespace
}  // namespace boolequ
