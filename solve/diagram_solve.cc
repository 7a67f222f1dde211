/*
 * Answers queries about rows from diagrams rather than from a stored table of values.
 * SolveByDiagram builds the diagrams and moves them into a result object, which counts the
 * agreeing rows once, at construction. Later lookups check the row or rank against its bound
 * before they ask the diagram.
 */
#include "solve/diagram_solve.h"

#include <algorithm>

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
    // Compared as BigCount because 64 variables give 2^64 rows, one more than a 64-bit integer can
    // hold.
    if (BigCount{row} >= RowCount()) {
      throw RowOutOfRangeError(row, BigCountText(RowCount()) + " rows");
    }
    return diagrams_.diagram.Value(side == Side::kLeft ? diagrams_.left : diagrams_.right, row);
  }

  BigCount AgreeingCount() const override { return agreeing_; }

  std::uint64_t AgreeingRow(std::uint64_t k) const override {
    if (BigCount{k} >= agreeing_) {
      throw RowOutOfRangeError(k, BigCountText(agreeing_) + " agreeing rows");
    }
    return diagrams_.diagram.Select(diagrams_.agree, k);
  }

  std::size_t AgreeingRows(std::uint64_t first_k, std::uint64_t* rows,
                           std::size_t count) const override {
    const FrozenDiagram& diagram = diagrams_.diagram;
    // The last two tests also guard the code below, which selects first_k and writes rows[0]
    // unconditionally.
    if (diagram.InRowOrder() || count == 0 || BigCount{first_k} >= agreeing_) {
      return SolveResult::AgreeingRows(first_k, rows, count);
    }
    // Out of row order each row costs about n counts; the next row after one, about one.
    std::uint64_t row = diagram.Select(diagrams_.agree, first_k);
    std::size_t written = 0;
    // Next moves row on in place and returns false after the last agreeing row. With 7 agreeing
    // rows, first_k 5 and count 3, this writes rows 5 and 6 of the agreement and returns 2.
    rows[written++] = row;
    while (written < count && diagram.Next(diagrams_.agree, row)) rows[written++] = row;
    return written;
  }

  std::size_t MemoryBytes() const override { return diagrams_.diagram.MemoryBytes(); }

  const EquationDiagrams& Diagrams() const { return diagrams_; }

 private:
  std::vector<std::string> names_;
  EquationDiagrams diagrams_;
  // Must stay declared after diagrams_, since its initializer reads that member.
  BigCount agreeing_;
};

}  // namespace

// The pointer refers into the result, so it is valid only while the result lives.
const EquationDiagrams* DiagramsOf(const SolveResult& result) {
  const auto* diagram_result = dynamic_cast<const DiagramSolveResult*>(&result);
  return diagram_result != nullptr ? &diagram_result->Diagrams() : nullptr;
}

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
