// The simplifier: a bottom-up cascade of folding and identity rules.
#pragma once

#include "m_tree/tree_store.h"

namespace boolequ {

// Simplifies the subtree at the node in place.
void OptimizeTree(TreeStore& store, TreeNode* node);

}  // namespace boolequ
