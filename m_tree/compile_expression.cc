/*
 * Runs the stages in turn on one store, each working on the tree that the stage before left there.
 */
#include "m_tree/compile_expression.h"

#include "m_macros_diff/expand_diff_nodes.h"
#include "m_macros_optimize/optimize_tree.h"
#include "m_tree/parse_expression.h"

namespace boolequ {

TokenList CompileExpression(std::string_view text, TreeStore& store) {
  store.Clear();
  store.AddFirst("");
  ParseExpression(text, store, store.GetNodeFromIndex(0));
  // A top-level ";" makes the parser add further roots, which the stages from here on pass over.
  ExpandDiffNodes(store, store.GetNodeFromIndex(0));
  OptimizeTree(store, store.GetNodeFromIndex(0));
  TokenList list;
  SerializeTree(store, store.GetNodeFromIndex(0), list);
  return list;
}

}  // namespace boolequ
