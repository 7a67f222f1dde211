// The expression tree store: an ordered list of roots, each node carrying one text, an
// ordered list of children and a parent. A node reference stays valid while other nodes are
// added, deleted or changed; it becomes invalid only when the node itself or an ancestor is
// deleted, or the store is cleared.
//
// No operation recurses along the tree, so trees of any depth are safe.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace boolequ {

class TreeStore;

class TreeNode {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // The number of children.
  int Count() const { return static_cast<int>(children_.size()); }
  // The child with the given index; raises "List index out of bounds (%d)" when there is none.
  TreeNode* Item(int index) const;
  // The parent, or nullptr for a root.
  TreeNode* Parent() const { return parent_; }
  // The children in order, for readers that walk the tree.
  const std::vector<TreeNode*>& Children() const { return children_; }

 private:
  friend class TreeStore;
  std::string text_;
  std::vector<TreeNode*> children_;
  TreeNode* parent_ = nullptr;
};

class TreeStore {
 public:
  // Far above what any text of a few MiB parses into, and well below what exhausts memory
  // (a node costs about 90 bytes).
  static constexpr std::size_t kDefaultMaxNodes = 4'000'000;

  explicit TreeStore(std::size_t max_nodes = kDefaultMaxNodes) : max_nodes_(max_nodes) {}
  TreeStore(const TreeStore&) = delete;
  TreeStore& operator=(const TreeStore&) = delete;

  // Deletes every node.
  void Clear();
  // Makes a new root before all roots and returns it.
  TreeNode* AddFirst(std::string text);
  // Appends a new last child of parent; with no parent, a new root after all roots.
  TreeNode* AddChild(TreeNode* parent, std::string text);
  // Appends a new last child of the sibling's parent; with no sibling or a root as the
  // sibling, a new root after all roots.
  TreeNode* Add(TreeNode* sibling, std::string text);
  // The node at the given index in pre-order over all roots (index 0 is the first root), or
  // nullptr when there are not that many nodes.
  TreeNode* GetNodeFromIndex(std::size_t index) const;
  // Removes the node with its whole subtree; later siblings move down one index.
  void Delete(TreeNode* node);
  // Merges the source node into the target: the target takes the source's text, the source's
  // children (in order, with their subtrees, keeping their identity) are appended after the
  // target's own children, and the source node itself leaves the tree (its later siblings move
  // down one index). The source may lie anywhere except at or above the target, inside the
  // target's subtree included. Makes no node, so it works with the store at its node limit;
  // raises nothing but std::bad_alloc, and then changes nothing.
  void MergeInto(TreeNode* source, TreeNode* target);

  std::size_t RootCount() const { return roots_.size(); }
  TreeNode* Root(std::size_t index) const { return roots_.at(index); }
  // Live nodes in the store.
  std::size_t NodeCount() const { return live_nodes_; }

 private:
  TreeNode* NewNode(std::string text, TreeNode* parent);
  // The list that holds the node: its parent's children, or the roots.
  std::vector<TreeNode*>& SiblingsOf(TreeNode* node);
  // Takes the node out of the list that holds it; its subtree stays attached to it.
  void Unlink(TreeNode* node);
  // Returns the node, already unlinked and without children, to the free list.
  void Release(TreeNode* node);

  std::deque<TreeNode> pool_;
  std::vector<TreeNode*> free_;
  std::vector<TreeNode*> roots_;
  std::size_t live_nodes_ = 0;
  std::size_t max_nodes_;
};

// Calls visit(node) for every node of the subtree in post-order, without recursion. A node's
// child count is taken once, when the walk enters it, and each child is fetched by index when
// its turn comes, so a visit may rewrite the subtree of the node it is given.
template <class Visit>
void WalkPostOrder(TreeNode* node, Visit&& visit) {
  struct Frame {
    TreeNode* node;
    int count;
    int next;
  };
  std::vector<Frame> path{{node, node->Count(), 0}};
  while (!path.empty()) {
    Frame& top = path.back();
    if (top.next < top.count) {
      TreeNode* child = top.node->Item(top.next++);
      path.push_back({child, child->Count(), 0});
      continue;
    }
    TreeNode* done = top.node;
    path.pop_back();
    visit(done);
  }
}

// Whether the text is a number for the engine: after deleting the first "E-" and then the
// first "E+", every character is a digit, "." or ",", or a "-" standing first in a text of at
// least two characters. The empty text is a number.
bool IsNumberText(std::string_view text);

// Sets the target's text to the source's and appends deep copies of the source's children
// after the target's own. The target must not lie inside the source's subtree.
void CopySubtree(TreeStore& store, const TreeNode* source, TreeNode* target);

}  // namespace boolequ
