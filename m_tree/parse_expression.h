// The splitting parser: a text becomes a tree by splitting at the last top-level operator of
// the loosest binding level, tried in a fixed order; parentheses group, square brackets index,
// a name before "(" is a call whose arguments are separated by ";". Every text gives a tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "m_tree/tree_store.h"

namespace boolequ {

// The longest text that a parse accepts (1,073,741,823 bytes): positions are 32-bit, and a
// level of the parenthesis counters (-n to n) shifted by n must fit too. A longer text fails
// with TextTooLongError.
inline constexpr std::size_t kMaxTextLength = 0x7FFFFFFF / 2;

// Leaf texts are cut to this many bytes.
inline constexpr std::size_t kMaxLeafLength = 23;

// The text without the parentheses that enclose all of it, removed as often as they do.
// A text of at most two bytes is returned unchanged.
std::string StripOuterParens(std::string_view text);

// A leaf that the parser cut to kMaxLeafLength bytes.
struct CutLeaf {
  const TreeNode* node;
  std::string typed;         // the leaf as typed, at most kMaxCutLeafTyped bytes of it
  std::size_t typed_length;  // the length of the leaf as typed
};
inline constexpr std::size_t kMaxCutLeafTyped = 256;

// Parses the text into the node (expected fresh: empty text, no children). A top-level ";"
// also appends further nodes to the node's parent (new roots when the node is a root).
// Any text is accepted; the work grows as n log n in the text's length and needs no deep
// recursion, whatever the nesting. Throws EngineError kTextTooLong for a text longer than
// kMaxTextLength and kTooManyNodes when the tree would pass the store's node limit. When
// `cut_leaves` is given, every leaf that ends up cut is appended to it.
void ParseExpression(std::string_view text, TreeStore& store, TreeNode* node,
                     std::vector<CutLeaf>* cut_leaves = nullptr);

}  // namespace boolequ
