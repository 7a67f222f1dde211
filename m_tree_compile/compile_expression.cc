/*
 * Runs one text through the stages in a fixed order on a single tree in the caller's store, which
 * still holds that tree afterwards.
 */
#include "m_tree_compile/compile_expression.h"

#include "m_macros_diff/expand_diff_nodes.h"
#include "m_macros_optimize/optimize_tree.h"

namespace boolequ {

TokenList CompileExpression(std::string_view text, TreeStore& store,
                            const CompileOptions& options) {
  return CompileExpression(text, store, CompileWatch{}, options);
}

TokenList CompileExpression(std::string_view text, TreeStore& store, const CompileWatch& watch,
                            const CompileOptions& options) {
  // Nodes from an earlier compile, even one that threw midway, become invalid here.
  store.Clear();
  store.AddFirst("");
  ParseExpression(text, store, store.GetNodeFromIndex(0), watch.cut_leaves);
  // Must run before the expansion, which may delete nodes that cut_leaves points to.
  if (watch.parsed) watch.parsed(store.GetNodeFromIndex(0));
  ExpandDiffNodes(store, store.GetNodeFromIndex(0), options.decimal_separator);
  if (watch.differentiated) watch.differentiated(store.GetNodeFromIndex(0));
  OptimizeTree(store, store.GetNodeFromIndex(0), options.decimal_separator);
  if (watch.simplified) watch.simplified(store.GetNodeFromIndex(0));
  TokenList list;
  // Further roots made by a top-level ";" are not serialized.
  SerializeTree(store, store.GetNodeFromIndex(0), list);
  if (watch.serialized) watch.serialized(list);
  return list;
}

}  // namespace boolequ
