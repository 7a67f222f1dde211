// The compile pipeline: parse, expand the diff calls, simplify, serialize.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "m_tree/parse_expression.h"
#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"

namespace boolequ {

// How a compile reads and writes numbers. Each compile is told its own: compiles on other
// threads may use other separators at the same time.
struct CompileOptions {
  // The decimal separator of the number texts that the differentiation and the simplifier
  // read and write.
  char decimal_separator = '.';
};

// Clears the store, parses the text into a fresh first root, expands the diff nodes,
// simplifies, and returns the first root's subtree as a new tagged token list. Failures of
// the stages propagate unchanged: EngineError of the kinds kTextTooLong and kTooManyNodes (the
// parser and the store), kListIndex, kInvalidFloat, kInvalidInteger, kDivisionByZero,
// kInvalidOperation and kOverflow (differentiation and simplification); std::bad_alloc.
TokenList CompileExpression(std::string_view text, TreeStore& store,
                            const CompileOptions& options = {});

// What a compile lets a reader see of its stages. Each hook is called, when set, with the
// first root as the stage has left it; the tree must not be changed.
struct CompileWatch {
  std::function<void(const TreeNode* root)> parsed;
  std::function<void(const TreeNode* root)> differentiated;
  std::function<void(const TreeNode* root)> simplified;
  // Receives the leaves that the parser cut (their nodes are valid until `parsed` returns).
  std::vector<CutLeaf>* cut_leaves = nullptr;
  // Called with the token list that the compile returns.
  std::function<void(const TokenList& tokens)> serialized;
};

// The same compile, showing its stages to the watch.
TokenList CompileExpression(std::string_view text, TreeStore& store, const CompileWatch& watch,
                            const CompileOptions& options = {});

}  // namespace boolequ
