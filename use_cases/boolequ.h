// The use cases of boolequ: one function for each thing a user asks, each taking a request
// and giving a result, with no hidden state. The window, boolequ-cli and the Python module
// call these and only format or show what they give; a C++ program that includes
// <boolequ/boolequ.h> calls the same.
//
//   boolequ::EquationsRequest request;
//   request.left = "a+b*c";
//   request.right = "b+a*c";
//   const boolequ::Solved solved = boolequ::SolveEquations(request);
//   boolequ::AgreeingCountText(solved);                 // "6"
//   boolequ::WriteList(solved, boolequ::SolvedList::kAnswerList, sink);
//
// Every failure is an EngineError (m_tree/engine_error.h) with the message that the user
// reads, except a name that none of the lists below holds (std::invalid_argument) and
// running out of memory (std::bad_alloc). Long work takes a WorkControl: its cancel flag
// stops the work with SolveCancelled, its progress hook is told the fraction done.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "m_tree/engine_error.h"
#include "solve/agreeing_rows.h"
#include "solve/exact_count.h"
#include "solve/sat_verdict.h"
#include "solve/solve_types.h"
#include "solve/work_control.h"

namespace boolequ {

class AnswerOverview;
class TreeStore;
class UnknownsSolution;
struct OverviewControl;
struct SideExplanation;
struct SolveWatches;
struct SystemSolve;
struct EquationText;

// Takes the pieces of a text as they are written; returns false to stop the writer, which
// then returns false too.
using TextSink = std::function<bool(std::string_view piece)>;

// The names that requests take, each list led by its default: the engines ("auto",
// "diagram", "enumerate") and the syntaxes of formulas ("program", "latex", "verilog",
// "vhdl", "c", "python").
std::vector<std::string_view> EngineNameList();
std::vector<std::string_view> SyntaxNameList();
// "engine must be one of auto, diagram, enumerate" for a name not in the list.
SolveEngine EngineNamed(std::string_view name);

// --- Solve: one equation, or a system of them ----------------------------------------------

struct EquationsRequest {
  // The sides as typed, in this program's syntax: + OR, * AND, / XOR, not(...), 0 and 1,
  // any other name a variable.
  std::string left;
  std::string right;
  // A system of equations: further equations, one LEFT = RIGHT a line, "#" starting a
  // comment. None: the one equation left = right.
  std::optional<std::string> system;
  // With a system, whether left = right is one of its equations.
  bool with_sides = true;
  std::string engine = "auto";
  // The decimal separator of number texts in the sides.
  char decimal_separator = '.';
  // What the result must serve: the rows (tables and Answer list), the count alone, or the
  // window's overview (a summary's solve is WriteSummary's).
  SolveNeed need = SolveNeed::kRows;
  // One equation of more than 64 variables is solved from its agreement's decision diagram (the
  // count's, under the same limits) and lists its Answer lines and rows in row order as they
  // are read (Solved::agreement); its tables stay refused.
  bool rows_beyond_limit = false;
  // When set, the solve's own compiles explain the sides, and this is told how each side is
  // read (null for one that did not compile) before the solve returns or fails.
  std::function<void(std::shared_ptr<const SideExplanation> left,
                     std::shared_ptr<const SideExplanation> right)>
      read_sides;
  // The most lines of each tree and of the token list in those readings, the rest summed up
  // in one line; 0: every line.
  std::size_t reading_lines = 0;

  // The store of the compiles (the window's own, which keeps the tree of the last compile);
  // null: one of the solve's own.
  TreeStore* store = nullptr;
  // The solve of one equation and of a system; empty: the solver's own. A test of a face
  // puts its own here.
  std::function<std::shared_ptr<const SolveResult>(std::string_view left, std::string_view right,
                                                   TreeStore& store, const SolveControl& control,
                                                   const SolveWatches& watches)>
      solve_equation;
  std::function<SystemSolve(std::vector<EquationText> equations, TreeStore& store,
                            const SolveControl& control)>
      solve_system;
};

struct Solved {
  // Null beyond 64 variables, where a request for the count alone gives `count`.
  std::shared_ptr<const SolveResult> result;
  // With a system: its equations and sides, for its table.
  std::shared_ptr<const SystemSolve> system;
  // Of one equation of more than 64 variables solved for its count (SolveNeed::kCount): the
  // names and the exact counts, from the agreement's decision diagram.
  std::shared_ptr<const EquationCount> count = nullptr;
  // With EquationsRequest::rows_beyond_limit, beside `count`: the agreement's diagram, whose
  // rows an AgreeingRowCursor reads.
  std::shared_ptr<const AgreementDiagram> agreement = nullptr;
};

// The variables of the equations, normalized and sorted by bytes, as a solve names them:
// the sides are compiled, not solved, so any number of them is named.
std::vector<std::string> VariableNames(const EquationsRequest& request,
                                       const WorkControl& work = {});

// Solves the equations. The work's progress hook is told the fraction done. With
// SolveNeed::kCount one equation of any number of variables is counted (its diagram under the
// same limits); rows are listed up to 64 variables, and more fail with TooManyVariablesError
// unless the request asks for rows beyond the limit.
Solved SolveEquations(const EquationsRequest& request, const WorkControl& work = {});

// The exact number of agreeing assignments, in decimal digits ("6"), of any size.
std::string AgreeingCountText(const Solved& solved);
// The variables of the solve, as its result names them.
const std::vector<std::string>& NamesOf(const Solved& solved);
// The result that rows are read from; a count beyond 64 variables has none and fails with
// RowsBeyondLimitError.
const SolveResult& RowsOf(const Solved& solved);
// "The sides agree for 6 of 8 assignments", as the overview shows it.
std::string VerdictOf(const Solved& solved);

// The lists of a solve: each side's truth table, the Answer list, and a system's one table
// (the variables, each side's value and "all hold").
enum class SolvedList { kLeftTable, kRightTable, kAnswerList, kSystemTable };
// Writes the list's lines as the window copies them (tab-separated; the Answer lines as the
// window shows them, trailing blanks included), each ending in "\n", as they are made; the
// Answer list of a solve beyond 64 variables from its agreement's diagram.
bool WriteList(const Solved& solved, SolvedList list, const TextSink& sink);

// --- The verdict with a row that shows it, over any number of variables -------------------

struct Decided {
  // The variables, as VariableNames gives them; each row has one value per name.
  std::vector<std::string> names;
  // Whether the equations hold for every assignment, for none or for some, with a row where
  // they hold and a row where one fails, each checked on the sides.
  SatVerdict verdict;
};

// Decides the equations (a system's too) by a satisfiability search, with no limit on the
// variables: the sides are compiled, never enumerated. The work's cancel flag stops it with
// SolveCancelled; past the work's deadline it fails with EngineError (kTooComplex). The
// request's engine, need and solve hooks play no part.
Decided DecideEquations(const EquationsRequest& request, const WorkControl& work = {});
// The verdict line and the rows' lines, "They differ at: A=0  B=1  " (the Answer line's form),
// each ending in "\n".
bool WriteDecided(const Decided& decided, const TextSink& sink);

// The verdict of a solve's result (up to 64 variables, any engine) with its first differing
// and first agreeing rows in row order, each when there is one and each checked on both
// sides: at once at any size, from the result's own structure. A count beyond 64 variables
// has no rows and fails with RowsBeyondLimitError.
Decided WitnessesOf(const Solved& solved);
// The same of a result that the caller holds (the window's).
Decided WitnessesOf(const SolveResult& result);

// --- The overview: the verdict and the formulas of the agreement --------------------------

inline constexpr std::uint64_t kDefaultMaxProducts = 2000;
inline constexpr double kDefaultProofSeconds = 1;

struct OverviewRequest {
  // A condition over the sides' variables whose rows are left free; empty: none.
  std::string dont_care;
  // A formula of more products (sums) is named, not computed; 0: every formula whole.
  std::uint64_t max_products = kDefaultMaxProducts;
  // The seconds to wait for the proofs that formulas of 9 to 16 variables are minimal (at
  // most 3600; 0: the quick covers).
  double prove_seconds = kDefaultProofSeconds;
};

// The overview of a solve; a result that cannot serve one (many variables, no diagram) is
// solved again from the request. Throws std::invalid_argument for prove_seconds out of range.
std::shared_ptr<const AnswerOverview> OverviewOf(const EquationsRequest& request,
                                                 const Solved& solved,
                                                 const OverviewRequest& overview,
                                                 const WorkControl& work = {});
// The same under an overview control of the caller's (its stage hook, its limits, quick
// covers without the proofs); the request's dont_care shapes it.
std::shared_ptr<const AnswerOverview> OverviewOf(const EquationsRequest& request,
                                                 const Solved& solved, std::string_view dont_care,
                                                 const OverviewControl& control);

struct SummaryForm {
  bool lines = true;  // "verdict: ...", "agree: ...", ... one per line
  bool json = false;  // one JSON object on a line (after the lines when both)
  // The most bytes written of each formula; 0: every formula whole.
  std::uint64_t max_length = 1'000'000;
  std::string syntax = "program";
};

// Solves the equations for a summary and writes it: the verdict line(s) first and, with the
// lines, calls `written` so a reader sees them while the formulas are computed; then the
// formulas. Gives the overview it computed (null when the sink stopped before it).
std::shared_ptr<const AnswerOverview> WriteSummary(const EquationsRequest& request,
                                                   const OverviewRequest& overview,
                                                   const SummaryForm& form, const TextSink& sink,
                                                   const std::function<void()>& written = {},
                                                   const WorkControl& work = {});
// Writes the formulas of an overview computed before (the lines after the verdict, the JSON
// object), in the form's syntax.
bool WriteOverview(const AnswerOverview& overview, const SummaryForm& form, const TextSink& sink);

// --- Solve for unknowns --------------------------------------------------------------------

struct SolveForRequest {
  EquationsRequest equations;
  // The unknowns, in elimination order, as typed (each normalized as a variable name).
  std::vector<std::string> unknowns;
};

// The consistency condition, each unknown's bounds and a general solution.
std::shared_ptr<const UnknownsSolution> SolveForUnknowns(const SolveForRequest& request,
                                                         const WorkControl& work = {});
// "solvable when: C", "bounds: L <= X <= U", "solution: X = G", "check: identity", one per
// line; or with json one object on a line.
bool WriteSolution(const UnknownsSolution& solution, bool json, const TextSink& sink);

// --- A formula from a truth table ----------------------------------------------------------

struct FromTableRequest {
  // The table as CSV: a header of names and a last column of results, rows of 0 and 1,
  // results 0, 1 or - for free; rows not listed are 0.
  std::string csv;
};

// The minimal sum of products of the table (and its product of sums).
std::shared_ptr<const AnswerOverview> FormulaOfTable(const FromTableRequest& request,
                                                     const WorkControl& work = {});
// The sum of products and "\n"; with summary the lines "sum of products: F", "product of
// sums: P" and "form: minimal|irredundant".
bool WriteTableFormula(const AnswerOverview& overview, bool summary, const TextSink& sink);

// --- How a side is read ------------------------------------------------------------------

// The tagged token list of the text, one token a string.
std::vector<std::string> CompileText(std::string_view text, char decimal_separator = '.',
                                     const WorkControl& work = {});

// The trees after each stage, the tokens, the Boolean reading and the diagnostics.
std::shared_ptr<const SideExplanation> ExplainText(std::string_view text,
                                                   char decimal_separator = '.',
                                                   const WorkControl& work = {});
// The text of `boolequ-cli explain`.
std::string ExplanationText(const SideExplanation& explanation);

struct Rewritten {
  // The text in this program's syntax: rewritten from other notations, or as it was when it
  // needs no rewrite.
  std::string text;
  // How the text was read when that may surprise ("Read as textbook notation: ..."); empty
  // otherwise.
  std::string note;
};
// The text rewritten from other tools' notations (&, |, !, ~, ', ^, ->, and, or, not, ...).
// A text without a reading in them fails with the sentence that says why.
// The decimal separator is the one of the compile that the rewrite's constants are folded as.
Rewritten RewriteText(std::string_view text, char decimal_separator = '.',
                      const WorkControl& work = {});

}  // namespace boolequ
