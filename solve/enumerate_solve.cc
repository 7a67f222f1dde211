#include "solve/enumerate_solve.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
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

// A count keeps its table up to this many words (2^20 rows): beyond, it counts block by block.
constexpr std::size_t kCountTableWords = std::size_t{1} << 14;

// A large table is handed out in about this many units: few enough that the threads write far
// apart (and rarely fault in the same huge page), many enough to share the work evenly.
constexpr std::size_t kUnitsPerTable = 1024;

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
    if (row >= RowCount()) throw RowOutOfRangeError(row, GroupedCountText(RowCount()) + " rows");
    const WordBuffer& bits = side == Side::kLeft ? left_ : right_;
    return (bits.data()[row >> 6] >> (row & 63)) & 1;
  }

  BigCount AgreeingCount() const override { return agreeing_; }

  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    if (k >= agreeing_) {
      throw RowOutOfRangeError(k, GroupedCountText(agreeing_) + " agreeing rows");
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

  // The first word whose rows do not all agree (the first word's rows past the table masked
  // as agreeing).
  std::optional<std::uint64_t> FirstDifferingRow() const override {
    if (agreeing_ == RowCount()) return std::nullopt;
    for (std::size_t w = 0;; ++w) {
      const std::uint64_t differ =
          ~AgreeWord(w) & (w == 0 ? FirstWordMask(names_.size()) : ~std::uint64_t{0});
      if (differ != 0) return w * 64 + static_cast<std::uint64_t>(std::countr_zero(differ));
    }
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
        storage_((kFirstVariableArray + variable_count + slot_count + 3) * block_words),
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
  // Where a count that keeps no table puts one block of each side.
  std::uint64_t* BlockOutput(Side side) {
    return At(arrays_.size() + (side == Side::kLeft ? 1 : 2));
  }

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
// Without bitsets (a count that keeps no table) each thread counts its blocks' agreement
// from two blocks of its own. Threads may join a running evaluation.
class BlockEvaluator {
 public:
  BlockEvaluator(const BitProgram& left, const BitProgram& right, const SolveControl& control)
      : left_(left),
        right_(right),
        control_(control),
        n_(left.variable_count),
        slots_(std::max(left.slot_count, right.slot_count)),
        block_words_(ChooseBlockWords(slots_)) {}

  // The table of 2^n rows has `words` words; empty bitsets ask for the count alone (only
  // for tables of at least one block).
  void Run(std::size_t words, WordBuffer& left_bits, WordBuffer& right_bits) {
    std::exception_ptr failure;
    try {
      if (words < block_words_) {
        RunSmallTable(left_bits, right_bits);
      } else {
        RunBlocks(words, left_bits, right_bits);
      }
    } catch (...) {
      failure = std::current_exception();
      stop_ = true;
    }
    std::unique_lock<std::mutex> lock(join_mutex_);
    finished_ = true;
    started_.notify_all();
    joined_done_.wait(lock, [this] { return joined_ == 0; });
    if (failure) std::rethrow_exception(failure);
    if (join_failure_) std::rethrow_exception(join_failure_);
  }

  // Evaluates blocks of the Run on the calling thread until none is left; waits for Run to
  // hand out blocks, and returns at once when it hands out none. Failures go to Run.
  void Join(WordBuffer& left_bits, WordBuffer& right_bits) {
    {
      std::unique_lock<std::mutex> lock(join_mutex_);
      started_.wait(lock, [this] { return finished_ || handing_out_; });
      if (finished_ || next_unit_.load() >= unit_count_) return;
      ++joined_;
    }
    std::exception_ptr failure;
    RunUnits(left_bits, right_bits, false, failure);
    std::lock_guard<std::mutex> lock(join_mutex_);
    if (failure && !join_failure_) join_failure_ = failure;
    --joined_;
    joined_done_.notify_all();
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
      ClearPadding(bits->data(), n_);
    }
    rank_.assign(1, 0);
    // The cleared padding bits of fewer than 64 rows agree; they are no rows.
    agreeing_ = CountAgreeingBits(left_bits.data(), right_bits.data(), words) - PaddingBits(n_);
  }

  // Whole blocks, written straight into the bitsets, on as many threads as pay off.
  void RunBlocks(std::size_t total_words, WordBuffer& left_bits, WordBuffer& right_bits) {
    count_only_ = left_bits.size() == 0;
    block_count_ = total_words / block_words_;
    // All are powers of two, so a unit holds whole blocks and whole rank blocks.
    blocks_per_unit_ =
        std::max({block_words_, kRankWords, total_words / kUnitsPerTable}) / block_words_;
    unit_count_ = (block_count_ + blocks_per_unit_ - 1) / blocks_per_unit_;
    if (!count_only_) rank_.assign((total_words + kRankWords - 1) / kRankWords, 0);
    {
      std::lock_guard<std::mutex> lock(join_mutex_);
      handing_out_ = true;
    }
    started_.notify_all();

    std::size_t threads = control_.Threads();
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
    if (count_only_) {
      // Joined threads may still be counting: Run waits for them before it reads the count.
      std::unique_lock<std::mutex> lock(join_mutex_);
      joined_done_.wait(lock, [this] { return joined_ == 0; });
      agreeing_ = counted_.load();
    } else {
      std::unique_lock<std::mutex> lock(join_mutex_);
      joined_done_.wait(lock, [this] { return joined_ == 0; });
      lock.unlock();
      BuildRankIndex();
    }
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
        std::uint64_t agreeing = 0;
        for (std::size_t block = first; block < last; ++block) {
          if (block != first) CheckCancel();  // a unit can hold many blocks of long programs
          if (count_only_) {
            agreeing += CountBlock(arrays, block);
          } else {
            EvaluateBlock(arrays, block, left_bits, right_bits);
          }
        }
        counted_.fetch_add(agreeing, std::memory_order_relaxed);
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

  // The agreeing rows of one block, evaluated into the thread's own two blocks.
  std::uint64_t CountBlock(BlockArrays& arrays, std::size_t block) {
    arrays.SelectBlock(block);
    std::uint64_t* left = arrays.BlockOutput(Side::kLeft);
    std::uint64_t* right = arrays.BlockOutput(Side::kRight);
    RunSide(left_, arrays.Arrays(), left);
    RunSide(right_, arrays.Arrays(), right);
    return CountAgreeingBits(left, right, block_words_);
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
  bool count_only_ = false;
  std::atomic<std::uint64_t> counted_{0};  // agreeing rows of a count that keeps no table
  // Threads that joined the run: Run waits until none is left evaluating.
  std::mutex join_mutex_;
  std::condition_variable started_;
  std::condition_variable joined_done_;
  std::size_t joined_ = 0;
  bool finished_ = false;
  bool handing_out_ = false;
  std::exception_ptr join_failure_;
  std::size_t reported_step_ = 0;
  // The agreeing rows in each block of kRankWords words while the blocks are evaluated, then
  // the agreeing rows before each block.
  std::vector<std::uint64_t> rank_;
  std::uint64_t agreeing_ = 0;
};

// The value of the program in one row, from arrays of one word.
bool EvaluateRow(const BitProgram& program, std::uint64_t row) {
  const std::size_t n = program.variable_count;
  std::vector<std::uint64_t> words(kFirstVariableArray + n + program.slot_count, 0);
  words[kOnesArray] = ~std::uint64_t{0};
  for (std::size_t k = 0; k < n; ++k) {
    words[kFirstVariableArray + k] = ((row >> (n - 1 - k)) & 1) ? ~std::uint64_t{0} : 0;
  }
  std::vector<std::uint64_t*> arrays(words.size());
  for (std::size_t i = 0; i < words.size(); ++i) arrays[i] = &words[i];
  RunBitProgram(program, 0, program.code.size(), arrays.data(), 1);
  return words[program.SlotArray(0)] & 1;
}

// A count of the agreeing rows that keeps no table: values are evaluated row by row.
class CountSolveResult final : public SolveResult {
 public:
  CountSolveResult(std::vector<std::string> names, const BitProgram& left, const BitProgram& right,
                   std::uint64_t agreeing)
      : names_(std::move(names)), left_(left), right_(right), agreeing_(agreeing) {}

  const std::vector<std::string>& Names() const override { return names_; }
  bool Value(Side side, std::uint64_t row) const override {
    if (row >= RowCount()) throw RowOutOfRangeError(row, GroupedCountText(RowCount()) + " rows");
    return EvaluateRow(side == Side::kLeft ? left_ : right_, row);
  }
  BigCount AgreeingCount() const override { return agreeing_; }
  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    // Asked only of solves that keep their rows; a count answers it by looking for it.
    if (k >= agreeing_) throw RowOutOfRangeError(k, GroupedCountText(agreeing_) + " agreeing rows");
    for (std::uint64_t row = 0;; ++row) {
      if (Value(Side::kLeft, row) == Value(Side::kRight, row) && k-- == 0) return row;
    }
  }
  // Looked for row by row, as AgreeingRow is: the first row that differs ends the search.
  std::optional<std::uint64_t> FirstDifferingRow() const override {
    if (agreeing_ == RowCount()) return std::nullopt;
    for (std::uint64_t row = 0;; ++row) {
      if (Value(Side::kLeft, row) != Value(Side::kRight, row)) return row;
    }
  }

 private:
  std::vector<std::string> names_;
  BitProgram left_;
  BitProgram right_;
  std::uint64_t agreeing_;
};

}  // namespace

struct Enumeration::State {
  State(std::vector<std::string> names_in, const BitProgram& left_in, const BitProgram& right_in,
        const SolveControl& control_in, bool count_only_in)
      : names(std::move(names_in)),
        left(left_in),
        right(right_in),
        control(control_in),
        count_only(count_only_in),
        words(TableWords(names.size())),
        evaluator(left, right, control) {}

  std::vector<std::string> names;
  const BitProgram& left;
  const BitProgram& right;
  const SolveControl& control;
  bool count_only;
  std::size_t words;
  WordBuffer left_bits;
  WordBuffer right_bits;
  BlockEvaluator evaluator;
};

Enumeration::Enumeration(std::vector<std::string> names, const BitProgram& left,
                         const BitProgram& right, const SolveControl& control, bool count_only)
    : state_(std::make_unique<State>(std::move(names), left, right, control, count_only)) {
  // A count keeps no table once the table holds more than one thread's blocks.
  if (!count_only || state_->words <= kCountTableWords) {
    state_->left_bits = WordBuffer(state_->words);
    state_->right_bits = WordBuffer(state_->words);
  }
}

Enumeration::~Enumeration() = default;

std::shared_ptr<const SolveResult> Enumeration::Run() {
  State& state = *state_;
  state.evaluator.Run(state.words, state.left_bits, state.right_bits);
  std::shared_ptr<const SolveResult> result;
  if (state.left_bits.size() == 0) {
    result = std::make_shared<const CountSolveResult>(std::move(state.names), state.left,
                                                      state.right, state.evaluator.AgreeingCount());
  } else {
    result = std::make_shared<const BitsetSolveResult>(
        std::move(state.names), std::move(state.left_bits), std::move(state.right_bits),
        std::move(state.evaluator.Rank()), state.evaluator.AgreeingCount());
  }
  state.control.Report(1.0);
  return result;
}

void Enumeration::Join() {
  state_->evaluator.Join(state_->left_bits, state_->right_bits);
}

std::shared_ptr<const SolveResult> SolveByEnumeration(std::vector<std::string> names,
                                                      const BitProgram& left_program,
                                                      const BitProgram& right_program,
                                                      const SolveControl& control,
                                                      bool count_only) {
  return Enumeration(std::move(names), left_program, right_program, control, count_only).Run();
}

}  // namespace boolequ
