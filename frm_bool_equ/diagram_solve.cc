#include "frm_bool_equ/diagram_solve.h"

#include <algorithm>

#include "m_tree/engine_error.h"

namespace boolequ {
namespace {

// The budgets: the library's smallest useful table, the largest budget before a fallback
// (a failure costs a few seconds), and the budget without one.
constexpr std::size_t kSmallestNodeBudget = 4096;
constexpr std::size_t kLargestFallbackNodeBudget = 4'000'000;
constexpr std::size_t kLargestNodeBudget = 4'000'000;

class DiagramSolveResult final : public SolveResult {
 public:
  DiagramSolveResult(std::vector<std::string> names, EquationDiagrams diagrams,
                     std::size_t node_budget)
      : names_(std::move(names)),
        diagrams_(std::move(diagrams)),
        agreeing_(diagrams_.diagram.Count(diagrams_.agree)),
        node_budget_(node_budget) {}

  const std::vector<std::string>& Names() const override { return names_; }

  bool Value(Side side, std::uint64_t row) const override {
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
    if (!diagrams_.diagram.InRowOrder()) throw TooComplexError(names_.size(), node_budget_);
    return diagrams_.diagram.Select(diagrams_.agree, k);
  }

  std::size_t MemoryBytes() const override { return diagrams_.diagram.MemoryBytes(); }

  const EquationDiagrams& Diagrams() const { return diagrams_; }

 private:
  std::vector<std::string> names_;
  EquationDiagrams diagrams_;
  BigCount agreeing_;
  std::size_t node_budget_;  // named when the rows are asked of a reordered diagram
};

}  // namespace

std::size_t DefaultNodeBudget(std::size_t variable_count, std::size_t instruction_count) {
  // Without a fallback the diagram may take a few hundred MB (about 20 bytes a node in the
  // library's table and its cache, 28 a node frozen).
  if (variable_count > kMaxEnumeratedVariables) return kLargestNodeBudget;
  // Measured on diagrams that blow up at 26 to 30 variables: the library fills its table at
  // 0.4 to 0.8 us a node, and the enumeration costs 4 to 8 ps a row and instruction. A
  // budget of 2^n * instructions / 2^21 nodes keeps a failed diagram under 10 % of the
  // enumeration that follows.
  const std::size_t work =
      (std::size_t{1} << variable_count) * std::max<std::size_t>(1, instruction_count);
  return std::clamp<std::size_t>(work >> 21, kSmallestNodeBudget, kLargestFallbackNodeBudget);
}

const EquationDiagrams* DiagramsOf(const SolveResult& result) {
  const auto* diagram_result = dynamic_cast<const DiagramSolveResult*>(&result);
  return diagram_result != nullptr ? &diagram_result->Diagrams() : nullptr;
}

std::shared_ptr<const SolveResult> SolveByDiagram(std::vector<std::string> names,
                                                  const BitProgram& left, const BitProgram& right,
                                                  const DiagramBuildOptions& options,
                                                  const SolveControl& control) {
  EquationDiagrams diagrams = BuildEquationDiagrams(left, right, options, control);
  auto result = std::make_shared<const DiagramSolveResult>(std::move(names), std::move(diagrams),
                                                           options.node_budget);
  if (control.progress) control.progress(1.0);
  return result;
}

}  // namespace boolequ
