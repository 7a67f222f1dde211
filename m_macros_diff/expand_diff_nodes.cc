#include "m_macros_diff/expand_diff_nodes.h"

namespace boolequ {

void ExpandDiffNodes(TreeStore& /*store*/, TreeNode* /*node*/) {
  // The differentiation rules are not built yet: the tree passes through unchanged.
}

}  // namespace boolequ
