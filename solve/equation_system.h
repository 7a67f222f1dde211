// Systems of equations: the reader of a text of equations, one LEFT = RIGHT per line, and the
// solve of all of them at once. A system is solved as one equation: its agreement (true
// where every equation holds, a program of all the sides) against the constant 1, by the same
// engine choice, limits, budgets and cancel as a single equation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "m_tree/tree_store.h"
#include "solve/bit_program.h"
#include "solve/solve_types.h"

namespace boolequ {

// One equation of a system: the texts of its sides (without the blanks around them) and the
// line it stands on, from 1.
struct EquationText {
  std::string left;
  std::string right;
  std::size_t line = 0;
};

// Reads a text of equations, one LEFT = RIGHT per line ("\n" ends a line; a "\r" before it is a
// blank). "#" starts a comment that runs to the end of its line; a line that holds nothing but
// blanks (bytes of code 32 or less) is skipped. Throws EngineError kEquationLine for a line
// without "=" or with more than one. Memory grows with the text only.
std::vector<EquationText> ReadEquationSystem(std::string_view text);

// A solved system: the sides' token lists and programs, and the result whose left side is
// true where every equation holds and whose right side is the constant 1, over the variables
// of all the equations (sorted as for one equation).
struct SystemSolve {
  std::vector<EquationText> equations;
  // Two per equation, left then right, compiled for result->Names().
  std::vector<BitProgram> sides;
  std::shared_ptr<const SolveResult> result;

  // Bit i: the value of side `side` (2 * equation + 0 for its left, + 1 for its right) in row
  // first_row + i, for the 64 rows from first_row.
  std::uint64_t SideValues(std::size_t side, std::uint64_t first_row) const {
    return RowBlockValues(sides[side], first_row);
  }
};

// Compiles every side with the store (each compile clears the last one's tree) and the
// control's decimal separator, and solves the system. Failures are those of SolveEquation; a
// compile failure names no line.
SystemSolve SolveEquationSystem(std::vector<EquationText> equations, TreeStore& store,
                                const SolveControl& control = {});

}  // namespace boolequ
