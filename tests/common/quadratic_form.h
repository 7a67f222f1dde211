// Sides whose decision diagram is large in every variable order: random quadratic forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "solve/bit_program.h"
#include "solve/truth_table_solver.h"

namespace boolequ {

// The XOR of `terms` products of two of n variables (PREFIX1 .. PREFIXn), random but fixed by
// `seed`; each variable is in one of the first n products. Its diagram grows with the
// cutwidth of the products' graph, which is large in every order once the products are many.
inline TokenList QuadraticForm(std::size_t n, std::size_t terms, const char* prefix,
                               std::uint64_t seed) {
  TokenList tokens(terms - 1, "/ @F");
  std::uint64_t state = seed;
  auto next = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>(state >> 33) % n;
  };
  auto name = [prefix](std::size_t i) {
    std::string text(prefix);
    text.append(std::to_string(i + 1));
    return text;
  };
  for (std::size_t i = 0; i < terms; ++i) {
    const std::size_t a = i < n ? i : next();
    std::size_t b = next();
    if (b == a) b = (a + 1) % n;
    tokens.insert(tokens.end(), {"* @F", name(a), name(b)});
  }
  return tokens;
}

// The equation `left` = 0 as the solve's engines take it: its names and both bit programs.
struct ZeroEquation {
  std::vector<std::string> names;
  BitProgram left;
  BitProgram right;
};
inline ZeroEquation AgainstZero(const TokenList& left) {
  const TokenList right = {"0 @N"};
  ZeroEquation equation;
  equation.names = CollectVariableNames(left, right);
  equation.left = CompileBitProgram(left, equation.names);
  equation.right = CompileBitProgram(right, equation.names);
  return equation;
}

}  // namespace boolequ
