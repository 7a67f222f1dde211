// Test helpers: a subtree written as text, "+"("a", "*"("b", "c")), the notation of our
// design notes; and a token list written as one string.
#pragma once

#include <string>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"

namespace boolequ::testing {

inline std::string TreeText(const TreeNode* node) {
  std::string out = "\"" + node->Text() + "\"";
  if (node->Count() > 0) {
    out += "(";
    for (int i = 0; i < node->Count(); ++i) {
      if (i > 0) out += ", ";
      out += TreeText(node->Item(i));
    }
    out += ")";
  }
  return out;
}

// Tokens joined by " | ".
inline std::string TokensText(const TokenList& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out += " | ";
    out += tokens[i];
  }
  return out;
}

}  // namespace boolequ::testing
