/*
 * Carries requests from their texts to solves, overviews and written lists. Most paths run through
 * Solve, which picks the solver and fills a Solved with a result, and with a system or a count and
 * agreement where those apply. Code that needs rows goes through RowsOf, which throws when there
 * are none, while the count, verdict and names are taken from the count first. Name lists and SAT
 * decisions take a shorter path: CompileSides compiles the sides and no table is solved. Output
 * goes to a sink in pieces, and a false from the sink stops the writing.
 */
#include "use_cases/boolequ.h"

#include <stdexcept>
#include <utility>

#include "m_tree/count_text.h"
#include "m_tree/parse_expression.h"
#include "m_tree/tree_store.h"
#include "m_tree_compile/compile_expression.h"
#include "overview/answer_overview.h"
#include "overview/dont_care.h"
#include "overview/unknowns.h"
#include "solve/big_count.h"
#include "solve/bit_program.h"
#include "solve/equation_system.h"
#include "solve/read_side.h"
#include "solve/solve_limits.h"
#include "solve/truth_table_solver.h"
#include "texts/explain_side.h"
#include "texts/sat_verdict_text.h"
#include "texts/summary_text.h"
#include "texts/system_table.h"
#include "texts/table_reader.h"
#include "texts/table_text.h"
#include "texts/unknowns_text.h"

namespace boolequ {

// Each default is declared in two places; a change to just one of them stops the build here.
static_assert(kDefaultMaxProducts == kReadableProducts);
static_assert(kDefaultProofSeconds == OverviewControl::kDefaultProofSeconds);

namespace {

// "engine must be one of auto, diagram, enumerate"
std::string OneOfMessage(std::string_view what, const std::vector<std::string_view>& names) {
  std::string message = std::string(what) + " must be one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    message.append(i == 0 ? "" : ", ").append(names[i]);
  }
  return message;
}

// The name must match an entry exactly, case included; otherwise the exception lists the accepted
// names.
FormulaSyntax SyntaxNamed(std::string_view name) {
  for (const FormulaSyntaxName& choice : kFormulaSyntaxes) {
    if (name == choice.name) return choice.syntax;
  }
  throw std::invalid_argument(OneOfMessage("syntax", SyntaxNameList()));
}

// The solve's control from the caller's work and the request.
SolveControl SolveControlOf(const EquationsRequest& request, const WorkControl& work) {
  SolveControl control(work);
  control.engine = EngineNamed(request.engine);
  control.need = request.need;
  control.decimal_separator = request.decimal_separator;
  return control;
}

// The equations of a system: left = right when it is one of them, then the system's lines.
std::vector<EquationText> EquationsOf(const EquationsRequest& request) {
  // The pair left = right goes in first, ahead of the system's own equations; when with_sides is
  // false, both texts are ignored.
  std::vector<EquationText> equations;
  if (request.with_sides) equations.push_back({request.left, request.right, 0});
  for (EquationText& equation : ReadEquationSystem(request.system.value_or(""))) {
    equations.push_back(std::move(equation));
  }
  return equations;
}

// A system is tried first and returns early, so read_sides is not called for it. For a single
// equation the caller's own solver wins over CountEquation, and that over SolveEquation.
Solved Solve(const EquationsRequest& request, const SolveControl& control) {
  Solved solved;
  TreeStore own_store;
  // A store lent by the caller outlives this call; own_store ends with it.
  TreeStore& store = request.store != nullptr ? *request.store : own_store;
  if (request.system) {
    const auto solve = request.solve_system ? request.solve_system : &SolveEquationSystem;
    auto system = std::make_shared<SystemSolve>(solve(EquationsOf(request), store, control));
    // The result is taken before the move, since system is null afterwards. Both members then
    // refer to the same result.
    solved.result = system->result;
    solved.system = std::move(system);
    return solved;
  }
  // A count of the solver's own goes past the rows' variables.
  const auto solve = [&](const SolveWatches& watches) {
    // The caller's solver is used even when a count was asked for; count and agreement then stay
    // empty, and later readers fall back to the result.
    if (request.solve_equation) {
      solved.result = request.solve_equation(request.left, request.right, store, control, watches);
    } else if (control.need == SolveNeed::kCount || request.rows_beyond_limit) {
      // The result may come back null here, which is why rows are read through RowsOf.
      CountedEquation counted = CountEquation(request.left, request.right, store, control, watches,
                                              request.rows_beyond_limit);
      solved.result = std::move(counted.result);
      solved.count = std::move(counted.count);
      solved.agreement = std::move(counted.agreement);
    } else {
      solved.result = SolveEquation(request.left, request.right, store, control, watches);
    }
  };
  if (!request.read_sides) {
    solve(SolveWatches{});
    return solved;
  }
  // The solve's own compiles explain the sides: each side is compiled once. A side that
  // compiled is explained even when the other side or the solve failed.
  ExplainOptions options(control);
  options.max_lines = request.reading_lines;
  options.decimal_separator = request.decimal_separator;
  SideExplainer left(options);
  SideExplainer right(options);
  // Called once per solve, after it has ended: Compiled() can tell nothing useful before the
  // watches have seen the compiles. A side that did not compile is passed as null.
  const auto tell = [&] {
    std::shared_ptr<const SideExplanation> left_read;
    std::shared_ptr<const SideExplanation> right_read;
    if (left.Compiled()) {
      left_read = std::make_shared<const SideExplanation>(left.Explain(request.left));
    }
    if (right.Compiled()) {
      right_read = std::make_shared<const SideExplanation>(right.Explain(request.right));
    }
    request.read_sides(std::move(left_read), std::move(right_read));
  };
  try {
    // The watches point into left and right, so both explainers must live until the solve has
    // ended.
    solve(SolveWatches{&left.Watch(), &right.Watch()});
  } catch (const EngineError&) {
    // Only an EngineError still reports the sides; other exceptions leave without the callback.
    // The plain throw passes on the same exception.
    tell();
    throw;
  }
  tell();
  return solved;
}

OverviewControl OverviewControlOf(const OverviewRequest& request, const WorkControl& work) {
  // The negated test also turns away NaN, for which >= 0 is false; prove_seconds < 0 would let it
  // through.
  if (!(request.prove_seconds >= 0) || request.prove_seconds > OverviewControl::kMostProofSeconds) {
    throw std::invalid_argument(
        "prove must be a number of seconds from 0 to " +
        GroupedText(static_cast<unsigned long long>(OverviewControl::kMostProofSeconds)));
  }
  OverviewControl control(work);
  control.max_products = request.max_products;
  control.WaitForProofs(request.prove_seconds);
  return control;
}

// The condition is compiled against the names of the result, so the solve must come first.
DontCare DontCareOf(const EquationsRequest& request, const SolveResult& result,
                    std::string_view text) {
  TreeStore store;
  return CompileDontCare(text, result.Names(), store, request.decimal_separator);
}

// The control of a solve for an overview under the overview's control: it reads at most
// the diagram that formulas of a readable size need.
SolveControl SummarySolveControl(const EquationsRequest& request, const OverviewControl& control) {
  SolveControl solve = SolveControlOf(request, control);
  // Set after SolveControlOf, which copies the request's own need; in the other order the request
  // would win.
  solve.need = SolveNeed::kSummary;
  solve.progress = nullptr;
  solve.overview_node_budget = OverviewNodeBudget(control);
  return solve;
}

// An unknown syntax name throws here, so callers build the options before they write anything.
SummaryOptions SummaryOptionsOf(const SummaryForm& form) {
  SummaryOptions options;
  options.max_length = form.max_length;
  options.syntax = SyntaxNamed(form.syntax);
  return options;
}

}  // namespace

// The order is that of kEngineNames, whose first entry OverviewOf uses when it solves again.
std::vector<std::string_view> EngineNameList() {
  std::vector<std::string_view> names;
  for (const EngineName& choice : kEngineNames) names.push_back(choice.name);
  return names;
}

std::vector<std::string_view> SyntaxNameList() {
  std::vector<std::string_view> names;
  for (const FormulaSyntaxName& choice : kFormulaSyntaxes) names.push_back(choice.name);
  return names;
}

SolveEngine EngineNamed(std::string_view name) {
  for (const EngineName& choice : kEngineNames) {
    if (name == choice.name) return choice.engine;
  }
  throw std::invalid_argument(OneOfMessage("engine", EngineNameList()));
}

namespace {

// The compiled sides of the equations, in pairs (left, right), with their variables' names.
struct CompiledSides {
  std::vector<TokenList> sides;
  std::vector<std::string> names;
};

// Equation i has its left side at sides[2i] and its right side at sides[2i + 1], so three
// equations give six lists and the last pair sits at 4 and 5. Without a system, left and right are
// compiled whatever with_sides says.
CompiledSides CompileSides(const EquationsRequest& request, const WorkControl& work) {
  work.CheckCancel();
  TreeStore store;
  const CompileOptions options{.decimal_separator = request.decimal_separator};
  CompiledSides compiled;
  if (!request.system) {
    compiled.sides.push_back(CompileSide(request.left, store, options));
    compiled.sides.push_back(CompileSide(request.right, store, options));
  } else {
    for (const EquationText& equation : EquationsOf(request)) {
      work.CheckCancel();
      compiled.sides.push_back(CompileSide(equation.left, store, options));
      compiled.sides.push_back(CompileSide(equation.right, store, options));
    }
  }
  // Pointers are taken only once all sides are in: a push_back that grows the vector would move
  // the lists and leave earlier pointers dangling.
  std::vector<const TokenList*> lists;
  for (const TokenList& side : compiled.sides) lists.push_back(&side);
  compiled.names = CollectVariableNames(lists);
  return compiled;
}

}  // namespace

std::vector<std::string> VariableNames(const EquationsRequest& request, const WorkControl& work) {
  return CompileSides(request, work).names;
}

Decided DecideEquations(const EquationsRequest& request, const WorkControl& work) {
  CompiledSides compiled = CompileSides(request, work);
  std::vector<BitProgram> programs;
  for (const TokenList& side : compiled.sides) {
    work.CheckCancel();
    // Every side is compiled against the joined list of names, not its own variables, so a
    // variable has the same place in all programs and in the names returned with the verdict.
    programs.push_back(CompileBitProgram(side, compiled.names));
  }
  compiled.sides.clear();
  Decided decided;
  decided.verdict = DecideBySat(programs, work);
  decided.names = std::move(compiled.names);
  return decided;
}

bool WriteDecided(const Decided& decided, const TextSink& sink) {
  return WriteSatVerdict(decided.names, decided.verdict, sink);
}

Decided WitnessesOf(const Solved& solved) {
  return WitnessesOf(RowsOf(solved));
}

Decided WitnessesOf(const SolveResult& result) {
  const BigCount agreeing = result.AgreeingCount();
  Decided decided;
  decided.names = result.Names();
  // With two variables there are 4 rows: 0 agreeing rows give kNever, 4 give kEveryAssignment, and
  // 1 to 3 give kSome.
  decided.verdict.agreement = agreeing == 0                   ? SatAgreement::kNever
                              : agreeing == result.RowCount() ? SatAgreement::kEveryAssignment
                                                              : SatAgreement::kSome;
  // One value per variable, after checking that the sides agree on it as `agree` says.
  const auto witness = [&](std::uint64_t row, bool agree) {
    // Both sides are read again at the row found; a mismatch is an internal error and throws
    // rather than showing a false witness.
    if ((result.Value(Side::kLeft, row) == result.Value(Side::kRight, row)) != agree) {
      throw std::logic_error("a witness row does not show what it was found for");
    }
    std::vector<bool> values(decided.names.size());
    for (std::size_t v = 0; v < values.size(); ++v) values[v] = result.VariableValue(row, v);
    return values;
  };
  // Stays empty when the sides agree on every row.
  if (const std::optional<std::uint64_t> row = result.FirstDifferingRow()) {
    decided.verdict.differing_row = witness(*row, false);
  }
  // AgreeingRow(0) exists only when the count is not zero, so a solve that never agrees has no
  // agreeing witness.
  if (agreeing != 0) decided.verdict.agreeing_row = witness(result.AgreeingRow(0), true);
  return decided;
}

Solved SolveEquations(const EquationsRequest& request, const WorkControl& work) {
  return Solve(request, SolveControlOf(request, work));
}

std::string AgreeingCountText(const Solved& solved) {
  // The count is asked first because the result may be null when there is one.
  if (solved.count) return solved.count->agreeing.Digits();
  return BigCountText(solved.result->AgreeingCount());
}

std::string VerdictOf(const Solved& solved) {
  if (solved.count) return VerdictText(solved.count->agreeing, solved.count->rows);
  return VerdictText(solved.result->AgreeingCount(), solved.result->RowCount());
}

// The reference points into the count or the result, so the Solved must outlive its use. One of
// the two must be present.
const std::vector<std::string>& NamesOf(const Solved& solved) {
  return solved.count ? solved.count->names : solved.result->Names();
}

// A null result means that only a count was made; the error then takes its number of variables
// from that count.
const SolveResult& RowsOf(const Solved& solved) {
  if (!solved.result) throw RowsBeyondLimitError(NamesOf(solved).size(), kMaxVariables);
  return *solved.result;
}

namespace {

// The Answer list of a solve beyond 64 variables, from its agreement's diagram: the lines as
// they are made, in pieces of a few thousand bytes.
bool WriteAgreeingLines(const Solved& solved, const TextSink& sink) {
  // A piece is sent once it reaches 4096 bytes, so it can be longer by part of a line, but no line
  // is split between pieces.
  constexpr std::size_t kPieceBytes = 1 << 12;
  std::string lines = std::string(kAnswerHeading) + "\n";
  AgreeingRowCursor cursor(solved.agreement);
  const std::vector<std::string>& names = NamesOf(solved);
  for (const std::vector<bool>* row = cursor.Next(); row != nullptr; row = cursor.Next()) {
    lines.append(AnswerLineOf(names, *row)).append(1, '\n');
    if (lines.size() >= kPieceBytes) {
      if (!sink(lines)) return false;
      lines.clear();
    }
  }
  // Sends what is left: the heading alone when no row agrees, or an empty piece when the last line
  // had just filled the one before.
  return sink(lines);
}

}  // namespace

bool WriteList(const Solved& solved, SolvedList list, const TextSink& sink) {
  constexpr std::uint64_t kRowsAtOnce = 4096;
  std::string lines;
  // Serves both writer types. The header goes out with the first rows, and a round that writes
  // fewer than 4096 rows is the last: 10000 rows take rounds of 4096, 4096 and 1808. Exactly 4096
  // rows need a second round, which writes none and sends an empty piece.
  const auto write_all = [&](auto& writer) {
    writer.AppendHeader(lines);
    for (std::uint64_t row = 0;; row += kRowsAtOnce) {
      const std::uint64_t written = writer.AppendRows(row, kRowsAtOnce, lines);
      if (!sink(lines)) return false;
      lines.clear();
      if (written < kRowsAtOnce) return true;
    }
  };
  if (list == SolvedList::kSystemTable) {
    if (!solved.system) throw std::invalid_argument("the solve has no system of equations");
    SystemTableWriter writer(*solved.system);
    return write_all(writer);
  }
  // Must come before RowsOf: an agreement can list its rows even where the result is null and
  // RowsOf would throw.
  if (list == SolvedList::kAnswerList && solved.agreement) return WriteAgreeingLines(solved, sink);
  const ShownList shown = list == SolvedList::kLeftTable    ? ShownList::kLeftTable
                          : list == SolvedList::kRightTable ? ShownList::kRightTable
                                                            : ShownList::kAnswerList;
  RowsOf(solved);  // a count beyond 64 variables has no tables: this fails with its message
  RowLineWriter writer(TableText(solved.result, shown), TextForm::kTabSeparated);
  return write_all(writer);
}

std::shared_ptr<const AnswerOverview> OverviewOf(const EquationsRequest& request,
                                                 const Solved& solved,
                                                 const OverviewRequest& overview,
                                                 const WorkControl& work) {
  return OverviewOf(request, solved, overview.dont_care, OverviewControlOf(overview, work));
}

std::shared_ptr<const AnswerOverview> OverviewOf(const EquationsRequest& request,
                                                 const Solved& solved, std::string_view dont_care,
                                                 const OverviewControl& control) {
  const SolveResult& result = RowsOf(solved);
  const DontCare condition = DontCareOf(request, result, dont_care);
  // A solve made for an overview serves it as it is; a result of many variables without its
  // diagram is solved again for the overview.
  if (ServesOverview(result) || request.need == SolveNeed::kOverview) {
    return AnswerOverview::Compute(result, condition, control);
  }
  // Works on a copy, so the caller's request keeps its engine and its callback.
  EquationsRequest again = request;
  again.engine = kEngineNames[0].name;
  // The sides are not reported to the caller a second time.
  again.read_sides = nullptr;
  const Solved for_overview = Solve(again, SummarySolveControl(again, control));
  // The condition was compiled with the first result's names. It fits this result because both
  // solves read the same equations and so have the same variables.
  return AnswerOverview::Compute(*for_overview.result, condition, control);
}

std::shared_ptr<const AnswerOverview> WriteSummary(const EquationsRequest& request,
                                                   const OverviewRequest& overview,
                                                   const SummaryForm& form, const TextSink& sink,
                                                   const std::function<void()>& written,
                                                   const WorkControl& work) {
  // Options and control come first, so a bad syntax name or number of seconds throws before the
  // solve and before any output.
  const SummaryOptions options = SummaryOptionsOf(form);
  const OverviewControl control = OverviewControlOf(overview, work);
  const Solved solved = Solve(request, SummarySolveControl(request, control));
  const DontCare condition = DontCareOf(request, *solved.result, overview.dont_care);
  // The verdict is known before the formulas: it is shown at once.
  if (form.lines) {
    // Null tells the caller that the sink stopped at the head, before any overview was computed.
    if (!WriteSummaryHead(*solved.result, condition, sink)) return nullptr;
    if (written) written();
  }
  auto computed = AnswerOverview::Compute(*solved.result, condition, control);
  // When the sink stops in the body, the JSON is skipped but the finished overview is still
  // returned.
  if (form.lines && !WriteSummaryBody(*computed, sink, options)) return computed;
  if (form.json) WriteJson(*computed, sink, options);
  return computed;
}

// The lines come before the JSON when both are asked for, and the JSON is left out if the sink
// stopped the lines. With neither, nothing is written and the answer is true.
bool WriteOverview(const AnswerOverview& overview, const SummaryForm& form, const TextSink& sink) {
  const SummaryOptions options = SummaryOptionsOf(form);
  if (form.lines && !WriteSummary(overview, sink, options)) return false;
  return !form.json || WriteJson(overview, sink, options);
}

std::shared_ptr<const UnknownsSolution> SolveForUnknowns(const SolveForRequest& request,
                                                         const WorkControl& work) {
  EquationsRequest equations = request.equations;
  // The system only has to be present for Solve to take its system branch; EquationsOf still puts
  // left = right in when with_sides is set.
  equations.read_sides = nullptr;
  // Solved as a system: its failures name the equation's line.
  if (!equations.system) equations.system.emplace();
  SolveControl control = SolveControlOf(equations, work);
  control.progress = nullptr;
  const Solved solved = Solve(equations, control);
  std::vector<std::string> names;
  // The unknowns are normalized before they are looked up among the result's variable names, and
  // keep the order of the request.
  for (const std::string& unknown : request.unknowns) names.push_back(NormalizeToken(unknown));
  const OverviewControl overview(work);
  return UnknownsSolution::Compute(*solved.result, names, overview);
}

bool WriteSolution(const UnknownsSolution& solution, bool json, const TextSink& sink) {
  return json ? WriteUnknownsJson(solution, sink) : WriteUnknownsLines(solution, sink);
}

// No equation is solved here: the rows read from the CSV lead straight to the overview.
std::shared_ptr<const AnswerOverview> FormulaOfTable(const FromTableRequest& request,
                                                     const WorkControl& work) {
  const TruthTable table = ReadTableCsv(request.csv, work);
  const OverviewControl control(work);
  return TableOverview(table, control);
}

bool WriteTableFormula(const AnswerOverview& overview, bool summary, const TextSink& sink) {
  if (summary) return WriteTableSummary(overview, sink);
  // The line break is sent only after the formula was written to its end.
  return overview.Write(AnswerFormula::kAgree, FormulaSyntax::kProgram, sink) && sink("\n");
}

std::vector<std::string> CompileText(std::string_view text, char decimal_separator,
                                     const WorkControl& work) {
  work.CheckCancel();
  TreeStore store;
  return CompileExpression(text, store, {.decimal_separator = decimal_separator});
}

std::shared_ptr<const SideExplanation> ExplainText(std::string_view text, char decimal_separator,
                                                   const WorkControl& work) {
  TreeStore store;
  ExplainOptions options(work);
  options.decimal_separator = decimal_separator;
  return std::make_shared<const SideExplanation>(ExplainSide(text, store, options));
}

Rewritten RewriteText(std::string_view text, char decimal_separator, const WorkControl& work) {
  const NotationRewrite rewrite = RewriteSide(text, decimal_separator, work);
  // Only a text without any reading throws. A rewritten one gives its new text, and in any other
  // case the input comes back unchanged, so the caller can use the text field without asking which
  // case it was.
  if (rewrite.kind == NotationRewrite::Kind::kNoReading) throw NoReadingError(rewrite.message);
  Rewritten rewritten;
  rewritten.text =
      rewrite.kind == NotationRewrite::Kind::kRewritten ? rewrite.text : std::string(text);
  rewritten.note = rewrite.how_read;
  return rewritten;
}

}  // namespace boolequ
