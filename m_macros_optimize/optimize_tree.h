// The simplifier: a bottom-up cascade of 33 folding and identity rules, repeated at each node
// until none applies.
#pragma once

#include <string_view>

#include "m_tree/tree_store.h"

namespace boolequ {

// Simplifies the subtree at the node in place: every child's subtree first, in order, then
// SimplifyNode at the node for as long as it applies a rule. The node stays in its place.
// Works without recursion, so trees of any depth are safe. The folds read and write numbers
// with the decimal separator.
void OptimizeTree(TreeStore& store, TreeNode* node, char decimal_separator);

// Applies to the node the first rule of the cascade that holds and returns true; returns false
// and changes nothing when none holds. Fold failures and missing children raise EngineError.
bool SimplifyNode(TreeStore& store, TreeNode* node, char decimal_separator);

// Gives the target the source's text and subtree and removes the source from the tree; the
// target's previous children are deleted, the target keeps its identity and place. The source
// must be neither the target nor one of its ancestors. The source's descendants are moved,
// not copied.
void ReplaceBySubtree(TreeStore& store, TreeNode* source, TreeNode* target);

// The patterns of the cascade, in the order in which SimplifyNode tries them.
int SimplifyRuleCount();
std::string_view SimplifyRulePattern(int index);

}  // namespace boolequ
