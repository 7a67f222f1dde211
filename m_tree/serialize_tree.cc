#include "m_tree/serialize_tree.h"

#include <algorithm>

namespace boolequ {

std::string TagToken(std::string_view text) {
  if (text.find(kFunctionTag) != std::string_view::npos) return std::string(text);
  if (IsNumberText(text)) return std::string(text).append(kNumberTag);
  if (text.find_first_of(kOperatorBytes) != std::string_view::npos) {
    return std::string(text).append(kFunctionTag);
  }
  return std::string(text);
}

void SerializeTree(const TreeStore& store, const TreeNode* root, TokenList& list) {
  list.push_back(TagToken(root->Text()));
  SerializeChildren(store, root, list);
}

void SerializeChildren(const TreeStore& /*store*/, const TreeNode* node, TokenList& list) {
  // Pre-order with an explicit stack: children are pushed in reverse so the first comes out
  // first, and each node's subtree is written before its next sibling.
  std::vector<const TreeNode*> pending(node->Children().rbegin(), node->Children().rend());
  while (!pending.empty()) {
    const TreeNode* current = pending.back();
    pending.pop_back();
    list.push_back(TagToken(current->Text()));
    pending.insert(pending.end(), current->Children().rbegin(), current->Children().rend());
  }
}

}  // namespace boolequ
