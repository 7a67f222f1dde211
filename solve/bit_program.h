// A token list compiled into a fixed program over bit-parallel stack slots. The stack depth
// after each token depends only on the tokens, so every stack position becomes an array of
// words and every token a straight-line operation on those arrays; evaluating the program
// once over a block of W words evaluates the list for 64 * W assignments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "m_tree/serialize_tree.h"
#include "solve/evaluate_token_list.h"

namespace boolequ {

// Array ids of a program: the constants, then one per variable, then one per stack slot;
// slot 0 holds the value of the list when the program ends.
inline constexpr std::uint32_t kZerosArray = 0;
inline constexpr std::uint32_t kOnesArray = 1;
inline constexpr std::uint32_t kFirstVariableArray = 2;

enum class BitOp : std::uint8_t {
  kCopy,           // dst = a
  kCopyNot,        // dst = ~a
  kInvert,         // dst = ~dst
  kAnd,            // dst = a & b
  kOr,             // dst = a | b
  kXor,            // dst = a ^ b
  kNotAAndB,       // dst = ~a & b
  kAndInPlace,     // dst &= a
  kOrInPlace,      // dst |= a
  kXorInPlace,     // dst ^= a
  kInvertAnd,      // dst = ~dst & a
  kAndNotInPlace,  // dst &= ~a
};

struct BitInstruction {
  BitOp op;
  std::uint32_t dst;
  std::uint32_t a;
  std::uint32_t b;
};

struct BitProgram {
  std::vector<BitInstruction> code;
  std::size_t variable_count = 0;
  std::size_t slot_count = 1;  // the stack slots the code uses, slot 0 included
  std::size_t token_count = 0;

  std::uint32_t SlotArray(std::size_t slot) const {
    return static_cast<std::uint32_t>(kFirstVariableArray + variable_count + slot);
  }
};

// The four two-operand operations that the compiler emits, on operands a and b.
enum class Combine { kAnd, kOr, kXor, kNotAAndB };

// An operator on operands that may be negated, as one Combine of the operands' arrays without
// their negations: a is the first operand's array unless swap_operands, b the other's; the value
// is the Combine's result, negated when negate_result.
struct NegationFreeStep {
  Combine kind;
  bool swap_operands;
  bool negate_result;
};

// The De Morgan step of the compiler: `op`(x ^ x_negated, y ^ y_negated) as one Combine of x and
// y and at most one negation of the result. AND and OR with both operands negated become the
// other operator negated, with one negated operand ~a & b (negated for OR); XOR moves the
// negations to the result.
NegationFreeStep RemoveOperandNegations(BoolOperator op, bool x_negated, bool y_negated);

// Compiles the list for the sorted, normalized names, with the evaluator's rules for
// missing values. Dead code (values that never reach slot 0) is left out.
BitProgram CompileBitProgram(const TokenList& tokens, const std::vector<std::string>& names);

// One program whose slot 0 holds, for every assignment, whether every equation holds: the
// programs come in pairs (left, right) of one equation each, compiled for the same names. The
// sides' slots are reused from equation to equation; no equations give the constant true.
BitProgram AgreementProgram(const std::vector<BitProgram>& sides);

// The program's values in the 64 rows first_row, first_row + 1, ... (bit i for row
// first_row + i; rows past the last read as row numbers past 2^n would, so callers mask them).
std::uint64_t RowBlockValues(const BitProgram& program, std::uint64_t first_row);

// The program's value for one assignment of any length: one value per variable, in the order
// of the names.
bool EvaluateBitProgram(const BitProgram& program, const std::vector<bool>& values);

// Runs the program over arrays of `words` words each (words is 1, 8 or kWideBlockWords;
// arrays[id] points at array id, 64-byte aligned when words >= 8). Instructions
// [begin, end) only, so a long program can be run in pieces.
void RunBitProgram(const BitProgram& program, std::size_t begin, std::size_t end,
                   std::uint64_t* const* arrays, std::size_t words);

// The number of bits in which l[0..words) and r[0..words) agree.
std::uint64_t CountAgreeingBits(const std::uint64_t* l, const std::uint64_t* r, std::size_t words);

// The words of the block size that the solve prefers.
inline constexpr std::size_t kWideBlockWords = 256;

}  // namespace boolequ
