// Solving for chosen unknowns: the classical consistency condition, recurrent bounds and
// reproductive general solution of the agreement of a solve (true where every equation
// holds), computed on decision diagrams.
//
// With f_0 the agreement and x_1 .. x_m the unknowns in elimination order, f_k = exists x_k:
// f_(k-1), and the consistency condition is f_m: true exactly where some value of the unknowns
// makes every equation hold. With g0 = f_(k-1)|x_k=0 and g1 = f_(k-1)|x_k=1, where f_k holds,
// x_k may be 1 exactly where g1 holds and must be 1 exactly where g0 fails, so
//   not(g0) * g1 <= x_k <= g1,
// a bound in the parameters and the unknowns eliminated later; where f_k fails nothing is
// asked, so those rows are free (don't care) when the bounds are written. The general solution
// puts a free parameter T_k for each unknown:
//   x_k = not(g0) * g1 + T_k * g1,
// with the later unknowns replaced by their own solutions; it is reproductive (T_k = x_k for a
// solution gives that solution back), and its formulas may differ from this wherever the
// consistency condition fails. The check substitutes the written solutions into f_0.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "overview/answer_overview.h"
#include "overview/cover_graph.h"
#include "solve/solve_types.h"

namespace boolequ {

// The names of `count` free parameters that clash with none of `names`: T1, T2, ...; when one
// of them is taken, TT1, TT2, ..., and so on with one more leading T until none is.
std::vector<std::string> FreeParameterNames(const std::vector<std::string>& names,
                                            std::size_t count);

class UnknownsSolution {
 public:
  struct Bounds {
    std::size_t unknown;  // the unknown's index in Names()
    CoverNode lower;
    CoverNode upper;
    // Lower and upper agree wherever the bounds matter; `lower` is then the unknown's value.
    bool determined;
  };
  struct Solution {
    std::size_t unknown;    // the unknown's index in Names()
    std::size_t parameter;  // its free parameter's index in Names()
    CoverNode formula;      // in the variables that are no unknowns, and the free parameters
  };

  // Solves the result's agreement for the unknowns (normalized names, in elimination order;
  // a repeated one counts once). Throws EngineError kUnknownNotUsed for an unknown that is no
  // variable of the result, TooComplexError when the diagrams pass the control's node limit
  // (naming the result's variables: the free parameters are the solution's own), and
  // SolveCancelled when cancelled.
  static std::shared_ptr<const UnknownsSolution> Compute(const SolveResult& result,
                                                         const std::vector<std::string>& unknowns,
                                                         const OverviewControl& control = {});

  // The result's variables, then the free parameters.
  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<std::string>& Parameters() const { return parameters_; }

  // The consistency condition, in the variables that are no unknowns.
  CoverNode Consistency() const { return consistency_; }
  bool Never() const { return consistency_ == kNoProducts; }
  // In elimination order; empty when the system is never solvable.
  const std::vector<Bounds>& AllBounds() const { return bounds_; }
  // In elimination order; empty when the system is never solvable.
  const std::vector<Solution>& Solutions() const { return solutions_; }
  // Whether putting the written solutions in for the unknowns makes every equation hold
  // wherever the written consistency condition does. Anything else is a fault.
  bool CheckIsIdentity() const { return check_identity_; }

  const CoverGraph& Graph() const { return graph_; }
  // The formula in this program's syntax, whole.
  std::string Text(CoverNode formula) const;
  // Writes the formula in this program's syntax to the sink; false when the sink stopped it.
  bool Write(CoverNode formula, const std::function<bool(std::string_view)>& sink) const;

 private:
  explicit UnknownsSolution(std::size_t variable_count) : graph_(variable_count) {}
  static std::shared_ptr<const UnknownsSolution> ComputeWithParameters(
      const SolveResult& result, const std::vector<std::string>& unknowns,
      const OverviewControl& control);

  std::vector<std::string> names_;
  std::vector<std::string> parameters_;
  CoverGraph graph_;
  CoverNode consistency_ = kNoProducts;
  std::vector<Bounds> bounds_;
  std::vector<Solution> solutions_;
  bool check_identity_ = false;
};

}  // namespace boolequ
