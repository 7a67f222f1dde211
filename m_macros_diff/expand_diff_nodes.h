// Symbolic differentiation: every diff(f;x) call becomes the derivative of f by x, built from
// new nodes and copies of the operands by a fixed table of rules. The derivative is left
// unsimplified.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "m_tree/tree_store.h"

namespace boolequ {

// Whether the text holds none of "@+-*/\><=" and is no number text (IsNumberText).
bool IsPlainName(std::string_view text);

// Expands every "diff @F" node in the subtree at the node, innermost first, in place: each
// becomes the derivative of its child 0 by the text of its child 1; children from index 2 on
// stay ahead of the derivative's children. Works without recursion. A power's number exponent
// is read, and the exponent minus one written, with the decimal separator.
void ExpandDiffNodes(TreeStore& store, TreeNode* node, char decimal_separator);

// Rewrites the subtree at the node into its derivative by `name`, in place; the node keeps
// its place. Works without recursion, in the order a recursive walk of the rules would take.
void Differentiate(TreeStore& store, TreeNode* node, const std::string& name,
                   char decimal_separator);

// The node texts that have a row in the differentiation table, in table order.
std::vector<std::string_view> DiffRuleNames();

}  // namespace boolequ
