// Token tagging and serialization: the tree in pre-order, one tagged text per node. Nothing
// here throws but std::bad_alloc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "m_tree/token_tags.h"
#include "m_tree/tree_store.h"

namespace boolequ {

// The tagged token list, the only product of the engine that the solver sees.
using TokenList = std::vector<std::string>;

// The bytes that make a text that is no number an operator: + = - * / > < ^ ! &.
inline constexpr std::string_view kOperatorBytes = "+=-*/><^!&";

// The text with its kind marked: unchanged when it holds " @F"; a number text followed by
// " @N"; a text holding one of kOperatorBytes followed by " @F"; any other unchanged.
std::string TagToken(std::string_view text);

// Appends the tagged texts of the root's subtree to the list, in pre-order.
void SerializeTree(const TreeStore& store, const TreeNode* root, TokenList& list);

// Appends, for each child of the node in order, its tagged text and then its subtree's.
void SerializeChildren(const TreeStore& store, const TreeNode* node, TokenList& list);

}  // namespace boolequ
