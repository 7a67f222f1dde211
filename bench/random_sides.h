// The random equations of the solve benchmarks: two Boolean sides of a given number of
// tokens over n variables, as token lists and as texts that compile to the same lists.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "m_tree/serialize_tree.h"

namespace boolequ::bench {

using boolequ::TokenList;

inline std::string VariableName(std::size_t i) {
  std::string name = "X";
  name.append(std::to_string(i));
  return name;
}

// A well-formed random side of exactly `tokens` tokens (OR, AND, XOR, NOT, variables);
// leaves take the variables first..first+count-1 in turn, then random ones.
inline TokenList RandomSide(std::size_t tokens, std::size_t variables, std::size_t first,
                            std::mt19937& random) {
  // tokens = 2 * binary + nots + 1.
  const std::size_t nots = (tokens % 2 == 0) ? 1 : 0;
  const std::size_t binary = (tokens - 1 - nots) / 2;
  // Decide the shape: a random sequence of operators whose prefix reading stays open.
  TokenList out;
  std::size_t open = 1;  // operands still needed
  std::size_t binary_left = binary;
  std::size_t nots_left = nots;
  std::size_t leaf = 0;
  static const char* const kOps[] = {"+ @F", "* @F", "/ @F"};
  while (open > 0) {
    const bool can_leaf = open > 1 || (binary_left == 0 && nots_left == 0);
    const std::size_t choices = (binary_left > 0) + (nots_left > 0) + can_leaf;
    std::size_t pick = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
    if (binary_left > 0 && pick-- == 0) {
      out.push_back(kOps[random() % 3]);
      --binary_left;
      ++open;
    } else if (nots_left > 0 && pick-- == 0) {
      out.push_back("not @F");
      --nots_left;
    } else {
      const std::size_t v = leaf < variables ? (first + leaf) % variables : random() % variables;
      out.push_back(VariableName(v));
      ++leaf;
      --open;
    }
  }
  return out;
}

struct Sides {
  TokenList left;
  TokenList right;
  std::size_t working_tokens;
};

// Two random sides; every one of the n variables occurs. Variables that the short sides
// cannot hold are put in front of the right side, where they are leftovers that do no work
// (and are not counted as tokens).
inline Sides MakeSides(std::size_t n, std::size_t tokens) {
  std::mt19937 random(static_cast<unsigned>(n * 1000 + tokens));
  Sides sides;
  sides.left = RandomSide(tokens, n, 0, random);
  sides.right = RandomSide(tokens, n, n / 2, random);
  sides.working_tokens = sides.left.size() + sides.right.size();
  for (std::size_t v = 0; v < n; ++v) {
    const std::string name = VariableName(v);
    bool found = false;
    for (const TokenList* side : {&sides.left, &sides.right}) {
      for (const std::string& token : *side) found = found || token == name;
    }
    if (!found) sides.right.insert(sides.right.begin(), name);
  }
  return sides;
}

// A random expression tree of exactly `tokens` tokens as a prefix list: NOT at about 15 %
// of the inner nodes, the three binary operators equally likely, split points uniform.
// Leaves take the names in `leaves` in turn, then random variables of n.
inline void RandomTree(std::size_t tokens, std::size_t n, std::vector<std::size_t>& leaves,
                       std::mt19937& random, TokenList& out) {
  if (tokens == 1) {
    std::size_t v = random() % n;
    if (!leaves.empty()) {
      v = leaves.back();
      leaves.pop_back();
    }
    out.push_back(VariableName(v));
    return;
  }
  if (tokens == 2 || std::uniform_real_distribution<double>(0, 1)(random) < 0.15) {
    out.push_back("not @F");
    RandomTree(tokens - 1, n, leaves, random, out);
    return;
  }
  static const char* const kOps[] = {"+ @F", "* @F", "/ @F"};
  out.push_back(kOps[random() % 3]);
  const std::size_t first = std::uniform_int_distribution<std::size_t>(1, tokens - 2)(random);
  RandomTree(first, n, leaves, random, out);
  RandomTree(tokens - 1 - first, n, leaves, random, out);
}

// An equation of two random trees of `tokens` tokens each over n variables, every variable
// used (when the leaves suffice), from `seed`.
inline Sides RandomEquation(std::size_t n, std::size_t tokens, unsigned seed) {
  std::mt19937 random(seed * 7919u + static_cast<unsigned>(n * 1000 + tokens));
  std::vector<std::size_t> leaves(n);
  for (std::size_t v = 0; v < n; ++v) leaves[v] = v;
  std::shuffle(leaves.begin(), leaves.end(), random);
  Sides sides;
  RandomTree(tokens, n, leaves, random, sides.left);
  RandomTree(tokens, n, leaves, random, sides.right);
  sides.working_tokens = sides.left.size() + sides.right.size();
  return sides;
}

// A sum of `products` random products of 2 to 6 literals (each negated or not) over n
// variables, as a prefix list: the shape of the equations people type.
inline TokenList RandomSumOfProducts(std::size_t n, std::size_t products, std::mt19937& random) {
  TokenList out;
  for (std::size_t p = 1; p < products; ++p) out.push_back("+ @F");
  for (std::size_t p = 0; p < products; ++p) {
    const std::size_t literals = 2 + random() % 5;
    for (std::size_t l = 1; l < literals; ++l) out.push_back("* @F");
    for (std::size_t l = 0; l < literals; ++l) {
      if (random() % 2) out.push_back("not @F");
      out.push_back(VariableName(random() % n));
    }
  }
  return out;
}

// The text of a well-formed prefix list (OR "+", AND "*", XOR "/", NOT not(...), names),
// fully parenthesized; `next` is the index of the first token of the subexpression.
inline std::string SideText(const TokenList& tokens, std::size_t& next) {
  const std::string& token = tokens[next++];
  if (token == "not @F") {
    std::string text = "not(";
    return text.append(SideText(tokens, next)).append(")");
  }
  if (token.size() == 4 && token.substr(1) == " @F") {
    std::string text = "(";
    text.append(SideText(tokens, next)).append(1, token[0]).append(SideText(tokens, next));
    return text.append(")");
  }
  return token;
}

// The text of a side of MakeSides. The leftover names in front become "N - (...)": the
// solver passes over the minus, and the expression's value stays at the bottom of the stack.
inline std::string SideText(const TokenList& tokens) {
  std::size_t next = 0;
  std::vector<std::string> leftovers;
  while (tokens.size() - next > 1 && tokens[next].find('@') == std::string::npos) {
    leftovers.push_back(tokens[next++]);
  }
  std::string text = SideText(tokens, next);
  for (std::size_t i = leftovers.size(); i-- > 0;) {
    std::string wrapped = leftovers[i];
    text = wrapped.append("-(").append(text).append(")");
  }
  return text;
}

}  // namespace boolequ::bench
