/*
 * Compiles a token list in prefix order into a straight run of bitwise operations and runs it on
 * many rows at once, one bit per row. The compiler walks the tokens backwards with a stack that
 * only describes where values lie, so constants, variables and negations cost nothing until two
 * values meet or the result must be brought into slot 0. A compiled program leaves its value in
 * slot 0, which AgreementProgram relies on when it joins pairs of sides, and which the evaluators
 * read. Before a run, the caller fills the arrays of the constants and variables.
 */
#include "solve/bit_program.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <utility>

#include "solve/evaluate_token_list.h"

namespace boolequ {
namespace {

// One stack position at compile time: the array that holds its value (a constant, a
// variable, or its own slot once an operation has written it), maybe negated.
struct Entry {
  std::uint32_t array;
  // The wanted value is the complement of what the array holds. Carrying this as a flag lets a
  // negation wait, and two of them cancel, without an instruction.
  bool inverted;
  std::int64_t producer;  // the instruction that wrote the slot, -1 for a constant or variable
};

// Collects the instructions and, in step with them, which earlier instructions each one reads
// from, so that Finish can drop those whose values go unused.
class ProgramBuilder {
 public:
  explicit ProgramBuilder(std::size_t variable_count) : variable_count_(variable_count) {}

  // Slots follow the variables in the numbering of arrays: with 3 variables, slot 2 is array
  // kFirstVariableArray + 5.
  std::uint32_t SlotArray(std::size_t slot) const {
    return static_cast<std::uint32_t>(kFirstVariableArray + variable_count_ + slot);
  }

  // Both vectors grow together, so the returned index fits either and can be handed to later
  // instructions as a dependency. Dependencies therefore point backwards, which Finish needs.
  std::int64_t Emit(BitOp op, std::uint32_t dst, std::uint32_t a, std::uint32_t b,
                    std::int64_t dep0, std::int64_t dep1) {
    code_.push_back({op, dst, a, b});
    deps_.push_back({dep0, dep1});
    return static_cast<std::int64_t>(code_.size()) - 1;
  }

  // Writes `kind`(a, b) into dst, in place when dst is one of the operands.
  std::int64_t EmitCombine(Combine kind, std::uint32_t dst, std::uint32_t a, std::uint32_t b,
                           std::int64_t dep0, std::int64_t dep1) {
    // RunCode declares dst as not aliasing a or b, so an operation that reads its own destination
    // must use an in-place form that names only the other operand. At most one operand is dst: x
    // comes from above y on the stack and cannot lie in y's slot.
    if (a == dst || b == dst) {
      const std::uint32_t other = a == dst ? b : a;
      switch (kind) {
        case Combine::kAnd:
          return Emit(BitOp::kAndInPlace, dst, other, other, dep0, dep1);
        case Combine::kOr:
          return Emit(BitOp::kOrInPlace, dst, other, other, dep0, dep1);
        case Combine::kXor:
          return Emit(BitOp::kXorInPlace, dst, other, other, dep0, dep1);
        case Combine::kNotAAndB:  // ~a & b
          // Unlike the others, this one is not symmetric: with a in dst it is ~dst & other, with b
          // in dst it is dst & ~other.
          return Emit(a == dst ? BitOp::kInvertAnd : BitOp::kAndNotInPlace, dst, other, other, dep0,
                      dep1);
      }
    }
    switch (kind) {
      case Combine::kAnd:
        return Emit(BitOp::kAnd, dst, a, b, dep0, dep1);
      case Combine::kOr:
        return Emit(BitOp::kOr, dst, a, b, dep0, dep1);
      case Combine::kXor:
        return Emit(BitOp::kXor, dst, a, b, dep0, dep1);
      case Combine::kNotAAndB:
        return Emit(BitOp::kNotAAndB, dst, a, b, dep0, dep1);
    }
    return -1;
  }

  // Keeps only the instructions whose values reach `last` and returns the program.
  BitProgram Finish(std::int64_t last, std::size_t token_count) {
    std::vector<char> needed(code_.size(), 0);
    if (last >= 0) needed[static_cast<std::size_t>(last)] = 1;
    // One pass from the end is enough, because an instruction's dependencies have smaller indices
    // and are marked before the pass reaches them.
    for (std::size_t i = code_.size(); i-- > 0;) {
      if (!needed[i]) continue;
      for (std::int64_t dep : deps_[i]) {
        if (dep >= 0) needed[static_cast<std::size_t>(dep)] = 1;
      }
    }
    BitProgram program;
    program.variable_count = variable_count_;
    program.token_count = token_count;
    program.slot_count = 1;
    const std::uint32_t slot0 = SlotArray(0);
    for (std::size_t i = 0; i < code_.size(); ++i) {
      // Unneeded instructions come from values that an operation with false turned into a
      // constant, or that were left on the stack above the first.
      if (!needed[i]) continue;
      program.code.push_back(code_[i]);
      assert(code_[i].dst >= slot0 &&
             "operations write only stack slots, never a constant or variable");
      // Counted over the kept instructions only, so dropped ones do not cost arrays. It starts at
      // 1 since slot 0 holds the result.
      program.slot_count = std::max<std::size_t>(program.slot_count, code_[i].dst - slot0 + 1);
    }
    return program;
  }

 private:
  std::size_t variable_count_;
  std::vector<BitInstruction> code_;
  std::vector<std::array<std::int64_t, 2>> deps_;
};

}  // namespace

// Finds the step by trial: each combination of kind, operand order and result negation is compared
// with the wanted function on all four rows, and the first that fits wins. For x AND y with y
// negated, the wanted value is x & ~y; no kind fits in the given order, but swapped, with a = y
// and b = x, kNotAAndB does. With both negated, ~x & ~y becomes kOr with a negated result.
NegationFreeStep RemoveOperandNegations(BoolOperator op, bool x_negated, bool y_negated) {
  // The truth table of each Combine on (a, b), as kBoolOperators writes them.
  constexpr std::pair<Combine, std::uint8_t> kCombineTruth[] = {{Combine::kAnd, 0b1000},
                                                                {Combine::kOr, 0b1110},
                                                                {Combine::kXor, 0b0110},
                                                                {Combine::kNotAAndB, 0b0010}};
  // x and y are the bits as stored in the arrays; the negations are applied here, before the
  // operator sees them.
  auto wanted = [&](bool x, bool y) { return Apply(op, x != x_negated, y != y_negated); };
  for (const bool negate_result : {false, true}) {
    for (const bool swap_operands : {false, true}) {
      for (const auto& [kind, truth] : kCombineTruth) {
        bool fits = true;
        for (int row = 0; row < 4 && fits; ++row) {
          const bool x = row >> 1;
          const bool y = row & 1;
          // The bit number in a truth table is 2a + b. Swapped, a is y and b is x, so row 1 (x =
          // 0, y = 1) looks up bit 2.
          const int operands = swap_operands ? 2 * int{y} + int{x} : row;
          fits = (((truth >> operands) & 1) != negate_result) == wanted(x, y);
        }
        if (fits) return {kind, swap_operands, negate_result};
      }
    }
  }
  assert(false && "every operator of two operands is a Combine up to negations");
  return {Combine::kXor, false, false};
}

namespace {

constexpr Entry kZeros{kZerosArray, false, -1};
constexpr Entry kOnes{kOnesArray, false, -1};

// Combines the top two stack values into the lower one's slot; with fewer values on the
// stack, the missing ones read as false.
void CompileTwoOperands(ProgramBuilder& builder, std::vector<Entry>& stack, BoolOperator op) {
  if (stack.empty()) {
    stack.push_back(Apply(op, false, false) ? kOnes : kZeros);  // false op false
    return;
  }
  if (stack.size() == 1) {
    // x op false: a constant, x itself or its negation.
    const bool if_false = Apply(op, false, false);
    const bool if_true = Apply(op, true, false);
    // For AND both results are false and the value becomes a constant, losing its producer, so
    // Finish can drop the work behind it. For OR and XOR the value stays as it is.
    if (if_false == if_true) {
      stack[0] = if_true ? kOnes : kZeros;
    } else if (if_false) {
      stack[0].inverted = !stack[0].inverted;
    }
    return;
  }
  // The tokens are read backwards, so the top of the stack is the operand written first.
  const Entry x = stack.back();
  stack.pop_back();
  Entry& y = stack.back();
  // The result takes the slot of y's stack position. A slot is referred to only by the entry at
  // its own position, so this write cannot destroy a value that another entry still needs.
  const std::uint32_t dst = builder.SlotArray(stack.size() - 1);
  const NegationFreeStep step = RemoveOperandNegations(op, x.inverted, y.inverted);
  const std::uint32_t a = step.swap_operands ? y.array : x.array;
  const std::uint32_t b = step.swap_operands ? x.array : y.array;
  const std::int64_t producer = builder.EmitCombine(step.kind, dst, a, b, x.producer, y.producer);
  // A negated result stays a flag and is resolved by the next operation or by CompileResult.
  y = Entry{dst, step.negate_result, producer};
}

// Negates the top value; on an empty stack, pushes true (NOT false).
void CompileNot(std::vector<Entry>& stack) {
  if (stack.empty()) {
    stack.push_back(kOnes);
  } else {
    stack.back().inverted = !stack.back().inverted;
  }
}

void CompileOperator(ProgramBuilder& builder, std::vector<Entry>& stack, BoolOperator op) {
  switch (op) {
    case BoolOperator::kOr:
    case BoolOperator::kAnd:
    case BoolOperator::kXor:
      CompileTwoOperands(builder, stack, op);
      return;
    case BoolOperator::kNot:
      CompileNot(stack);
      return;
  }
}

// Pushes the variable that the token names; any other token is passed over.
void PushVariable(std::string_view token, const std::vector<std::string>& names,
                  std::vector<Entry>& stack) {
  // The variable's array is read in place; nothing is copied, and no instruction has to run first.
  if (const std::optional<std::uint32_t> k = VariableIndex(token, names)) {
    stack.push_back(Entry{kFirstVariableArray + *k, false, -1});
  }
}

// Brings the first stack value into slot 0, false for an empty stack, and returns the
// instruction that writes slot 0 last.
std::int64_t CompileResult(ProgramBuilder& builder, const std::vector<Entry>& stack) {
  // In a list with several complete expressions, the first stack value is the one that ends the
  // list, as reading starts there; values above it are ignored.
  const std::uint32_t slot0 = builder.SlotArray(0);
  if (stack.empty()) return builder.Emit(BitOp::kCopy, slot0, kZerosArray, kZerosArray, -1, -1);
  const Entry& first = stack[0];
  // Position 0 writes no slot but slot 0, so a value elsewhere is a constant or a variable. It
  // must be copied, as callers look for the result in slot 0, and it depends on no instruction.
  if (first.array == slot0) {
    return first.inverted ? builder.Emit(BitOp::kInvert, slot0, slot0, slot0, first.producer, -1)
                          : first.producer;
  }
  return builder.Emit(first.inverted ? BitOp::kCopyNot : BitOp::kCopy, slot0, first.array,
                      first.array, -1, -1);
}

}  // namespace

BitProgram CompileBitProgram(const TokenList& tokens, const std::vector<std::string>& names) {
  ProgramBuilder builder(names.size());
  std::vector<Entry> stack;
  // Backwards, the operands of a prefix operator are on the stack when it is reached. For AND, A,
  // NOT, B: B is pushed, NOT flips its flag, A is pushed, and AND emits a single kNotAAndB with a
  // = B and b = A into slot 0.
  for (std::size_t i = tokens.size(); i-- > 0;) {
    const std::string& token = tokens[i];
    const TokenRule rule = FixedTokenRule(token);
    switch (rule) {
      case TokenRule::kOr:
      case TokenRule::kAnd:
      case TokenRule::kXor:
      case TokenRule::kNot:
        CompileOperator(builder, stack, OperatorOf(rule));
        break;
      case TokenRule::kOne:
        stack.push_back(kOnes);
        break;
      case TokenRule::kZero:
        stack.push_back(kZeros);
        break;
      // Both rules go through the lookup in `names`, which decides whether the token pushes
      // anything.
      case TokenRule::kVariable:
      case TokenRule::kPassedOver:
        PushVariable(token, names, stack);
        break;
    }
  }
  return builder.Finish(CompileResult(builder, stack), tokens.size());
}

namespace {

// Eight words; GCC lowers the operations to the widest vectors the target has.
typedef std::uint64_t Word8 __attribute__((vector_size(64), may_alias));

// Runs each instruction over a block of kCount values of V. Arrays must be aligned for V, which
// means 64 bytes for Word8. It is forced inline so that it is compiled with the instruction set of
// each target clone that calls it.
template <class V, std::size_t kCount>
__attribute__((always_inline)) inline void RunCode(const BitInstruction* ins,
                                                   const BitInstruction* end,
                                                   std::uint64_t* const* arrays) {
  for (; ins != end; ++ins) {
    V* __restrict dst = reinterpret_cast<V*>(arrays[ins->dst]);
    const V* __restrict a = reinterpret_cast<const V*>(arrays[ins->a]);
    const V* __restrict b = reinterpret_cast<const V*>(arrays[ins->b]);
    switch (ins->op) {
      case BitOp::kCopy:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = a[i];
        break;
      case BitOp::kCopyNot:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = ~a[i];
        break;
      case BitOp::kInvert:
        // Reads dst alone, so CompileResult may pass slot 0 as a and b too.
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = ~dst[i];
        break;
      case BitOp::kAnd:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = a[i] & b[i];
        break;
      case BitOp::kOr:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = a[i] | b[i];
        break;
      case BitOp::kXor:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = a[i] ^ b[i];
        break;
      case BitOp::kNotAAndB:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = ~a[i] & b[i];
        break;
      case BitOp::kAndInPlace:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] &= a[i];
        break;
      case BitOp::kOrInPlace:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] |= a[i];
        break;
      case BitOp::kXorInPlace:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] ^= a[i];
        break;
      case BitOp::kInvertAnd:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] = ~dst[i] & a[i];
        break;
      case BitOp::kAndNotInPlace:
        for (std::size_t i = 0; i < kCount; ++i) dst[i] &= ~a[i];
        break;
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// The variant that suits the processor is picked when the program is loaded; elsewhere the macro
// is empty and there is one plain version.
#define BOOLEQU_TARGET_CLONES \
  __attribute__((target_clones("default", "arch=x86-64-v3", "arch=x86-64-v4")))
#else
#define BOOLEQU_TARGET_CLONES
#endif

BOOLEQU_TARGET_CLONES
void RunWide(const BitInstruction* ins, const BitInstruction* end, std::uint64_t* const* arrays) {
  RunCode<Word8, kWideBlockWords / 8>(ins, end, arrays);
}

BOOLEQU_TARGET_CLONES
void RunEight(const BitInstruction* ins, const BitInstruction* end, std::uint64_t* const* arrays) {
  RunCode<Word8, 1>(ins, end, arrays);
}

void RunOne(const BitInstruction* ins, const BitInstruction* end, std::uint64_t* const* arrays) {
  RunCode<std::uint64_t, 1>(ins, end, arrays);
}

// A bit of ~(l ^ r) is 1 where both sides have the same value. All 64 bits of each word count:
// 0b1100 and 0b1010 differ in two bits and so give 62, not 2.
__attribute__((target_clones("default", "popcnt", "arch=x86-64-v4"))) std::uint64_t
CountAgreeingBitsImpl(const std::uint64_t* l, const std::uint64_t* r, std::size_t words) {
  std::uint64_t count = 0;
  for (std::size_t w = 0; w < words; ++w) count += std::popcount(~(l[w] ^ r[w]));
  return count;
}

}  // namespace

std::uint64_t CountAgreeingBits(const std::uint64_t* l, const std::uint64_t* r, std::size_t words) {
  return CountAgreeingBitsImpl(l, r, words);
}

// Nothing but the arrays carries over between calls, so a program may be run in pieces, as long as
// they follow in order on the same arrays and block size.
void RunBitProgram(const BitProgram& program, std::size_t begin, std::size_t end,
                   std::uint64_t* const* arrays, std::size_t words) {
  assert(begin <= end && end <= program.code.size() && "a piece lies inside the program");
  const BitInstruction* first = program.code.data() + begin;
  const BitInstruction* last = program.code.data() + end;
  if (words == kWideBlockWords) {
    RunWide(first, last, arrays);
  } else if (words == 8) {
    RunEight(first, last, arrays);
  } else {
    assert(words == 1 && "the block is 1, 8 or kWideBlockWords words");
    RunOne(first, last, arrays);
  }
}

// Builds one program that is true in the rows where the two sides of every pair are equal.
BitProgram AgreementProgram(const std::vector<BitProgram>& sides) {
  assert(sides.size() % 2 == 0 && "the sides come in pairs");
  BitProgram program;
  program.variable_count = sides.empty() ? 0 : sides.front().variable_count;
  const std::uint32_t slot0 = program.SlotArray(0);
  if (sides.empty()) {
    // Without equations there is nothing to disagree on, so each row agrees.
    program.code.push_back({BitOp::kCopy, slot0, kOnesArray, kOnesArray});
    return program;
  }
  // Slot 0 gathers the agreement; the left side runs in slots 1 .. l, the right after it.
  for (std::size_t e = 0; e < sides.size(); e += 2) {
    const BitProgram& left = sides[e];
    const BitProgram& right = sides[e + 1];
    assert(left.variable_count == program.variable_count &&
           right.variable_count == program.variable_count && "one set of names");
    // Each pair starts again at slot 1 and overwrites the slots of the pair before, whose outcome
    // is already gathered in slot 0. With 2 slots on the left and 1 on the right, the sides use
    // slots 1..2 and 3.
    const std::uint32_t left_base = slot0 + 1;
    const std::uint32_t right_base = left_base + static_cast<std::uint32_t>(left.slot_count);
    for (const auto& [side, side_base] :
         {std::pair{&left, left_base}, std::pair{&right, right_base}}) {
      const std::uint32_t own_slot0 = side->SlotArray(0);
      const std::uint32_t base = side_base;  // a lambda cannot capture a structured binding
      // Constants and variables keep their numbers, which is why the sides must share one variable
      // count; only slots move.
      auto moved = [own_slot0, base](std::uint32_t array) {
        return array >= own_slot0 ? array - own_slot0 + base : array;
      };
      for (const BitInstruction& ins : side->code) {
        program.code.push_back({ins.op, moved(ins.dst), moved(ins.a), moved(ins.b)});
      }
    }
    // The first pair writes slot 0 without reading it, so the slot needs no value beforehand;
    // later pairs can only clear bits in it.
    if (e == 0) {
      // slot0 = ~(left ^ right)
      program.code.push_back({BitOp::kXor, slot0, left_base, right_base});
      program.code.push_back({BitOp::kInvert, slot0, slot0, slot0});
    } else {
      // left ^= right; slot0 &= ~left
      program.code.push_back({BitOp::kXorInPlace, left_base, right_base, right_base});
      program.code.push_back({BitOp::kAndNotInPlace, slot0, left_base, left_base});
    }
    // Slots are reused between pairs, so the largest pair decides, plus the one for slot 0.
    program.slot_count =
        std::max<std::size_t>(program.slot_count, 1 + left.slot_count + right.slot_count);
    program.token_count += left.token_count + right.token_count;
  }
  return program;
}

// Bit i of the returned word is the value in row first_row + i.
std::uint64_t RowBlockValues(const BitProgram& program, std::uint64_t first_row) {
  const std::size_t n = program.variable_count;
  std::vector<std::uint64_t> words(kFirstVariableArray + n + program.slot_count, 0);
  words[kOnesArray] = ~std::uint64_t{0};
  for (std::size_t v = 0; v < n; ++v) {
    // Variable 0 is the most significant bit of the row number: with 3 variables, row 4 has only
    // variable 0 true.
    const std::size_t shift = n - 1 - v;
    std::uint64_t word = 0;
    for (std::uint64_t i = 0; i < 64; ++i) {
      const std::uint64_t row = first_row + i;
      // A row number has 64 bits, and shifting by more is undefined, so variables beyond them read
      // as false.
      if (shift < 64 && ((row >> shift) & 1)) word |= std::uint64_t{1} << i;
    }
    words[kFirstVariableArray + v] = word;
  }
  std::vector<std::uint64_t*> arrays(words.size());
  // The pointers go into `words`, which must not be resized from here on.
  for (std::size_t i = 0; i < words.size(); ++i) arrays[i] = &words[i];
  RunBitProgram(program, 0, program.code.size(), arrays.data(), 1);
  return words[program.SlotArray(0)];
}

bool EvaluateBitProgram(const BitProgram& program, const std::vector<bool>& values) {
  assert(values.size() == program.variable_count && "one value per variable");
  std::vector<std::uint64_t> words(
      kFirstVariableArray + program.variable_count + program.slot_count, 0);
  words[kOnesArray] = ~std::uint64_t{0};
  for (std::size_t v = 0; v < values.size(); ++v) {
    // The value fills the whole word, so all 64 bits compute the same row and the last line may
    // read any of them; it takes bit 0.
    if (values[v]) words[kFirstVariableArray + v] = ~std::uint64_t{0};
  }
  std::vector<std::uint64_t*> arrays(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) arrays[i] = &words[i];
  RunBitProgram(program, 0, program.code.size(), arrays.data(), 1);
  return (words[program.SlotArray(0)] & 1) != 0;
}

}  // namespace boolequ
