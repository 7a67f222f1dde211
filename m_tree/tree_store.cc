#include "m_tree/tree_store.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "m_tree/engine_error.h"

namespace boolequ {

TreeNode* TreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw ListIndexError(static_cast<long long>(index) - Count());
  }
  return children_[static_cast<std::size_t>(index)];
}

TreeNode* TreeStore::NewNode(std::string text, TreeNode* parent) {
  if (live_nodes_ >= max_nodes_) throw TooManyNodesError(max_nodes_);
  TreeNode* node;
  if (!free_.empty()) {
    node = free_.back();
    free_.pop_back();
  } else {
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
// Room for one more pointer, grown geometrically, so that the push_back after a node has been
// made cannot fail and leave the node orphaned.
void ReserveOneMore(std::vector<TreeNode*>& list) {
  if (list.size() == list.capacity()) list.reserve(std::max<std::size_t>(4, 2 * list.size()));
}
}  // namespace

TreeNode* TreeStore::AddChild(TreeNode* parent, std::string text) {
  std::vector<TreeNode*>& list = parent == nullptr ? roots_ : parent->children_;
  ReserveOneMore(list);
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
    if (index == 0) return const_cast<TreeNode*>(node);
    --index;
    pending.insert(pending.end(), node->children_.rbegin(), node->children_.rend());
  }
  return nullptr;
}

void TreeStore::Delete(TreeNode* node) {
  std::vector<TreeNode*>& siblings = node->parent_ ? node->parent_->children_ : roots_;
  // Temporary roots and rewritten operands are found near the end.
  auto it = std::find(siblings.rbegin(), siblings.rend(), node);
  assert(it != siblings.rend());
  siblings.erase(std::next(it).base());

  std::vector<TreeNode*> pending{node};
  while (!pending.empty()) {
    TreeNode* doomed = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), doomed->children_.begin(), doomed->children_.end());
    doomed->children_.clear();
    doomed->children_.shrink_to_fit();
    doomed->text_.clear();
    doomed->text_.shrink_to_fit();
    doomed->parent_ = nullptr;
    free_.push_back(doomed);
    --live_nodes_;
  }
}

void TreeStore::MoveChildren(TreeNode* from, TreeNode* to) {
  if (from == to) return;
  to->children_.reserve(to->children_.size() + from->children_.size());
  for (TreeNode* child : from->children_) {
    child->parent_ = to;
    to->children_.push_back(child);
  }
  from->children_.clear();
}

bool IsNumberText(std::string_view text) {
  std::string rest(text);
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
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
  }
}

}  // namespace boolequ
