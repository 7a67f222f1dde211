/*
 * Keeps trees of text nodes in a pool with stable addresses, so plain pointers link parents,
 * children and roots. New nodes pass through one function that checks the limit and reuses
 * released nodes first; removal unlinks a node from its list and then puts it on the free list.
 * Walks use explicit stacks instead of recursion, so depth costs heap memory rather than call
 * stack. The functions after the store tell number texts from others and deep-copy subtrees.
 */
#include "m_tree/tree_store.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "m_tree/engine_error.h"

namespace boolequ {

TreeNode* TreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) {
    // The error carries the distance from the count, not the index: index 5 among 3 children gives
    // 2, and -1 gives -4. Widening first keeps the subtraction from overflowing.
    throw ListIndexError(static_cast<long long>(index) - Count());
  }
  return children_[static_cast<std::size_t>(index)];
}

TreeNode* TreeStore::NewNode(std::string text, TreeNode* parent) {
  // Checked before anything changes, so hitting the limit leaves the pool, free list and count as
  // they were.
  if (live_nodes_ >= max_nodes_) throw TooManyNodesError(max_nodes_);
  TreeNode* node;
  if (!free_.empty()) {
    node = free_.back();
    free_.pop_back();
  } else {
    // A deque's emplace_back never moves existing elements, which keeps every outstanding TreeNode
    // pointer valid.
    node = &pool_.emplace_back();
  }
  node->text_ = std::move(text);
  node->parent_ = parent;
  ++live_nodes_;
  return node;
}

void TreeStore::Clear() {
  roots_.clear();
  free_.clear();
  free_.shrink_to_fit();
  pool_.clear();
  pool_.shrink_to_fit();
  live_nodes_ = 0;
}

TreeNode* TreeStore::AddFirst(std::string text) {
  TreeNode* node = NewNode(std::move(text), nullptr);
  roots_.insert(roots_.begin(), node);
  return node;
}

namespace {
// Room for `more` further pointers, grown geometrically, so that the push_backs that follow
// cannot fail halfway and leave a node orphaned.
void ReserveMore(std::vector<TreeNode*>& list, std::size_t more = 1) {
  const std::size_t needed = list.size() + more;
  // A full list of 4 needing one more gets max(4, 5, 8) = 8 places; reserving just 5 could mean a
  // reallocation on every append.
  if (needed > list.capacity()) list.reserve(std::max<std::size_t>({4, needed, 2 * list.size()}));
}
}  // namespace

TreeNode* TreeStore::AddChild(TreeNode* parent, std::string text) {
  std::vector<TreeNode*>& list = parent == nullptr ? roots_ : parent->children_;
  ReserveMore(list);
  TreeNode* node = NewNode(std::move(text), parent);
  list.push_back(node);
  return node;
}

TreeNode* TreeStore::Add(TreeNode* sibling, std::string text) {
  return AddChild(sibling == nullptr ? nullptr : sibling->parent_, std::move(text));
}

TreeNode* TreeStore::GetNodeFromIndex(std::size_t index) const {
  std::vector<const TreeNode*> pending(roots_.rbegin(), roots_.rend());
  while (!pending.empty()) {
    const TreeNode* node = pending.back();
    pending.pop_back();
    // The index counts down once per node visited. With roots A(B, C) and D, index 2 passes A and
    // B and returns C.
    if (index == 0) return const_cast<TreeNode*>(node);
    --index;
    pending.insert(pending.end(), node->children_.rbegin(), node->children_.rend());
  }
  return nullptr;
}

std::vector<TreeNode*>& TreeStore::SiblingsOf(TreeNode* node) {
  return node->parent_ != nullptr ? node->parent_->children_ : roots_;
}

void TreeStore::Unlink(TreeNode* node) {
  std::vector<TreeNode*>& siblings = SiblingsOf(node);
  // Rewritten operands are found near the end.
  auto it = std::find(siblings.rbegin(), siblings.rend(), node);
  assert(it != siblings.rend() && "a live node is listed by its parent or among the roots");
  // A reverse iterator's base is one place past its element, so the step forward is needed to
  // erase the node itself and not its later sibling.
  siblings.erase(std::next(it).base());
}

void TreeStore::Release(TreeNode* node) {
  node->children_.clear();
  node->children_.shrink_to_fit();
  node->text_.clear();
  node->text_.shrink_to_fit();
  node->parent_ = nullptr;
  free_.push_back(node);
  --live_nodes_;
}

void TreeStore::Delete(TreeNode* node) {
  Unlink(node);
  std::vector<TreeNode*> pending{node};
  while (!pending.empty()) {
    TreeNode* doomed = pending.back();
    pending.pop_back();
    // The children must be copied out before Release clears the list. Only the top node needs
    // unlinking, since its descendants' lists are all emptied here.
    pending.insert(pending.end(), doomed->children_.begin(), doomed->children_.end());
    Release(doomed);
  }
}

void TreeStore::MergeInto(TreeNode* source, TreeNode* target) {
  assert(source != target && "a node cannot be merged into itself");
  // Every allocation comes first, so that a failing one leaves the tree as it was.
  ReserveMore(target->children_, source->children_.size());
  // Covers the push_back in Release, which then cannot fail once the tree has been changed.
  ReserveMore(free_);
  // Source may itself be a child of target, so it leaves the list before its children join: target
  // [S, X] with S [P, Q] becomes [X, P, Q].
  Unlink(source);
  for (TreeNode* child : source->children_) {
    child->parent_ = target;
    target->children_.push_back(child);
  }
  source->children_.clear();
  target->text_ = std::move(source->text_);
  Release(source);
}

bool IsNumberText(std::string_view text) {
  std::string rest(text);
  // Only the marker goes, so "1E-5" is tested as "15", while "1E5" keeps its E and is no number.
  if (auto pos = rest.find("E-"); pos != std::string::npos) rest.erase(pos, 2);
  if (auto pos = rest.find("E+"); pos != std::string::npos) rest.erase(pos, 2);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    const bool ok =
        (c >= '0' && c <= '9') || c == '.' || c == ',' || (c == '-' && i == 0 && rest.size() >= 2);
    if (!ok) return false;
  }
  return true;
}

void CopySubtree(TreeStore& store, const TreeNode* source, TreeNode* target) {
  target->SetText(source->Text());
  // Each pending pair copies the children of `from` under `to`, in order; a pair is taken
  // from the back, and its children's pairs are pushed in reverse, so copies are made in
  // the same order as a recursive walk would make them.
  struct Pending {
    const TreeNode* from;
    TreeNode* to;
  };
  std::vector<Pending> pending{{source, target}};
  while (!pending.empty()) {
    const Pending job = pending.back();
    pending.pop_back();
    const std::size_t first = pending.size();
    for (const TreeNode* child : job.from->Children()) {
      pending.push_back({child, store.AddChild(job.to, child->Text())});
    }
    // Reverses only the pairs this job pushed; those below belong to earlier levels and must keep
    // their order.
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  }
}

}  // namespace boolequ
