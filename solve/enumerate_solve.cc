#include "solve/enumerate_solve.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

#include "m_tree/engine_error.h"
#include "solve/word_buffer.h"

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

// A thread is started only for at least this many units of blocks.
constexpr std::size_t kMinUnitsPerThread = 4;

// A large table is handed out in about this many units: few enough that the threads write far
// apart (and rarely fault in the same huge page), many enough to share the work evenly.
constexpr std::size_t kUnitsPerTable = 1024;

// The valid bits of word 0 when there are fewer than 64 rows; all bits otherwise.
std::uint64_t FirstWordMask(std::size_t variable_count) {
  return variable_count >= 6 ? ~std::uint64_t{0}
                             : (std::uint64_t{1} << (std::uint64_t{1} << variable_count)) - 1;
}

// Clears the bits past the last row, so a table of fewer than 64 rows has no stray bits.
void ClearPadding(WordBuffer& bits, std::size_t variable_count) {
  bits.data()[0] &= FirstWordMask(variable_count);
}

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
    const auto block = static_cast<std::size_t>(std::upper_bound(rank_.begin(), rank_.end(), k) -
                                                rank_.begin() - 1);
    std::uint64_t remaining = k - rank_[block];
    for (std::size_t w = block * kRankWords;; ++w) {
      std::uint64_t bits = AgreeWord(w);
      const auto count = static_cast<std::uint64_t>(std::popcount(bits));
      if (remaining < count) {
        for (; remaining > 0; --remaining) bits &= bits - 1;
        return w * 64 + static_cast<std::uint64_t>(std::countr_zero(bits));
      }
      remaining -= count;
    }
  }

  std::size_t AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                           std::size_t count) const override {
    if (first_k >= agreeing_ || count == 0) return 0;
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
    return w == 0 ? agree & FirstWordMask(names_.size()) : agree;
  }

  std::vector<std::string> names_;
  WordBuffer left_;
  WordBuffer right_;
  std::vector<std::uint64_t> rank_;  // agreeing rows before each block of kRankWords words
  std::uint64_t agreeing_ = 0;
};

// The arrays that one thread evaluates blocks with: the constants, one pattern per variable,
// the stack slots and a scratch output, each of `block_words` words.
class BlockArrays {
 public:
  BlockArrays(std::size_t variable_count, std::size_t slot_count, std::size_t block_words)
      : n_(variable_count),
        block_words_(block_words),
        block_shift_(static_cast<std::size_t>(std::countr_zero(block_words))),
        storage_((kFirstVariableArray + variable_count + slot_count + 1) * block_words),
        arrays_(kFirstVariableArray + variable_count + slot_count) {
    for (std::size_t i = 0; i < arrays_.size(); ++i) arrays_[i] = At(i);
    std::fill_n(At(kOnesArray), block_words_, ~std::uint64_t{0});
    // Variables that change within a block get their pattern once; SelectBlock sets the rest.
    for (std::size_t k = 0; k < n_; ++k) {
      const std::size_t s = Significance(k);
      std::uint64_t* words = At(kFirstVariableArray + k);
      for (std::size_t j = 0; j < block_words_; ++j) {
        if (s < 6) {
          words[j] = kInWordPatterns[s];
        } else if (s - 6 < block_shift_) {
          words[j] = ((j >> (s - 6)) & 1) ? ~std::uint64_t{0} : 0;
        }
      }
    }
  }

  // Points every variable that is constant over block `block` at the zeros or the ones.
  void SelectBlock(std::size_t block) {
    for (std::size_t k = 0; k < n_; ++k) {
      const std::size_t s = Significance(k);
      if (s >= 6 + block_shift_) {
        const bool set = (block >> (s - 6 - block_shift_)) & 1;
        arrays_[kFirstVariableArray + k] = At(set ? kOnesArray : kZerosArray);
      }
    }
  }

  std::vector<std::uint64_t*>& Arrays() { return arrays_; }
  std::uint64_t* Scratch() { return At(arrays_.size()); }

 private:
  // The significance of variable k in the row number.
  std::size_t Significance(std::size_t k) const { return n_ - 1 - k; }
  std::uint64_t* At(std::size_t id) { return storage_.data() + id * block_words_; }

  std::size_t n_;
  std::size_t block_words_;
  std::size_t block_shift_;
  WordBuffer storage_;
  std::vector<std::uint64_t*> arrays_;
};

// Evaluates both programs over all rows into the two bitsets, block by block, on up to
// SolveControl::threads threads, and builds the rank index of the agreeing rows. Blocks are
// handed out in units of whole rank blocks, so each rank block is counted by one thread.
class BlockEvaluator {
 public:
  BlockEvaluator(const BitProgram& left, const BitProgram& right, const SolveControl& control)
      : left_(left),
        right_(right),
        control_(control),
        n_(left.variable_count),
        slots_(std::max(left.slot_count, right.slot_count)),
        block_words_(ChooseBlockWords(slots_)) {}

  void Run(WordBuffer& left_bits, WordBuffer& right_bits) {
    if (left_bits.size() < block_words_) {
      RunSmallTable(left_bits, right_bits);
    } else {
      RunBlocks(left_bits, right_bits);
    }
  }

  std::vector<std::uint64_t>& Rank() { return rank_; }
  std::uint64_t AgreeingCount() const { return agreeing_; }

 private:
  // The widest block whose stack slots fit the scratch budget.
  static std::size_t ChooseBlockWords(std::size_t slots) {
    for (std::size_t words : {kWideBlockWords, std::size_t{8}}) {
      if (slots * words * 8 <= kSlotBudgetBytes) return words;
    }
    return 1;
  }

  // A table of fewer words than one block: one block evaluated into the scratch and copied.
  void RunSmallTable(WordBuffer& left_bits, WordBuffer& right_bits) {
    const std::size_t words = left_bits.size();
    BlockArrays arrays(n_, slots_, block_words_);
    arrays.SelectBlock(0);
    for (auto [program, bits] : {std::pair{&left_, &left_bits}, std::pair{&right_, &right_bits}}) {
      RunSide(*program, arrays.Arrays(), arrays.Scratch());
      std::copy_n(arrays.Scratch(), words, bits->data());
      ClearPadding(*bits, n_);
    }
    rank_.assign(1, 0);
    // The cleared padding bits of fewer than 64 rows agree; they are no rows.
    const std::uint64_t rows = n_ >= 6 ? 64 * words : std::uint64_t{1} << n_;
    agreeing_ = CountAgreeingBits(left_bits.data(), right_bits.data(), words) - (64 * words - rows);
  }

  // Whole blocks, written straight into the bitsets, on as many threads as pay off.
  void RunBlocks(WordBuffer& left_bits, WordBuffer& right_bits) {
    const std::size_t total_words = left_bits.size();
    block_count_ = total_words / block_words_;
    // All are powers of two, so a unit holds whole blocks and whole rank blocks.
    blocks_per_unit_ =
        std::max({block_words_, kRankWords, total_words / kUnitsPerTable}) / block_words_;
    unit_count_ = (block_count_ + blocks_per_unit_ - 1) / blocks_per_unit_;
    rank_.assign((total_words + kRankWords - 1) / kRankWords, 0);

    std::size_t threads = control_.threads != 0 ? control_.threads
                                                : std::max(1u, std::thread::hardware_concurrency());
    threads = std::clamp<std::size_t>(unit_count_ / kMinUnitsPerThread, 1, threads);
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
      try {
        helpers.emplace_back([this, &left_bits, &right_bits, &failure = failures[t]] {
          RunUnits(left_bits, right_bits, false, failure);
        });
      } catch (const std::system_error&) {
        break;  // the threads that started take the units of those that did not
      }
    }
    RunUnits(left_bits, right_bits, true, failures[0]);
    for (std::thread& helper : helpers) helper.join();
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
    BuildRankIndex();
  }

  // Takes units of blocks until none is left, evaluating each; the solve's own thread also
  // reports progress. A failure stops every thread and is kept in `failure`.
  void RunUnits(WordBuffer& left_bits, WordBuffer& right_bits, bool reports,
                std::exception_ptr& failure) {
    try {
      BlockArrays arrays(n_, slots_, block_words_);
      for (;;) {
        CheckCancel();
        const std::size_t unit = next_unit_.fetch_add(1, std::memory_order_relaxed);
        if (unit >= unit_count_) return;
        const std::size_t first = unit * blocks_per_unit_;
        const std::size_t last = std::min(block_count_, first + blocks_per_unit_);
        for (std::size_t block = first; block < last; ++block) {
          if (block != first) CheckCancel();  // a unit can hold many blocks of long programs
          EvaluateBlock(arrays, block, left_bits, right_bits);
        }
        const std::size_t done =
            blocks_done_.fetch_add(last - first, std::memory_order_relaxed) + last - first;
        if (reports) ReportProgress(done);
      }
    } catch (...) {
      // Only the first failure counts; the others are the stop it caused.
      if (!stop_.exchange(true)) failure = std::current_exception();
    }
  }

  void EvaluateBlock(BlockArrays& arrays, std::size_t block, WordBuffer& left_bits,
                     WordBuffer& right_bits) {
    arrays.SelectBlock(block);
    const std::size_t begin = block * block_words_;
    RunSide(left_, arrays.Arrays(), left_bits.data() + begin);
    RunSide(right_, arrays.Arrays(), right_bits.data() + begin);
    CountAgreement(left_bits, right_bits, begin, begin + block_words_);
  }

  // Adds the agreeing rows of words [begin, end) to their rank blocks' counts while the
  // words are still in cache.
  void CountAgreement(const WordBuffer& left_bits, const WordBuffer& right_bits, std::size_t begin,
                      std::size_t end) {
    for (std::size_t start = begin; start < end; start = (start / kRankWords + 1) * kRankWords) {
      const std::size_t stop = std::min(end, (start / kRankWords + 1) * kRankWords);
      rank_[start / kRankWords] +=
          CountAgreeingBits(left_bits.data() + start, right_bits.data() + start, stop - start);
    }
  }

  // Turns the rank blocks' counts into the rank index, the agreeing rows before each block.
  void BuildRankIndex() {
    agreeing_ = 0;
    for (std::uint64_t& rank : rank_) {
      const std::uint64_t count = rank;
      rank = agreeing_;
      agreeing_ += count;
    }
  }

  // Reports the fraction done about 256 times over the solve, never the end itself.
  void ReportProgress(std::size_t blocks_done) {
    if (!control_.progress || blocks_done >= block_count_) return;
    const std::size_t step = blocks_done * 256 / block_count_;
    if (step <= reported_step_) return;
    reported_step_ = step;
    control_.progress(static_cast<double>(blocks_done) / static_cast<double>(block_count_));
  }

  void CheckCancel() const {
    control_.CheckCancel();
    if (stop_.load(std::memory_order_relaxed)) throw SolveCancelled();
  }

  void RunSide(const BitProgram& program, std::vector<std::uint64_t*>& arrays,
               std::uint64_t* output) const {
    arrays[program.SlotArray(0)] = output;
    const std::size_t size = program.code.size();
    if (size <= kInstructionChunk) {
      RunBitProgram(program, 0, size, arrays.data(), block_words_);
      return;
    }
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
  std::size_t slots_;
  std::size_t block_words_;
  std::size_t block_count_ = 0;
  std::size_t blocks_per_unit_ = 1;
  std::size_t unit_count_ = 0;
  std::atomic<std::size_t> next_unit_{0};
  std::atomic<std::size_t> blocks_done_{0};
  std::atomic<bool> stop_{false};  // raised by the first thread that fails
  std::size_t reported_step_ = 0;
  // The agreeing rows in each block of kRankWords words while the blocks are evaluated, then
  // the agreeing rows before each block.
  std::vector<std::uint64_t> rank_;
  std::uint64_t agreeing_ = 0;
};

}  // namespace

std::shared_ptr<const SolveResult> SolveByEnumeration(std::vector<std::string> names,
                                                      const BitProgram& left_program,
                                                      const BitProgram& right_program,
                                                      const SolveControl& control) {
  const std::size_t n = names.size();
  const std::size_t words = n >= 6 ? std::size_t{1} << (n - 6) : 1;
  WordBuffer left_bits(words);
  WordBuffer right_bits(words);
  BlockEvaluator evaluator(left_program, right_program, control);
  evaluator.Run(left_bits, right_bits);
  auto result = std::make_shared<const BitsetSolveResult>(
      std::move(names), std::move(left_bits), std::move(right_bits), std::move(evaluator.Rank()),
      evaluator.AgreeingCount());
  if (control.progress) control.progress(1.0);
  return result;
}

}  // namespace boolequ
