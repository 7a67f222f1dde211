#include "m_macros_optimize/optimize_tree.h"

namespace boolequ {

void OptimizeTree(TreeStore& /*store*/, TreeNode* /*node*/) {
  // The rule cascade is not built yet: the tree passes through unchanged.
}

}  // namespace boolequ
