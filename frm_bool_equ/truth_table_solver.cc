/*
 * Solves an equation of two token lists and hands back an immutable result that answers questions
 * about rows. The variable names are collected and sorted first, both sides are compiled to bit
 * programs over them, and then a decision diagram is tried under a node budget. If it grows too
 * large, the engine setting and the variable count decide between enumerating all rows, a second
 * diagram with reordering, and failure. The enumeration computes 64 rows per word, block by block,
 * into one bitset per side and builds a rank index of agreeing rows in the same pass.
 */
#include "frm_bool_equ/truth_table_solver.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

#include "frm_bool_equ/bit_program.h"
#include "frm_bool_equ/diagram_solve.h"
#include "frm_bool_equ/evaluate_token_list.h"
#include "frm_bool_equ/word_buffer.h"
#include "m_tree/compile_expression.h"
#include "m_tree/engine_error.h"

namespace boolequ {
namespace {

// Bit b of the pattern of the variable with significance s < 6 is bit s of b: the values of
// that variable over the 64 rows of one word.
constexpr std::uint64_t kInWordPatterns[6] = {
    0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
    0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull,
};

// Agreement bits are counted in blocks of this many words for the rank index.
constexpr std::size_t kRankWords = 64;

// Largest scratch for stack slots before the solve falls back to smaller blocks.
constexpr std::size_t kSlotBudgetBytes = std::size_t{8} << 20;

// Instructions run between two looks at the cancel flag inside one long program.
constexpr std::size_t kInstructionChunk = std::size_t{1} << 16;

// The valid bits of word 0 when there are fewer than 64 rows; all bits otherwise.
std::uint64_t FirstWordMask(std::size_t variable_count) {
  // With 2 variables there are 4 rows and the mask is (1 << 4) - 1 = 0xF. Six or more need their
  // own case, since shifting a 64-bit value by 64 is undefined.
  return variable_count >= 6 ? ~std::uint64_t{0}
                             : (std::uint64_t{1} << (std::uint64_t{1} << variable_count)) - 1;
}

// Clears the bits past the last row, so a table of fewer than 64 rows has no stray bits.
void ClearPadding(WordBuffer& bits, std::size_t variable_count) {
  bits.data()[0] &= FirstWordMask(variable_count);
}

// Result of the enumeration: row r is bit r & 63 of word r >> 6 in each side's bitset. Agreement
// is not stored but derived from the two sides word by word; the rank index keeps the search for
// the k-th agreeing row to one block of words.
class BitsetSolveResult final : public SolveResult {
 public:
  // `rank` holds the agreeing rows before each block of kRankWords words, `agreeing` all.
  BitsetSolveResult(std::vector<std::string> names, WordBuffer left, WordBuffer right,
                    std::vector<std::uint64_t> rank, std::uint64_t agreeing)
      : names_(std::move(names)),
        left_(std::move(left)),
        right_(std::move(right)),
        rank_(std::move(rank)),
        agreeing_(agreeing) {}

  const std::vector<std::string>& Names() const override { return names_; }

  bool Value(Side side, std::uint64_t row) const override {
    if (row >= RowCount()) throw RowOutOfRangeError(row, BigCountText(RowCount()) + " rows");
    const WordBuffer& bits = side == Side::kLeft ? left_ : right_;
    return (bits.data()[row >> 6] >> (row & 63)) & 1;
  }

  BigCount AgreeingCount() const override { return agreeing_; }

  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    if (k >= agreeing_) {
      throw RowOutOfRangeError(k, BigCountText(agreeing_) + " agreeing rows");
    }
    // Picks the last block with rank <= k; one exists because the first entry is 0. With ranks 0,
    // 10, 10, 25 and k = 10 it is block 2, which skips block 1, where no row agrees.
    const auto block = static_cast<std::size_t>(std::upper_bound(rank_.begin(), rank_.end(), k) -
                                                rank_.begin() - 1);
    std::uint64_t remaining = k - rank_[block];
    // The loop needs no end test: k < agreeing_ guarantees that the row is found before the words
    // run out.
    for (std::size_t w = block * kRankWords;; ++w) {
      std::uint64_t bits = AgreeWord(w);
      const auto count = static_cast<std::uint64_t>(std::popcount(bits));
      if (remaining < count) {
        // Each step drops the lowest set bit. With bits 10110 and remaining = 2, 10000 is left, so
        // the row is bit 4 of this word.
        for (; remaining > 0; --remaining) bits &= bits - 1;
        return w * 64 + static_cast<std::uint64_t>(std::countr_zero(bits));
      }
      remaining -= count;
    }
  }

  // Searches the rank index once for the first row, then only scans forward through the words,
  // which is what makes long runs cheaper than repeated AgreeingRow calls.
  std::size_t AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                           std::size_t count) const override {
    if (first_k >= agreeing_ || count == 0) return 0;
    // Capping at the agreeing rows that are left also keeps the scan below inside the bitsets, as
    // it looks for the next nonzero word without a bound of its own.
    const std::uint64_t wanted = std::min<std::uint64_t>(count, agreeing_ - first_k);
    std::uint64_t row = AgreeingRow(first_k);
    std::size_t word = row >> 6;
    // The agreeing bits of this word at and after the first row.
    std::uint64_t bits = AgreeWord(word) & (~std::uint64_t{0} << (row & 63));
    std::size_t written = 0;
    while (written < wanted) {
      while (bits == 0) bits = AgreeWord(++word);
      rows[written++] = word * 64 + static_cast<std::uint64_t>(std::countr_zero(bits));
      bits &= bits - 1;
    }
    return written;
  }

  std::size_t MemoryBytes() const override {
    return left_.Bytes() + right_.Bytes() + rank_.capacity() * sizeof(rank_[0]);
  }

 private:
  std::uint64_t AgreeWord(std::size_t w) const {
    const std::uint64_t agree = ~(left_.data()[w] ^ right_.data()[w]);
    // Padding bits that are equal on both sides would look like agreeing rows, so word 0 is
    // masked; only tables of fewer than 64 rows are affected.
    return w == 0 ? agree & FirstWordMask(names_.size()) : agree;
  }

  std::vector<std::string> names_;
  WordBuffer left_;
  WordBuffer right_;
  std::vector<std::uint64_t> rank_;  // agreeing rows before each block of kRankWords words
  std::uint64_t agreeing_ = 0;
};

// Evaluates both programs over all rows into the two bitsets, block by block.
class BlockEvaluator {
 public:
  // Keeps references only, so both programs and the control must outlive the evaluator. Both
  // programs must be compiled over the same names, as the left one's variable count serves for
  // both.
  BlockEvaluator(const BitProgram& left, const BitProgram& right, const SolveControl& control)
      : left_(left), right_(right), control_(control), n_(left.variable_count) {}

  // Call it once per evaluator: the rank index and the agreeing count are built up from their
  // initial state.
  void Run(WordBuffer& left_bits, WordBuffer& right_bits) {
    const std::size_t total_words = left_bits.size();
    const std::size_t slots = std::max(left_.slot_count, right_.slot_count);
    block_words_ = kWideBlockWords;
    // Each slot takes one block of 8-byte words. At 8 words a slot is 64 bytes, so more than
    // 131072 slots exceed the 8 MiB and the block shrinks to a single word.
    if (slots * block_words_ * 8 > kSlotBudgetBytes) block_words_ = 8;
    if (slots * block_words_ * 8 > kSlotBudgetBytes) block_words_ = 1;
    // A program run writes whole blocks, so a table smaller than one block is computed into
    // scratch and only its own words are copied out.
    const bool scratch_output = total_words < block_words_;
    const std::size_t block_count = scratch_output ? 1 : total_words / block_words_;
    // Used as the base-2 logarithm of the block size, so the block size must be a power of two.
    const int block_shift = std::countr_zero(block_words_);

    // Arrays: zeros, ones, one per variable, the slots, and a scratch output.
    const std::size_t fixed = kFirstVariableArray + n_;
    WordBuffer storage((fixed + slots + 1) * block_words_);
    std::uint64_t* base = storage.data();
    auto array_at = [&](std::size_t i) { return base + i * block_words_; };
    // Only the ones array is filled here; the zeros array keeps the contents that WordBuffer
    // starts with, which have to be zero.
    std::fill_n(array_at(kOnesArray), block_words_, ~std::uint64_t{0});
    for (std::size_t k = 0; k < n_; ++k) {
      const std::size_t s = n_ - 1 - k;  // significance of variable k in the row number
      std::uint64_t* words = array_at(kFirstVariableArray + k);
      for (std::size_t j = 0; j < block_words_; ++j) {
        // Variables of significance below 6 change within a word and have the same word
        // everywhere. The next ones change between the words of a block: significance 6 gives
        // words 0, 1, 0, 1 as all clear or all set, significance 7 gives 0, 0, 1, 1. Neither kind
        // depends on the block number, so one fill serves all blocks.
        if (s < 6) {
          words[j] = kInWordPatterns[s];
        } else if (s - 6 < static_cast<std::size_t>(block_shift)) {
          words[j] = ((j >> (s - 6)) & 1) ? ~std::uint64_t{0} : 0;
        }
      }
    }
    // The programs reach their operands through this table of pointers, so an array can be swapped
    // by changing one pointer instead of copying words.
    std::vector<std::uint64_t*> arrays(fixed + slots);
    for (std::size_t i = 0; i < arrays.size(); ++i) arrays[i] = array_at(i);
    std::uint64_t* scratch = array_at(fixed + slots);

    rank_.reserve(total_words / kRankWords + 1);
    const std::size_t report_every = std::max<std::size_t>(1, block_count / 256);
    const std::size_t work_per_block = (left_.code.size() + right_.code.size()) * block_words_;
    // Spaces the looks at the cancel flag by about 2^18 word operations: a block costing 8192 of
    // them gives a look every 32 blocks.
    const std::size_t check_every =
        std::max<std::size_t>(1, (std::size_t{1} << 18) / work_per_block);
    for (std::size_t block = 0; block < block_count; ++block) {
      // Variables above the block's own words are constant over the block.
      for (std::size_t k = 0; k < n_; ++k) {
        const std::size_t s = n_ - 1 - k;
        // With blocks of 8 words the shift is 3, so significance 9 follows bit 0 of the block
        // number: clear in block 0, set in block 1.
        if (s >= 6 + static_cast<std::size_t>(block_shift)) {
          const bool set = (block >> (s - 6 - block_shift)) & 1;
          arrays[kFirstVariableArray + k] = array_at(set ? kOnesArray : kZerosArray);
        }
      }
      RunSide(left_, arrays, scratch_output ? scratch : left_bits.data() + block * block_words_);
      // The copy must come before the right side runs, because that run writes to the same
      // scratch.
      if (scratch_output) std::copy_n(scratch, total_words, left_bits.data());
      RunSide(right_, arrays, scratch_output ? scratch : right_bits.data() + block * block_words_);
      if (scratch_output) std::copy_n(scratch, total_words, right_bits.data());
      // With 2 variables the single word holds 4 rows, so 64 - 4 = 60 is taken off the count; from
      // 6 variables up the correction is 0.
      if (scratch_output) {
        ClearPadding(left_bits, n_);
        ClearPadding(right_bits, n_);
        CountAgreement(left_bits, right_bits, 0, total_words);
        // The cleared padding bits of fewer than 64 rows agree; they are no rows.
        agreeing_ -= 64 * total_words -
                     (std::uint64_t{1} << n_ >= 64 ? 64 * total_words : std::uint64_t{1} << n_);
      } else {
        CountAgreement(left_bits, right_bits, block * block_words_, (block + 1) * block_words_);
      }
      if ((block + 1) % check_every == 0) CheckCancel();
      // The last block is left out, because Enumerate reports 1.0 itself once the result is built.
      if (control_.progress && (block + 1) % report_every == 0 && block + 1 < block_count) {
        control_.progress(static_cast<double>(block + 1) / static_cast<double>(block_count));
      }
    }
  }

  std::vector<std::uint64_t>& Rank() { return rank_; }
  std::uint64_t AgreeingCount() const { return agreeing_; }

 private:
  // Counts the agreeing rows of words [begin, end) while they are still in cache, and
  // extends the rank index (which must have reached `begin`).
  void CountAgreement(const WordBuffer& left_bits, const WordBuffer& right_bits, std::size_t begin,
                      std::size_t end) {
    const std::uint64_t* l = left_bits.data();
    const std::uint64_t* r = right_bits.data();
    for (std::size_t start = begin; start < end; start = (start / kRankWords + 1) * kRankWords) {
      // An entry is added only where a rank block begins. With evaluation blocks of 8 words, words
      // 0 to 7 add entry 0 and words 8 to 63 only raise the count. This is why the blocks must be
      // counted in ascending order.
      if (start % kRankWords == 0) rank_.push_back(agreeing_);
      const std::size_t stop = std::min(end, (start / kRankWords + 1) * kRankWords);
      agreeing_ += CountAgreeingBits(l + start, r + start, stop - start);
    }
  }

  void CheckCancel() const {
    if (control_.cancel != nullptr && control_.cancel->load(std::memory_order_relaxed)) {
      throw SolveCancelled();
    }
  }

  void RunSide(const BitProgram& program, std::vector<std::uint64_t*>& arrays,
               std::uint64_t* output) {
    // Slot 0 is where a program leaves its final value, so pointing it at the output puts the
    // result in place without a copy.
    arrays[program.SlotArray(0)] = output;
    const std::size_t size = program.code.size();
    if (size <= kInstructionChunk) {
      RunBitProgram(program, 0, size, arrays.data(), block_words_);
      return;
    }
    // Intermediate values stay in the slot arrays between chunks, so a program can be stopped and
    // continued at any instruction: 150000 instructions run as 65536, 65536 and 18928.
    for (std::size_t begin = 0; begin < size; begin += kInstructionChunk) {
      RunBitProgram(program, begin, std::min(size, begin + kInstructionChunk), arrays.data(),
                    block_words_);
      CheckCancel();
    }
  }

  const BitProgram& left_;
  const BitProgram& right_;
  const SolveControl& control_;
  std::size_t n_;
  std::size_t block_words_ = kWideBlockWords;
  std::vector<std::uint64_t> rank_;
  std::uint64_t agreeing_ = 0;
};

}  // namespace

// Default for results without a faster scan: one AgreeingRow call per row, and nothing written
// when first_k is at or past the end.
std::size_t SolveResult::AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                                      std::size_t count) const {
  std::size_t written = 0;
  for (std::uint64_t k = first_k; written < count && k < AgreeingCount(); ++k) {
    rows[written++] = AgreeingRow(k);
  }
  return written;
}

std::vector<std::string> CollectVariableNames(const TokenList& left, const TokenList& right) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const TokenList* list : {&left, &right}) {
    for (std::size_t i = list->size(); i-- > 0;) {
      // Normalizing comes before the tests and the set, so tokens that differ only until
      // normalized count as one variable.
      std::string token = NormalizeToken((*list)[i]);
      if (token.find("@N") != std::string::npos || token.find("@F") != std::string::npos) {
        continue;
      }
      if (seen.insert(token).second) names.push_back(std::move(token));
    }
  }
  // This order fixes the numbering of the rows, since the first name becomes the most significant
  // digit.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::shared_ptr<const SolveResult> Enumerate(std::vector<std::string> names,
                                             const BitProgram& left_program,
                                             const BitProgram& right_program,
                                             const SolveControl& control) {
  const std::size_t n = names.size();
  // One bit per row: 8 variables need 256 bits, which is 4 words, and fewer than 6 still take a
  // whole word.
  const std::size_t words = n >= 6 ? std::size_t{1} << (n - 6) : 1;
  WordBuffer left_bits(words);
  WordBuffer right_bits(words);
  BlockEvaluator evaluator(left_program, right_program, control);
  evaluator.Run(left_bits, right_bits);
  // The bitsets and the rank index are moved, not copied, so the evaluator is spent afterwards.
  auto result = std::make_shared<const BitsetSolveResult>(
      std::move(names), std::move(left_bits), std::move(right_bits), std::move(evaluator.Rank()),
      evaluator.AgreeingCount());
  if (control.progress) control.progress(1.0);
  return result;
}

}  // namespace

std::shared_ptr<const SolveResult> SolveTokenLists(const TokenList& left, const TokenList& right,
                                                   const SolveControl& control) {
  std::vector<std::string> names = CollectVariableNames(left, right);
  const std::size_t n = names.size();
  // A caller can lower the limit but not raise it above kMaxVariables.
  const std::size_t max_variables = std::min(control.max_variables, kMaxVariables);
  if (n > max_variables) throw TooManyVariablesError(n, max_variables);
  if (control.engine == SolveEngine::kEnumerate && n > kMaxEnumeratedVariables) {
    throw TooManyVariablesError(n, kMaxEnumeratedVariables);
  }
  // Both sides are compiled against the same sorted names, so a variable has the same index in
  // both programs.
  const BitProgram left_program = CompileBitProgram(left, names);
  const BitProgram right_program = CompileBitProgram(right, names);
  if (control.engine == SolveEngine::kEnumerate) {
    return Enumerate(std::move(names), left_program, right_program, control);
  }
  const std::size_t instructions = left_program.code.size() + right_program.code.size();
  DiagramBuildOptions options;
  options.node_budget =
      control.node_budget != 0 ? control.node_budget : DefaultNodeBudget(n, instructions);
  // A count needs no row order: over the enumeration's limit its ordered diagram gets the
  // budget of a solve that could still enumerate, then the reordered one the full budget.
  const bool reorder_later = control.count_only && (control.engine == SolveEngine::kDiagram ||
                                                    n > kMaxEnumeratedVariables);
  DiagramBuildOptions ordered = options;
  // A budget set by the caller applies unchanged to both diagram attempts; only the default one is
  // lowered for the first.
  if (reorder_later && control.node_budget == 0) {
    ordered.node_budget = DefaultNodeBudget(kMaxEnumeratedVariables, instructions);
  }
  try {
    // The names are not moved here, because a later attempt or the enumeration still needs them.
    // Only DiagramTooLarge leads on to the next way; other exceptions, such as a cancel, leave the
    // solve.
    return SolveByDiagram(names, left_program, right_program, ordered, control);
  } catch (const DiagramTooLarge&) {
  }
  if (control.engine == SolveEngine::kAuto && n <= kMaxEnumeratedVariables) {
    return Enumerate(std::move(names), left_program, right_program, control);
  }
  if (reorder_later) {
    options.reorder = true;
    try {
      return SolveByDiagram(names, left_program, right_program, options, control);
    } catch (const DiagramTooLarge&) {
    }
  }
  // Reached by a kDiagram solve, or a kAuto one over the enumeration's limit, once its diagram
  // attempts have all outgrown their budgets.
  throw TooComplexError(n, options.node_budget);
}

std::shared_ptr<const SolveResult> SolveEquation(std::string_view left, std::string_view right,
                                                 TreeStore& store, const SolveControl& control) {
  // The left side is compiled first, so its failure is the one reported when both texts are
  // faulty.
  const TokenList left_tokens = CompileExpression(left, store);
  const TokenList right_tokens = CompileExpression(right, store);
  return SolveTokenLists(left_tokens, right_tokens, control);
}

}  // namespace boolequ
