#include "overview/unknowns.h"

#include <algorithm>

#include "m_tree/engine_error.h"
#include "overview/formula_diagram.h"
#include "solve/decision_diagram.h"

namespace boolequ {

std::vector<std::string> FreeParameterNames(const std::vector<std::string>& names,
                                            std::size_t count) {
  // One taken name rejects the whole prefix: with T2 among the names and a count of 2, T1 is
  // dropped again and the result is TT1, TT2.
  for (std::string prefix = "T";; prefix += 'T') {
    std::vector<std::string> parameters;
    for (std::size_t i = 1; i <= count; ++i) {
      std::string name = prefix;
      name.append(std::to_string(i));
      if (std::find(names.begin(), names.end(), name) != names.end()) break;
      parameters.push_back(std::move(name));
    }
    if (parameters.size() == count) return parameters;
  }
}

std::shared_ptr<const UnknownsSolution> UnknownsSolution::Compute(
    const SolveResult& result, const std::vector<std::string>& unknowns,
    const OverviewControl& control) {
  try {
    return ComputeWithParameters(result, unknowns, control);
  } catch (const EngineError& failure) {
    // The diagrams hold the free parameters too; the message counts the equation's variables.
    if (failure.Kind() != ErrorKind::kTooComplex) throw;
    throw TooComplexError(result.VariableCount(), control.node_limit);
  }
}

std::shared_ptr<const UnknownsSolution> UnknownsSolution::ComputeWithParameters(
    const SolveResult& result, const std::vector<std::string>& unknown_names,
    const OverviewControl& control) {
  using Ref = FormulaDiagram::Ref;
  control.CheckCancel();
  const std::vector<std::string>& names = result.Names();
  const std::size_t n = names.size();
  std::vector<std::size_t> unknowns;
  for (const std::string& name : unknown_names) {
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) throw UnknownNotUsedError(name);
    const auto index = static_cast<std::size_t>(at - names.begin());
    if (std::find(unknowns.begin(), unknowns.end(), index) == unknowns.end()) {
      unknowns.push_back(index);
    }
  }
  const std::size_t m = unknowns.size();
  std::vector<std::string> parameters = FreeParameterNames(names, m);
  std::shared_ptr<UnknownsSolution> solution(new UnknownsSolution(n + m));
  solution->names_ = names;
  solution->names_.insert(solution->names_.end(), parameters.begin(), parameters.end());
  solution->parameters_ = std::move(parameters);
  CoverGraph& graph = solution->graph_;

  // The free parameters follow the result's variables, so its diagram keeps its levels.
  FormulaDiagram diagram(n + m, control.node_limit, control);
  Ref agree = FormulaDiagram::kFalse;
  if (const EquationDiagrams* diagrams = result.Diagrams()) {
    agree = diagram.FromFrozen(diagrams->diagram, diagrams->agree);
  } else {
    agree = diagram.FromRows(
        [&result](std::uint64_t row) {
          return result.Value(Side::kLeft, row) == result.Value(Side::kRight, row);
        },
        n);
  }
  control.Report(0.2);

  // Elimination: f[k] is f_k; g0[k], g1[k] the cofactors of f_(k-1) by the k-th unknown.
  std::vector<Ref> f{agree}, g0, g1;
  for (const std::size_t x : unknowns) {
    g0.push_back(diagram.Cofactor(f.back(), x, false));
    g1.push_back(diagram.Cofactor(f.back(), x, true));
    f.push_back(diagram.Or(g0.back(), g1.back()));
  }
  const Ref consistent = f.back();
  const auto [consistency, written_consistency] =
      diagram.IrredundantCoverOf(consistent, consistent, graph);
  solution->consistency_ = consistency;
  control.Report(0.4);
  if (consistent == FormulaDiagram::kFalse) {
    solution->check_identity_ = true;
    control.Report(1.0);
    return solution;
  }

  // The bounds, free where f_k fails.
  for (std::size_t k = 0; k < m; ++k) {
    const Ref must = diagram.Not(g0[k]);  // where f_k holds: x must be 1
    const Ref lower = diagram.And(must, g1[k]);
    const Ref upper = diagram.Or(g1[k], must);
    const bool determined = diagram.And(g0[k], g1[k]) == FormulaDiagram::kFalse;
    const CoverNode lower_cover = diagram.IrredundantCover(lower, must, graph);
    const CoverNode upper_cover =
        determined ? lower_cover : diagram.IrredundantCover(g1[k], upper, graph);
    solution->bounds_.push_back({unknowns[k], lower_cover, upper_cover, determined});
  }
  control.Report(0.6);

  // Back substitution, last eliminated first; written[k] is the function of the written
  // solution of the k-th unknown, in the parameters and the free parameters only.
  std::vector<Ref> written(m, FormulaDiagram::kFalse);
  std::vector<CoverNode> covers(m, kNoProducts);
  const Ref inconsistent = diagram.Not(consistent);
  for (std::size_t k = m; k-- > 0;) {
    const Ref t = diagram.Variable(n + k);
    Ref general = diagram.And(g1[k], diagram.Or(diagram.Not(g0[k]), t));
    for (std::size_t j = k + 1; j < m; ++j) {
      general = diagram.Compose(general, unknowns[j], written[j]);
    }
    const auto [cover, function] = diagram.IrredundantCoverOf(
        diagram.And(general, consistent), diagram.Or(general, inconsistent), graph);
    covers[k] = cover;
    written[k] = function;
  }
  for (std::size_t k = 0; k < m; ++k)
    solution->solutions_.push_back({unknowns[k], n + k, covers[k]});
  control.Report(0.8);

  // The check: the agreement with every unknown replaced by its written solution holds
  // wherever the written consistency condition does.
  Ref substituted = agree;
  for (std::size_t k = 0; k < m; ++k) {
    substituted = diagram.Compose(substituted, unknowns[k], written[k]);
  }
  solution->check_identity_ =
      diagram.Or(diagram.Not(written_consistency), substituted) == FormulaDiagram::kTrue;
  control.Report(1.0);
  return solution;
}

std::string UnknownsSolution::Text(CoverNode formula) const {
  return FormulaPrefix(graph_, formula, ProgramStyle(names_, false),
                       std::numeric_limits<std::size_t>::max());
}

bool UnknownsSolution::Write(CoverNode formula,
                             const std::function<bool(std::string_view)>& sink) const {
  return WriteFormula(graph_, formula, ProgramStyle(names_, false), sink);
}

}  // namespace boolequ
