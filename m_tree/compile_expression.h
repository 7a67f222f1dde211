// The compile pipeline: parse, expand the diff calls, simplify, serialize.
#pragma once

#include <string_view>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"

namespace boolequ {

// Clears the store, parses the text into a fresh first root, expands the diff nodes,
// simplifies, and returns the first root's subtree as a new tagged token list. Failures of
// the stages propagate unchanged: EngineError of the kinds kTextTooLong and kTooManyNodes (the
// parser and the store), kListIndex, kInvalidFloat, kInvalidInteger, kDivisionByZero,
// kInvalidOperation and kOverflow (differentiation and simplification); std::bad_alloc.
TokenList CompileExpression(std::string_view text, TreeStore& store);

}  // namespace boolequ
