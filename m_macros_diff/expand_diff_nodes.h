// Symbolic differentiation: every diff(f;x) call becomes the derivative of f by x.
#pragma once

#include "m_tree/tree_store.h"

namespace boolequ {

// Expands every "diff @F" node in the subtree at the node, innermost first, in place.
void ExpandDiffNodes(TreeStore& store, TreeNode* node);

}  // namespace boolequ
