// What the answer of a solve comes to: a verdict from the exact count of agreeing rows, and
// three formulas in this program's own syntax that can be typed back in: "agree" (a sum of
// products true exactly on the agreeing rows), "agree as product of sums" (the same rows as
// a product of parenthesised sums) and "differ" (a sum of products true exactly where the
// sides differ). The product of sums is the complement of the "differ" cover written
// dually, so it has as many sums as "differ" has products.
//
// With a don't-care condition (dont_care.h) the rows where it holds are free: "agree" covers
// every agreeing row outside the condition and no differing row outside it, "differ" the
// same the other way round, and each is the shortest such cover; the verdict still counts the
// exact agreeing rows.
//
// Each cover is the exact minimum (fewest products, then fewest literals) when that is
// proven: always up to 8 variables, and up to kMaxMinimisedVariables when the proof takes at
// most OverviewControl::minimum_time; otherwise it is the irredundant cover that the
// Minato-Morreale recursion gives on a decision diagram of the agreement, up to
// kMaxImprovedVariables replaced by the best cover the search found and improved by
// ImproveCover, above improved on its products by ImproveCubes (covers of at most
// kMaxImprovedCubes products). Covers are shared graphs, so counts and lengths are known before
// (and without) writing a text.
//
// The agreement comes from the solve's own diagram, or up to kMaxOverviewRowsVariables
// variables from its rows. Above kMaxMinimisedVariables the covers keep the level order of the
// solve's diagram: their products stand level by level in that order (cover_graph.h), their
// literals in name order; below they are in name order whichever engine answered.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "overview/cover_graph.h"
#include "overview/dont_care.h"
#include "solve/big_count.h"
#include "solve/exact_count.h"
#include "solve/solve_types.h"
#include "solve/work_control.h"

namespace boolequ {

// "The sides agree for every assignment (8 of 8)", "The sides never agree (0 of 8)" or
// "The sides agree for 6 of 8 assignments"; the counts grouped ("12,345 of 65,536"), the same
// sentence wherever it is written (a program reads the count from a number of its own).
std::string VerdictText(BigCount agreeing, BigCount rows);
// The same of counts of any size (a count beyond 64 variables).
std::string VerdictText(const ExactCount& agreeing, const ExactCount& rows);

enum class AnswerFormula { kAgree, kAgreeProductOfSums, kDiffer };
enum class FormulaSyntax { kProgram, kLatex, kVerilog, kVhdl, kC, kPython };

// The syntaxes a formula can be written in, by the name that boolequ-cli takes and the
// caption of the window's "Copy as" entry; the first is this program's own. The programming
// languages write a statement that gives the formula to "agree" or "differ" (CodeStyle).
struct FormulaSyntaxName {
  std::string_view name;
  FormulaSyntax syntax;
  std::string_view caption;
};
inline constexpr FormulaSyntaxName kFormulaSyntaxes[] = {
    {"program", FormulaSyntax::kProgram, "this program's syntax"},
    {"latex", FormulaSyntax::kLatex, "LaTeX"},
    {"verilog", FormulaSyntax::kVerilog, "Verilog"},
    {"vhdl", FormulaSyntax::kVhdl, "VHDL"},
    {"c", FormulaSyntax::kC, "C"},
    {"python", FormulaSyntax::kPython, "Python"},
};
static_assert(kFormulaSyntaxes[0].syntax == FormulaSyntax::kProgram);

// The caption of a formula ("agree", "agree as product of sums", "differ").
std::string_view FormulaCaption(AnswerFormula formula);

// The most products of a formula that an overview computes unless asked for more: a
// formula of more is not read by anyone, and its cover can take far longer than the solve.
inline constexpr std::uint64_t kReadableProducts = 2000;

// The stages of an overview's computation, in the order they run.
enum class OverviewStage {
  kAgreement,    // the rows where the sides agree, as a diagram
  kAgreeCover,   // the products of "agree"
  kDifferCover,  // the products of "differ", whose complements are the sums of the product of sums
  kMinimum,      // the minima, proven or improved (up to kMaxMinimisedVariables variables)
  kProof,        // the proofs of the minima after the quick covers (AnswerOverview::Proven)
};
// What a stage does, for a progress line: "Finding the products of agree".
std::string_view OverviewStageText(OverviewStage stage);

// The overview's control (cancel and progress; the proofs of the minima set their own
// deadline from minimum_time) and its limits.
struct OverviewControl : WorkControl {
  OverviewControl() = default;
  // The limits' defaults under the caller's control.
  explicit OverviewControl(const WorkControl& work) : WorkControl(work) {}

  // Called on the working thread as each stage starts; none: not told.
  std::function<void(OverviewStage)> stage;
  // The time that the proofs of both minima may take together above 8 variables.
  std::chrono::milliseconds minimum_time{static_cast<std::int64_t>(kDefaultProofSeconds * 1000)};
  // The most nodes of the agreement's diagram and its covers; beyond, TooComplexError.
  std::size_t node_limit = 4'000'000;
  // The most products of "agree" and of "differ" (sums of the product of sums); a formula
  // of more is not computed (HasFormula). 0: no limit.
  std::uint64_t max_products = kReadableProducts;
  // Whether the proofs of the minima above 8 variables run within Compute; without, the
  // covers are the quick ones and AnswerOverview::Proven runs the proofs afterwards.
  bool prove = true;

  // The seconds that a caller waits for the proofs: at most kMostProofSeconds; 0 gives the
  // quick covers without a proof (boolequ-cli --prove, Python's prove=).
  static constexpr double kMostProofSeconds = 3600;
  static constexpr double kDefaultProofSeconds = 1;
  void WaitForProofs(double seconds) {
    prove = seconds > 0;
    minimum_time = std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000 + 0.5));
  }
};

// The time that the quick covers of "agree" and "differ" of 9 to 16 variables may take
// together to improve on their irredundant covers, when the proofs wait: the covers come about
// as soon as another minimiser's heuristic gives its own.
inline constexpr std::chrono::milliseconds kQuickCoverTime{50};

// The most nodes of the solve's diagram that an overview of formulas of a readable size reads
// (SolveControl::overview_node_budget); a larger diagram leaves the formulas out.
inline constexpr std::size_t kReadableOverviewNodes = 500'000;
// The overview_node_budget of a solve for an overview under the control: 0 (the plan's) when
// every formula is asked for whole.
std::size_t OverviewNodeBudget(const OverviewControl& control);

// Why a formula of an overview was not computed.
enum class FormulaLeftOut : std::uint8_t {
  kNo,
  kTooManyProducts,  // it has more products than the control's max_products
  kNoDiagram,        // the solve has no diagram to read it from, or the formulas' diagrams passed
                     // their node limit, when max_products is not 0
};

// "The formula has more than 2000 products; the verdict and count above are exact", in place
// of a formula that passed the overview's limit.
std::string OverLimitText(std::uint64_t max_products);
// "The formula was not computed: the equation's decision diagram is too large or was not
// built; the verdict and count above are exact".
std::string NoDiagramText();

// Whether the result holds what an overview reads: the solve's diagram, or at most
// kMaxOverviewRowsVariables variables, whose rows it reads. Solve again asking for
// SolveNeed::kOverview when it does not.
bool ServesOverview(const SolveResult& result);

class AnswerOverview {
 public:
  // Computes the overview of a result. Throws SolveCancelled when cancelled. When the control
  // asks for every formula whole (max_products 0), throws OverviewTooComplexError when the
  // diagrams pass the node limit, and OverviewWithoutDiagramError for a result of more than
  // kMaxOverviewRowsVariables variables without a diagram (a solve asked for
  // SolveNeed::kOverview has one wherever it can); otherwise the formulas are then left out
  // (FormulaLeftOut::kNoDiagram) and the verdict stays.
  static std::shared_ptr<const AnswerOverview> Compute(const SolveResult& result,
                                                       const OverviewControl& control = {});
  // The same with the rows of a don't-care condition, compiled by CompileDontCare for the
  // result's names, left free; no condition gives the overview above.
  static std::shared_ptr<const AnswerOverview> Compute(const SolveResult& result,
                                                       const DontCare& dont_care,
                                                       const OverviewControl& control = {});

  // Whether a proof of a minimum is still to run (the overview was computed without the
  // proofs), and the overview with the proofs run for at most the control's minimum_time:
  // each formula proven minimal, or the shorter cover that the search found. Throws
  // SolveCancelled when cancelled.
  bool Provable() const { return !unproven_rows_[0].empty() || !unproven_rows_[1].empty(); }
  std::shared_ptr<const AnswerOverview> Proven(const OverviewControl& control) const;

  const std::vector<std::string>& Names() const { return names_; }
  BigCount AgreeingCount() const { return agreeing_; }
  BigCount RowCount() const { return BigCount{1} << names_.size(); }
  std::string Verdict() const { return VerdictText(agreeing_, RowCount()); }

  // Whether a don't-care condition shaped the formulas, and its text.
  bool HasDontCare() const { return has_dont_care_; }
  // Whether the condition holds in some row, so that the formulas have free rows at all (a
  // condition whose reading passes over its only part, as "a&b", holds in none).
  bool DontCareFreesRows() const { return dont_care_frees_rows_; }
  const std::string& DontCareText() const { return dont_care_text_; }
  // Whether the condition holds in the row; always false without one. Known up to
  // kMaxDontCareRowsVariables variables (the Karnaugh map's need and more); false beyond.
  bool DontCareAt(std::uint64_t row) const {
    return row / 64 < dont_care_rows_.size() && ((dont_care_rows_[row / 64] >> (row % 64)) & 1);
  }

  // Whether the formula was computed, and why not (then nothing of it is known but that).
  // The product of sums has as many sums as "differ" has products.
  FormulaLeftOut LeftOut(AnswerFormula formula) const {
    return formula == AnswerFormula::kAgree ? agree_left_out_ : differ_left_out_;
  }
  bool HasFormula(AnswerFormula formula) const { return LeftOut(formula) == FormulaLeftOut::kNo; }
  // The sentence in place of a formula left out (OverLimitText or NoDiagramText).
  std::string LeftOutText(AnswerFormula formula) const;
  std::uint64_t MaxProducts() const { return max_products_; }

  // True when all three formulas are proven minimal (never when one was not computed).
  bool Minimal() const { return agree_minimal_ && differ_minimal_; }
  // "minimal" or "irredundant".
  std::string_view FormText() const;

  // Of a formula that was computed (HasFormula), the following; of another, nothing.
  // Products of a sum of products; sums of the product of sums.
  BigCount Products(AnswerFormula formula) const { return graph_.Products(Root(formula)); }
  BigCount Literals(AnswerFormula formula) const { return graph_.Literals(Root(formula)); }
  // The exact length of the formula's text in bytes.
  BigCount Length(AnswerFormula formula, FormulaSyntax syntax) const;
  // Writes the whole text in pieces that end at a product's (or sum's) end; false when the
  // sink stopped it.
  bool Write(AnswerFormula formula, FormulaSyntax syntax,
             const std::function<bool(std::string_view)>& sink) const;
  // At most `limit` bytes of the text; `complete` tells whether that is all of it.
  std::string Text(AnswerFormula formula, FormulaSyntax syntax = FormulaSyntax::kProgram,
                   std::size_t limit = std::numeric_limits<std::size_t>::max(),
                   bool* complete = nullptr) const;
  // The products of "agree" in writing order, when there are at most `most` of them
  // (otherwise none).
  std::vector<Cube> AgreeProducts(std::size_t most) const;

 private:
  AnswerOverview(std::size_t variable_count, const std::vector<std::uint32_t>& level_variable)
      : graph_(variable_count, level_variable) {}
  static std::shared_ptr<const AnswerOverview> ComputeCovers(const SolveResult& result,
                                                             const DontCare& dont_care,
                                                             const OverviewControl& control);
  // The verdict without formulas, for a result whose formulas cannot be read.
  static std::shared_ptr<const AnswerOverview> WithoutFormulas(const SolveResult& result,
                                                               const DontCare& dont_care,
                                                               const OverviewControl& control);
  CoverNode Root(AnswerFormula formula) const {
    return formula == AnswerFormula::kAgree ? agree_ : differ_;
  }
  FormulaStyle Style(AnswerFormula formula, FormulaSyntax syntax) const;

  std::vector<std::string> names_;
  BigCount agreeing_ = 0;
  CoverGraph graph_;
  CoverNode agree_ = kNoProducts;
  CoverNode differ_ = kNoProducts;
  bool agree_minimal_ = false;
  bool differ_minimal_ = false;
  FormulaLeftOut agree_left_out_ = FormulaLeftOut::kNo;
  FormulaLeftOut differ_left_out_ = FormulaLeftOut::kNo;
  std::uint64_t max_products_ = 0;
  bool has_dont_care_ = false;
  bool dont_care_frees_rows_ = false;
  std::string dont_care_text_;
  std::vector<std::uint64_t> dont_care_rows_;  // bit r of word r / 64: the condition in row r
  // The rows that "agree" and "differ" must cover and the free rows, kept while their proofs
  // wait (Provable).
  std::vector<std::uint64_t> unproven_rows_[2];
  std::vector<std::uint64_t> unproven_free_;
};

}  // namespace boolequ
