#include "solve/diagram_solve.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "m_tree/engine_error.h"

namespace boolequ {
namespace {

class DiagramSolveResult final : public SolveResult {
 public:
  DiagramSolveResult(std::vector<std::string> names, EquationDiagrams diagrams)
      : names_(std::move(names)),
        diagrams_(std::move(diagrams)),
        agreeing_(diagrams_.diagram.Count(diagrams_.agree)) {}

  const std::vector<std::string>& Names() const override { return names_; }

  bool Value(Side side, std::uint64_t row) const override {
    if (BigCount{row} >= RowCount()) {
      throw RowOutOfRangeError(row, GroupedCountText(RowCount()) + " rows");
    }
    return diagrams_.diagram.Value(side == Side::kLeft ? diagrams_.left : diagrams_.right, row);
  }

  BigCount AgreeingCount() const override { return agreeing_; }

  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    if (BigCount{k} >= agreeing_) {
      throw RowOutOfRangeError(k, GroupedCountText(agreeing_) + " agreeing rows");
    }
    const FrozenDiagram& diagram = diagrams_.diagram;
    if (diagram.InRowOrder()) return diagram.Select(diagrams_.agree, k);
    // The run of known rows: the one just after it follows from its last row by Next, any
    // other is selected on its own (the one just before it then extends it).
    std::uint64_t first = 0;
    std::uint64_t row = 0;
    bool after = false;
    {
      std::lock_guard<std::mutex> lock(run_mutex_);
      first = run_first_;
      if (k >= first && k - first < run_.size()) return run_[k - first];
      after = !run_.empty() && k == first + run_.size();
      if (after) row = run_.back();
    }
    // Found outside the lock: other threads read on meanwhile.
    if (after) {
      diagram.Next(diagrams_.agree, row);  // k < the agreeing count: there is a next row
    } else {
      row = diagram.Select(diagrams_.agree, k);
    }
    std::lock_guard<std::mutex> lock(run_mutex_);
    if (run_first_ == first && !run_.empty() && k == first + run_.size()) {
      run_.push_back(row);
      if (run_.size() > kLongestRun) {
        run_.pop_front();
        ++run_first_;
      }
    } else if (!run_.empty() && k + 1 == run_first_) {
      run_.push_front(row);
      --run_first_;
      if (run_.size() > kLongestRun) run_.pop_back();
    } else {
      run_.assign(1, row);
      run_first_ = k;
    }
    return row;
  }

  // In row order a row is one walk from the root; out of it, only the rows of the last run
  // are at hand.
  bool AgreeingRowAtOnce(std::uint64_t k) const override {
    if (diagrams_.diagram.InRowOrder()) return true;
    std::lock_guard<std::mutex> lock(run_mutex_);
    return k >= run_first_ && k - run_first_ < run_.size();
  }

  std::size_t AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                           std::size_t count) const override {
    const FrozenDiagram& diagram = diagrams_.diagram;
    // The last two tests also guard the code below, which selects first_k and writes rows[0]
    // unconditionally.
    if (diagram.InRowOrder() || count == 0 || BigCount{first_k} >= agreeing_) {
      return SolveResult::AgreeingRows(first_k, rows, count);
    }
    // Out of row order each row of its own costs n counts; the next row after one, a few
    // searches that stop early.
    std::uint64_t row = diagram.Select(diagrams_.agree, first_k);
    std::size_t written = 0;
    // Next moves row on in place and returns false after the last agreeing row. With 7 agreeing
    // rows, first_k 5 and count 3, this writes rows 5 and 6 of the agreement and returns 2.
    rows[written++] = row;
    while (written < count && diagram.Next(diagrams_.agree, row)) rows[written++] = row;
    return written;
  }

  // The first row of the agreement's complement: one walk (or n counts) whatever the size.
  std::optional<std::uint64_t> FirstDifferingRow() const override {
    if (agreeing_ == RowCount()) return std::nullopt;
    return diagrams_.diagram.FirstFalse(diagrams_.agree);
  }

  std::size_t MemoryBytes() const override { return diagrams_.diagram.MemoryBytes(); }

  const EquationDiagrams* Diagrams() const override { return &diagrams_; }

 private:
  // Out of row order a row of its own costs n counts over the diagram, and the next row after
  // a known one a few searches that stop early. The rows in sight are read one after the
  // other, so the result keeps the last run of consecutive rows that it found.
  static constexpr std::size_t kLongestRun = 4096;

  std::vector<std::string> names_;
  EquationDiagrams diagrams_;
  BigCount agreeing_;
  mutable std::mutex run_mutex_;
  mutable std::uint64_t run_first_ = 0;  // the index k of run_[0]
  mutable std::deque<std::uint64_t> run_;
};

}  // namespace

std::shared_ptr<const SolveResult> SolveByDiagram(std::vector<std::string> names,
                                                  const BitProgram& left, const BitProgram& right,
                                                  const DiagramBuildOptions& options,
                                                  const SolveControl& control) {
  EquationDiagrams diagrams = BuildEquationDiagrams(left, right, options, control);
  auto result = std::make_shared<const DiagramSolveResult>(std::move(names), std::move(diagrams));
  // Comes after the constructor's count, so 1.0 means the result is complete.
  if (control.progress) control.progress(1.0);
  return result;
}

}  // namespace boolequ
