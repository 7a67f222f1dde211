#include "overview/answer_overview.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "m_tree/count_text.h"
#include "m_tree/engine_error.h"
#include "overview/formula_diagram.h"
#include "overview/improve_cover.h"
#include "overview/improve_cubes.h"
#include "overview/minimum_cover.h"
#include "overview/overview_limits.h"
#include "solve/decision_diagram.h"
#include "solve/solve_limits.h"
#include "solve/solve_plan.h"
#include "solve/word_buffer.h"

namespace boolequ {

std::string VerdictText(BigCount agreeing, BigCount rows) {
  return VerdictText(ExactCount(agreeing), ExactCount(rows));
}

std::string VerdictText(const ExactCount& agreeing, const ExactCount& rows) {
  const std::string of = GroupDigits(agreeing.Digits()) + " of " + GroupDigits(rows.Digits());
  if (agreeing == rows) return "The sides agree for every assignment (" + of + ")";
  if (agreeing.IsZero()) return "The sides never agree (" + of + ")";
  return "The sides agree for " + of + " assignments";
}

namespace {
constexpr std::string_view kVerdictStays = "; the verdict and count above are exact";
}  // namespace

std::size_t OverviewNodeBudget(const OverviewControl& control) {
  return control.max_products == 0 ? 0 : kReadableOverviewNodes;
}

std::string OverLimitText(std::uint64_t max_products) {
  return "The formula has more than " + GroupedCountText(max_products) + " products" +
         std::string(kVerdictStays);
}

std::string NoDiagramText() {
  return "The formula was not computed: the equation's decision diagram is too large or was not "
         "built" +
         std::string(kVerdictStays);
}

std::string AnswerOverview::LeftOutText(AnswerFormula formula) const {
  switch (LeftOut(formula)) {
    case FormulaLeftOut::kNo:
      break;
    case FormulaLeftOut::kTooManyProducts:
      return OverLimitText(max_products_);
    case FormulaLeftOut::kNoDiagram:
      return NoDiagramText();
  }
  return {};
}

std::string_view FormulaCaption(AnswerFormula formula) {
  switch (formula) {
    case AnswerFormula::kAgree:
      return "agree";
    case AnswerFormula::kAgreeProductOfSums:
      return "agree as product of sums";
    case AnswerFormula::kDiffer:
      return "differ";
  }
  return "";
}

std::string_view OverviewStageText(OverviewStage stage) {
  switch (stage) {
    case OverviewStage::kAgreement:
      return "Reading where the sides agree";
    case OverviewStage::kAgreeCover:
      return "Finding the products of agree";
    case OverviewStage::kDifferCover:
      return "Finding the products of differ";
    case OverviewStage::kMinimum:
      return "Minimising the formulas";
    case OverviewStage::kProof:
      return "Proving the formulas minimal";
  }
  return "";
}

namespace {

// A cover whose products are all single literals of distinct variables is the only minimum
// (its literals are exactly the function's primes, each essential); so is any cover of at
// most one product.
bool ProvenMinimalByShape(const CoverGraph& graph, CoverNode root) {
  return graph.Products(root) <= 1 || graph.Literals(root) == graph.Products(root);
}

// Puts `cubes` in place of the cover at `root`, whose cubes are `known`, when they differ.
void Replace(CoverGraph& graph, CoverNode& root, const std::vector<Cube>& known,
             const std::vector<Cube>& cubes) {
  if (cubes != known) root = graph.FromCubes(cubes);
}

// Turns a truth table of 2^n rows into its complement's (the bits past the rows stay clear).
void Complement(std::vector<std::uint64_t>& table, std::size_t n) {
  for (std::uint64_t& word : table) word = ~word;
  ClearPadding(table.data(), n);
}

}  // namespace

std::shared_ptr<const AnswerOverview> AnswerOverview::Compute(const SolveResult& result,
                                                              const OverviewControl& control) {
  return Compute(result, DontCare{}, control);
}

bool ServesOverview(const SolveResult& result) {
  return result.Diagrams() != nullptr || result.VariableCount() <= kMaxOverviewRowsVariables;
}

std::shared_ptr<const AnswerOverview> AnswerOverview::Compute(const SolveResult& result,
                                                              const DontCare& dont_care,
                                                              const OverviewControl& control) {
  // Formulas of a readable size are left out where they cannot be read; asked for whole,
  // that is a failure.
  const bool whole = control.max_products == 0;
  if (!ServesOverview(result)) {
    if (whole) throw OverviewWithoutDiagramError(result.VariableCount());
    return WithoutFormulas(result, dont_care, control);
  }
  try {
    return ComputeCovers(result, dont_care, control);
  } catch (const EngineError& failure) {
    // The solve succeeded: a limit reached here is the overview's own.
    if (failure.Kind() != ErrorKind::kTooComplex) throw;
    if (!whole) return WithoutFormulas(result, dont_care, control);
    throw OverviewTooComplexError(result.VariableCount(), control.node_limit);
  }
}

std::shared_ptr<const AnswerOverview> AnswerOverview::WithoutFormulas(
    const SolveResult& result, const DontCare& dont_care, const OverviewControl& control) {
  const std::size_t n = result.VariableCount();
  std::shared_ptr<AnswerOverview> overview(new AnswerOverview(n, {}));
  overview->names_ = result.Names();
  overview->agreeing_ = result.AgreeingCount();
  overview->max_products_ = control.max_products;
  overview->agree_left_out_ = FormulaLeftOut::kNoDiagram;
  overview->differ_left_out_ = FormulaLeftOut::kNoDiagram;
  overview->has_dont_care_ = !IsNoCondition(dont_care);
  overview->dont_care_text_ = dont_care.text;
  if (overview->has_dont_care_) {
    // Whether the condition frees a row at all, from its own diagram; one too large for the
    // limit surely holds somewhere.
    overview->dont_care_frees_rows_ = true;
    try {
      FormulaDiagram diagram(n, control.node_limit, control);
      overview->dont_care_frees_rows_ =
          DontCareDiagram(dont_care, result.Names(), diagram) != FormulaDiagram::kFalse;
    } catch (const EngineError& failure) {
      if (failure.Kind() != ErrorKind::kTooComplex) throw;
    }
  }
  return overview;
}

std::shared_ptr<const AnswerOverview> AnswerOverview::ComputeCovers(
    const SolveResult& result, const DontCare& dont_care, const OverviewControl& control) {
  const std::size_t n = result.VariableCount();
  auto progress = [&](double done) { control.Report(done); };
  const auto stage = [&](OverviewStage reached) {
    if (control.stage) control.stage(reached);
  };
  control.CheckCancel();
  stage(OverviewStage::kAgreement);
  const EquationDiagrams* diagrams = result.Diagrams();
  // Many variables: the covers in the order of the solve's diagram, which copies in as it is
  // (in name order it may take far more nodes). Up to the minimum's range name order, so the
  // formulas are the same whichever engine answered.
  std::vector<std::uint32_t> order;
  if (diagrams != nullptr && n > kMaxMinimisedVariables) {
    for (std::size_t level = 0; level < n; ++level) {
      order.push_back(static_cast<std::uint32_t>(diagrams->diagram.VariableAt(level)));
    }
  }
  std::shared_ptr<AnswerOverview> overview(new AnswerOverview(n, order));
  overview->names_ = result.Names();
  overview->agreeing_ = result.AgreeingCount();

  FormulaDiagram diagram(n, control.node_limit, control, order);
  FormulaDiagram::Ref agree = FormulaDiagram::kFalse;
  if (diagrams != nullptr) {
    agree = diagram.FromFrozen(diagrams->diagram, diagrams->agree);
  } else {
    agree = diagram.FromRows([&result](std::uint64_t row) {
      return result.Value(Side::kLeft, row) == result.Value(Side::kRight, row);
    });
  }
  const FormulaDiagram::Ref differ = diagram.Not(agree);
  // Each formula lies between its rows outside the condition and those rows with the
  // condition's; without a condition both bounds are the same.
  const bool has_dont_care = !IsNoCondition(dont_care);
  const FormulaDiagram::Ref free = DontCareDiagram(dont_care, result.Names(), diagram);
  const FormulaDiagram::Ref fixed = diagram.Not(free);
  overview->has_dont_care_ = has_dont_care;
  overview->dont_care_frees_rows_ = has_dont_care && free != FormulaDiagram::kFalse;
  overview->dont_care_text_ = dont_care.text;
  // Only these four are held across the covers, which may collect everything else.
  for (const FormulaDiagram::Ref kept : {agree, differ, free, fixed}) diagram.Keep(kept);
  diagram.AllowCollection();
  progress(0.3);
  CoverGraph& graph = overview->graph_;
  overview->max_products_ = control.max_products;
  // A formula of more products than asked for is left out: its cover stops soon after its
  // finished products pass the limit.
  const auto cover = [&](FormulaDiagram::Ref lower, FormulaDiagram::Ref upper,
                         FormulaLeftOut& left_out) {
    if (control.max_products == 0) return diagram.IrredundantCover(lower, upper, graph);
    const std::optional<CoverNode> within =
        diagram.IrredundantCoverWithin(lower, upper, graph, control.max_products);
    if (!within) left_out = FormulaLeftOut::kTooManyProducts;
    return within.value_or(kNoProducts);
  };
  stage(OverviewStage::kAgreeCover);
  overview->agree_ =
      cover(diagram.And(agree, fixed), diagram.Or(agree, free), overview->agree_left_out_);
  progress(0.5);
  stage(OverviewStage::kDifferCover);
  overview->differ_ =
      cover(diagram.And(differ, fixed), diagram.Or(differ, free), overview->differ_left_out_);
  progress(0.7);
  // Free rows leave more than one cover of a shape, so only the empty cover is proven so.
  const auto proven_by_shape = [&](CoverNode root, FormulaLeftOut left_out) {
    if (left_out != FormulaLeftOut::kNo) return false;
    return has_dont_care ? graph.Products(root) == 0 : ProvenMinimalByShape(graph, root);
  };
  overview->agree_minimal_ = proven_by_shape(overview->agree_, overview->agree_left_out_);
  overview->differ_minimal_ = proven_by_shape(overview->differ_, overview->differ_left_out_);
  if (n > kMaxMinimisedVariables) {
    // Beyond the truth tables the covers are improved on their products, each within the
    // proof's time per 2000 products (a larger cover was asked for whole), at most ten times.
    for (const bool complement : {false, true}) {
      CoverNode& root = complement ? overview->differ_ : overview->agree_;
      const bool minimal = complement ? overview->differ_minimal_ : overview->agree_minimal_;
      const bool left_out =
          !overview->HasFormula(complement ? AnswerFormula::kDiffer : AnswerFormula::kAgree);
      if (minimal || left_out || graph.Products(root) > kMaxImprovedCubes) continue;
      const std::vector<Cube> known = graph.Cubes(root);
      const FormulaDiagram::Ref f = complement ? differ : agree;
      WorkControl improve;
      improve.cancel = control.cancel;
      improve.deadline = std::chrono::steady_clock::now() +
                         control.minimum_time * std::clamp<std::size_t>(known.size() / 2000, 1, 10);
      const std::vector<Cube> improved =
          ImproveCubes(diagram, diagram.And(f, fixed), diagram.Or(f, free), known, improve);
      Replace(graph, root, known, improved);
      progress(complement ? 1.0 : 0.85);
    }
  }
  std::vector<std::uint64_t> free_table;
  if (has_dont_care && n <= std::max(kMaxDontCareRowsVariables, kMaxMinimisedVariables)) {
    free_table = diagram.TruthTable(free);
    if (n <= kMaxDontCareRowsVariables) overview->dont_care_rows_ = free_table;
  }

  if (n <= kMaxMinimisedVariables) {
    stage(OverviewStage::kMinimum);
    // The proofs share the overview's cancel flag; above 8 variables they have a deadline.
    WorkControl proof;
    proof.cancel = control.cancel;
    if (n > kAlwaysMinimalVariables) {
      proof.deadline = std::chrono::steady_clock::now() + control.minimum_time;
    }
    // Without the proofs both formulas share the quick time.
    WorkControl quick;
    quick.cancel = control.cancel;
    quick.deadline = std::chrono::steady_clock::now() + kQuickCoverTime;
    const bool proofs_wait = n > kAlwaysMinimalVariables && !control.prove;
    if (proofs_wait) overview->unproven_free_ = free_table;
    std::vector<std::uint64_t> table = diagram.TruthTable(agree);
    for (const bool complement : {false, true}) {
      if (complement) Complement(table, n);
      CoverNode& root = complement ? overview->differ_ : overview->agree_;
      bool& minimal = complement ? overview->differ_minimal_ : overview->agree_minimal_;
      const bool left_out =
          !overview->HasFormula(complement ? AnswerFormula::kDiffer : AnswerFormula::kAgree);
      if (minimal || left_out) continue;
      // The rows to cover: the formula's rows outside the condition.
      std::vector<std::uint64_t> fixed_table = table;
      for (std::size_t w = 0; w < free_table.size(); ++w) fixed_table[w] &= ~free_table[w];
      const std::vector<Cube> known = graph.Cubes(root);
      if (proofs_wait) {
        // The cover at once; its proof waits for Proven, which needs the rows.
        Replace(graph, root, known, ImproveCover(n, fixed_table, free_table, known, quick));
        overview->unproven_rows_[complement ? 1 : 0] = std::move(fixed_table);
      } else {
        const ChosenCover chosen = ChooseCover(n, fixed_table, free_table, known, proof);
        Replace(graph, root, known, chosen.cubes);
        minimal = chosen.minimal;
      }
      progress(complement ? 1.0 : 0.85);
    }
  }
  progress(1.0);
  return overview;
}

std::shared_ptr<const AnswerOverview> AnswerOverview::Proven(const OverviewControl& control) const {
  if (control.stage) control.stage(OverviewStage::kProof);
  std::shared_ptr<AnswerOverview> proven(new AnswerOverview(*this));
  const std::size_t n = names_.size();
  WorkControl proof;
  proof.cancel = control.cancel;
  proof.deadline = std::chrono::steady_clock::now() + control.minimum_time;
  for (const bool complement : {false, true}) {
    std::vector<std::uint64_t>& rows = proven->unproven_rows_[complement ? 1 : 0];
    if (rows.empty()) continue;
    CoverNode& root = complement ? proven->differ_ : proven->agree_;
    const std::vector<Cube> known = proven->graph_.Cubes(root);
    const ChosenCover chosen = ChooseCover(n, rows, unproven_free_, known, proof);
    Replace(proven->graph_, root, known, chosen.cubes);
    (complement ? proven->differ_minimal_ : proven->agree_minimal_) = chosen.minimal;
    rows.clear();
    control.Report(complement ? 1.0 : 0.5);
  }
  proven->unproven_free_.clear();
  return proven;
}

std::string_view AnswerOverview::FormText() const {
  return Minimal() ? "minimal" : "irredundant";
}

FormulaStyle AnswerOverview::Style(AnswerFormula formula, FormulaSyntax syntax) const {
  const bool product_of_sums = formula == AnswerFormula::kAgreeProductOfSums;
  // The statement's target in the programming languages.
  const std::string_view target = formula == AnswerFormula::kDiffer ? "differ" : "agree";
  switch (syntax) {
    case FormulaSyntax::kProgram:
      return ProgramStyle(names_, product_of_sums);
    case FormulaSyntax::kLatex:
      return LatexStyle(names_, product_of_sums);
    case FormulaSyntax::kVerilog:
      return CodeStyle(CodeLanguage::kVerilog, names_, product_of_sums, target);
    case FormulaSyntax::kVhdl:
      return CodeStyle(CodeLanguage::kVhdl, names_, product_of_sums, target);
    case FormulaSyntax::kC:
      return CodeStyle(CodeLanguage::kC, names_, product_of_sums, target);
    case FormulaSyntax::kPython:
      return CodeStyle(CodeLanguage::kPython, names_, product_of_sums, target);
  }
  return ProgramStyle(names_, product_of_sums);
}

BigCount AnswerOverview::Length(AnswerFormula formula, FormulaSyntax syntax) const {
  return FormulaLength(graph_, Root(formula), Style(formula, syntax));
}

bool AnswerOverview::Write(AnswerFormula formula, FormulaSyntax syntax,
                           const std::function<bool(std::string_view)>& sink) const {
  return WriteFormula(graph_, Root(formula), Style(formula, syntax), sink);
}

std::string AnswerOverview::Text(AnswerFormula formula, FormulaSyntax syntax, std::size_t limit,
                                 bool* complete) const {
  return FormulaPrefix(graph_, Root(formula), Style(formula, syntax), limit, complete);
}

std::vector<Cube> AnswerOverview::AgreeProducts(std::size_t most) const {
  if (graph_.Products(agree_) > most) return {};
  return graph_.Cubes(agree_);
}

}  // namespace boolequ
