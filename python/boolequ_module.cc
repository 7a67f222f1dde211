// The compiled part of the Python package boolequ: compile, solve and explain over the Qt-free
// libraries. Every text that it hands out is written by the libraries' own writers: the
// Answer lines and the table captions by texts/table_text.h, the summary by the JSON writer
// of texts/summary_text.h, the verdict by VerdictText, the explanation by
// texts/explain_side.h and the messages by the engine's errors. Work on the engine runs under
// RunInterruptibly, so it releases the GIL and stops on Ctrl+C.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "m_tree/count_text.h"
#include "m_tree/engine_error.h"
#include "m_tree/number_text.h"
#include "m_tree/tree_store.h"
#include "m_tree_compile/compile_expression.h"
#include "overview/answer_overview.h"
#include "overview/unknowns.h"
#include "python/python_text.h"
#include "python/run_interruptibly.h"
#include "python/separator_lease.h"
#include "solve/big_count.h"
#include "solve/equation_system.h"
#include "solve/evaluate_token_list.h"
#include "solve/solve_types.h"
#include "solve/truth_table_solver.h"
#include "solve/work_control.h"
#include "texts/explain_side.h"
#include "texts/summary_text.h"
#include "texts/table_text.h"
#include "texts/unknowns_text.h"

namespace py = pybind11;

namespace boolequ::python {
namespace {

// EngineError.kind: the name of each kind of the engine's failures, from the table of kinds.
py::str ErrorKindName(ErrorKind kind) {
  const std::string_view name = FailureKindOf(kind).name;
  return py::str(name.data(), name.size());
}

// The kind of a diagnostic in Explanation.diagnostics.
const char* DiagnosticKindName(DiagnosticKind kind) {
  switch (kind) {
    case DiagnosticKind::kPassedOver:
      return "passed_over";
    case DiagnosticKind::kNote:
      return "note";
    case DiagnosticKind::kHint:
      return "hint";
  }
  return "unknown";  // not reached: every kind has its case
}

constexpr char kEngineErrorDoc[] =
    "A failure of the engine or the solver. str(error) is the message that boolequ-cli and the "
    "window show; error.kind names its kind (\"too_many_variables\", \"too_complex\", "
    "\"division_by_zero\", ...).";

// boolequ.EngineError, a subclass of ValueError; made once, with the module.
py::handle EngineErrorType() {
  static const py::handle type =
      PyErr_NewExceptionWithDoc("boolequ.EngineError", kEngineErrorDoc, PyExc_ValueError, nullptr);
  if (!type) throw py::error_already_set();
  return type;
}

// Raises the engine's failures as EngineError with the engine's message and kind, and running
// out of memory as MemoryError with the message that boolequ-cli prints.
void TranslateFailure(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const EngineError& error) {
    const py::object exception = EngineErrorType()(Decoded(error.what()));
    exception.attr("kind") = ErrorKindName(error.Kind());
    PyErr_SetObject(EngineErrorType().ptr(), exception.ptr());
  } catch (const std::bad_alloc&) {
    PyErr_SetString(PyExc_MemoryError, kOutOfMemoryMessage);
  }
}

Side SideNamed(std::string_view name) {
  if (name == "left") return Side::kLeft;
  if (name == "right") return Side::kRight;
  throw py::value_error("side must be \"left\" or \"right\"");
}

SolveEngine EngineNamed(std::string_view name) {
  std::string names;
  for (const EngineName& engine : kEngineNames) {
    if (name == engine.name) return engine.engine;
    names.append(names.empty() ? "" : ", ").append(engine.name);
  }
  throw py::value_error("engine must be one of " + names);
}

// The decimal separator of a call: the one given, else the one of the LC_NUMERIC locale, as
// boolequ-cli takes it.
char SeparatorOf(const std::optional<Text>& separator) {
  if (!separator) return LocaleDecimalSeparator();
  if (separator->bytes.size() != 1) {
    throw py::value_error("decimal_separator must be exactly one byte");
  }
  return separator->bytes[0];
}

py::int_ IntOf(BigCount count) {
  return py::int_(py::str(BigCountText(count)));
}

py::list DecodedList(const std::vector<std::string>& texts) {
  py::list list;
  for (const std::string& text : texts) list.append(Decoded(text));
  return list;
}

// The variables' values (0 or 1) in the row, then the side's value when one is given.
py::tuple RowTuple(const SolveResult& result, std::uint64_t row,
                   std::optional<Side> side = std::nullopt) {
  const std::size_t n = result.VariableCount();
  py::tuple values(side ? n + 1 : n);
  for (std::size_t i = 0; i < n; ++i) values[i] = py::int_(result.VariableValue(row, i) ? 1 : 0);
  if (side) values[n] = py::int_(result.Value(*side, row) ? 1 : 0);
  return values;
}

// What solve() returns: the immutable result and the texts that were solved, and the overview
// once summary() has computed it, kept with the result that it is derived from.
struct Solution {
  std::shared_ptr<const SolveResult> result;
  std::string left;
  std::string right;
  std::shared_ptr<const AnswerOverview> overview;
  char separator = '.';       // that the sides were compiled with, for a don't-care condition
  double overview_prove = 0;  // the seconds of the proofs that the overview waited for
};

// Solution.rows(): the agreeing rows in the order of the Answer list, each a tuple of the
// variables' values. They are fetched in batches that grow from kFirstBatch, so the first of
// even 2^63 rows comes at once.
class AgreeingRows {
 public:
  explicit AgreeingRows(std::shared_ptr<const SolveResult> result) : result_(std::move(result)) {}

  py::tuple Next() {
    if (at_ == batch_.size()) Fetch();
    return RowTuple(*result_, batch_[at_++]);
  }

 private:
  static constexpr std::size_t kFirstBatch = 64;
  static constexpr std::size_t kLastBatch = 4096;

  // Past the last row it leaves the batch empty, so every later call ends the iteration too.
  void Fetch() {
    at_ = 0;
    const BigCount rest = result_->AgreeingCount() - next_k_;
    batch_.resize(static_cast<std::size_t>(std::min<BigCount>(batch_size_, rest)));
    batch_.resize(
        result_->AgreeingRows(static_cast<std::uint64_t>(next_k_), batch_.data(), batch_.size()));
    if (batch_.empty()) throw py::stop_iteration();
    next_k_ += batch_.size();
    batch_size_ = std::min(2 * batch_size_, kLastBatch);
  }

  std::shared_ptr<const SolveResult> result_;
  BigCount next_k_ = 0;  // the agreeing row after the batch
  std::vector<std::uint64_t> batch_;
  std::size_t at_ = 0;
  std::size_t batch_size_ = kFirstBatch;
};

// Solution.table(side): every row of a side's truth table, from all false to all true.
class TableRows {
 public:
  TableRows(std::shared_ptr<const SolveResult> result, Side side)
      : result_(std::move(result)), side_(side) {}

  py::tuple Next() {
    if (row_ >= result_->RowCount()) throw py::stop_iteration();
    return RowTuple(*result_, static_cast<std::uint64_t>(row_++), side_);
  }

 private:
  std::shared_ptr<const SolveResult> result_;
  Side side_;
  BigCount row_ = 0;
};

// Solution.answer_lines(): the window's Answer list, "Answer" and then one line per agreeing row.
class AnswerLines {
 public:
  explicit AnswerLines(std::shared_ptr<const SolveResult> result) : result_(std::move(result)) {}

  py::str Next() {
    if (line_ > result_->AgreeingCount()) throw py::stop_iteration();
    const BigCount line = line_++;
    if (line == 0) return Decoded(kAnswerHeading);
    return Decoded(AnswerLine(*result_, static_cast<std::uint64_t>(line - 1)));
  }

 private:
  std::shared_ptr<const SolveResult> result_;
  BigCount line_ = 0;
};

py::list Compile(const Text& text, const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  const TokenList tokens = RunInterruptibly([&](const WorkControl& work) {
    const SeparatorLease lease(separator, work);
    TreeStore store;
    return CompileExpression(text.bytes, store);
  });
  return DecodedList(tokens);
}

Solution Solve(const Text& left, const Text& right, const std::string& engine,
               const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  SolveControl control;
  control.engine = EngineNamed(engine);
  std::shared_ptr<const SolveResult> result = RunInterruptibly([&](const WorkControl& work) {
    const SeparatorLease lease(separator, work);
    TreeStore store;
    SolveControl cancellable = control;
    cancellable.cancel = work.cancel;
    return SolveEquation(left.bytes, right.bytes, store, cancellable);
  });
  return Solution{std::move(result), left.bytes, right.bytes, nullptr, separator};
}

SideExplanation Explain(const Text& text, const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  return RunInterruptibly([&](const WorkControl& work) {
    const SeparatorLease lease(separator, work);
    TreeStore store;
    ExplainOptions options;
    options.cancel = work.cancel;
    return ExplainSide(text.bytes, store, options);
  });
}

// The object of `boolequ-cli solve --json` (with --dont-care when a condition is given), read
// back, with the count as an int. The overview without a condition is kept with the result.
py::dict Summary(Solution& solution, const std::optional<Text>& dont_care,
                 std::uint64_t max_products, double prove) {
  if (!(prove >= 0) || prove > OverviewControl::kMostProofSeconds) {
    throw py::value_error(
        "prove must be a number of seconds from 0 to " +
        GroupedText(static_cast<unsigned long long>(OverviewControl::kMostProofSeconds)));
  }
  const bool reusable = !dont_care && solution.overview &&
                        solution.overview->MaxProducts() == max_products &&
                        solution.overview_prove == prove;
  auto [overview, json] = RunInterruptibly(
      [&result = *solution.result, &left = solution.left, &right = solution.right,
       known = reusable ? solution.overview : std::shared_ptr<const AnswerOverview>(), &dont_care,
       separator = solution.separator, max_products, prove](const WorkControl& work) {
        OverviewControl control;
        control.cancel = work.cancel;
        control.max_products = max_products;
        control.WaitForProofs(prove);
        std::shared_ptr<const AnswerOverview> overview = known;
        // A result of many variables without its diagram is solved again for the overview.
        std::shared_ptr<const SolveResult> for_overview;
        if (!overview && !ServesOverview(result)) {
          const SeparatorLease lease(separator, work);
          TreeStore store;
          SolveControl solve;
          solve.cancel = work.cancel;
          solve.need = SolveNeed::kSummary;
          solve.overview_node_budget = OverviewNodeBudget(control);
          for_overview = SolveEquation(left, right, store, solve);
        }
        if (!overview) {
          DontCare condition;
          if (dont_care) {
            const SeparatorLease lease(separator, work);
            TreeStore store;
            condition = CompileDontCare(dont_care->bytes, result.Names(), store);
          }
          overview =
              AnswerOverview::Compute(for_overview ? *for_overview : result, condition, control);
        }
        std::string json;
        const bool whole = WriteJson(*overview, [&](std::string_view piece) {
          json.append(piece);
          return !work.Cancelled();
        });
        if (!whole) throw SolveCancelled();
        return std::make_pair(std::move(overview), std::move(json));
      });
  if (!dont_care) {
    solution.overview = std::move(overview);
    solution.overview_prove = prove;
  }
  py::dict summary = py::module_::import("json").attr("loads")(py::str(json));
  summary["count"] = py::int_(summary["count"]);
  return summary;
}

// The object of `boolequ-cli solve-for --json` for left = right and the system's equations.
py::dict SolveFor(const Text& left, const Text& right, const std::vector<Text>& unknowns,
                  const std::optional<Text>& system, const std::string& engine,
                  const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  std::vector<std::string> names;
  for (const Text& unknown : unknowns) names.push_back(NormalizeToken(unknown.bytes));
  const std::string json = RunInterruptibly([&](const WorkControl& work) {
    const SeparatorLease lease(separator, work);
    std::vector<EquationText> equations{{left.bytes, right.bytes, 0}};
    if (system) {
      for (EquationText& e : ReadEquationSystem(system->bytes)) equations.push_back(std::move(e));
    }
    TreeStore store;
    SolveControl control;
    control.engine = EngineNamed(engine);
    control.cancel = work.cancel;
    const SystemSolve solved = SolveEquationSystem(std::move(equations), store, control);
    OverviewControl overview;
    overview.cancel = work.cancel;
    const auto solution = UnknownsSolution::Compute(*solved.result, names, overview);
    std::string text;
    const bool whole = WriteUnknownsJson(*solution, [&](std::string_view piece) {
      text.append(piece);
      return !work.Cancelled();
    });
    if (!whole) throw SolveCancelled();
    return text;
  });
  return py::module_::import("json").attr("loads")(py::str(json));
}

py::str SolutionRepr(const Solution& solution) {
  const SolveResult& result = *solution.result;
  py::str names = py::str(", ").attr("join")(DecodedList(result.Names()));
  return py::str("<boolequ.Result {}: {}>")
      .format(names, Decoded(VerdictText(result.AgreeingCount(), result.RowCount())));
}

}  // namespace
}  // namespace boolequ::python

PYBIND11_MODULE(_boolequ, module) {
  using namespace boolequ;
  using namespace boolequ::python;

  module.doc() =
      "The compiled part of the package boolequ; import boolequ, which gives the same names.";
  module.attr("__version__") = BOOLEQU_VERSION;
  py::tuple engines(std::size(kEngineNames));
  for (std::size_t i = 0; i < std::size(kEngineNames); ++i) {
    engines[i] = py::str(kEngineNames[i].name.data(), kEngineNames[i].name.size());
  }
  module.attr("ENGINES") = engines;
  module.attr("EngineError") = EngineErrorType();
  py::register_exception_translator(TranslateFailure);

  py::class_<AgreeingRows>(module, "AgreeingRows",
                           "An iterator over the agreeing rows, each a tuple of the variables' "
                           "values (0 or 1).")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &AgreeingRows::Next);
  py::class_<TableRows>(module, "TableRows",
                        "An iterator over a truth table's rows, each a tuple of the variables' "
                        "values and the side's value (0 or 1).")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &TableRows::Next);
  py::class_<AnswerLines>(module, "AnswerLines",
                          "An iterator over the Answer list's lines, as the window shows them.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &AnswerLines::Next);

  py::class_<Solution>(module, "Result",
                       "The answer of one solve: the truth tables of both sides and the rows "
                       "where they agree. It is immutable; its rows and lines are made as they "
                       "are read, so even 2^64 rows take no memory.")
      .def_property_readonly(
          "names", [](const Solution& s) { return DecodedList(s.result->Names()); },
          "The variables, normalized (trimmed, a-z upper-cased) and sorted by bytes.")
      .def_property_readonly(
          "count", [](const Solution& s) { return IntOf(s.result->AgreeingCount()); },
          "The exact number of agreeing assignments (up to 2**64).")
      .def_property_readonly(
          "verdict",
          [](const Solution& s) {
            return Decoded(VerdictText(s.result->AgreeingCount(), s.result->RowCount()));
          },
          "The verdict, as \"The sides agree for 6 of 8 assignments\".")
      .def_property_readonly(
          "header",
          [](const Solution& s) {
            return DecodedList(TableText(s.result, ShownList::kLeftTable).Header());
          },
          "The column captions of the truth tables: the names, then \"Result\".")
      .def_property_readonly(
          "left", [](const Solution& s) { return Decoded(s.left); }, "The left side's text.")
      .def_property_readonly(
          "right", [](const Solution& s) { return Decoded(s.right); }, "The right side's text.")
      .def(
          "value",
          [](const Solution& s, std::string_view side, std::uint64_t row) {
            return s.result->Value(SideNamed(side), row);
          },
          py::arg("side"), py::arg("row"),
          "The value of side \"left\" or \"right\" in a row of its truth table. Rows count from "
          "0 (all variables false) to 2**len(names) - 1 (all true); the first variable is the "
          "most significant bit. A row past the end raises EngineError (row_out_of_range).")
      .def(
          "rows", [](const Solution& s) { return AgreeingRows(s.result); },
          "An iterator over the agreeing assignments in the order of the Answer list, each a "
          "tuple of the variables' values (0 or 1) in the order of names. Made as it is read: "
          "the first row of a 64-variable parity comes at once.")
      .def(
          "table",
          [](const Solution& s, std::string_view side) {
            return TableRows(s.result, SideNamed(side));
          },
          py::arg("side"),
          "An iterator over every row of the truth table of side \"left\" or \"right\": the "
          "variables' values, then the side's value (0 or 1), the columns of header.")
      .def(
          "answer_lines", [](const Solution& s) { return AnswerLines(s.result); },
          "An iterator over the window's Answer list: \"Answer\", then one line per agreeing "
          "row (\"A=0  B=1  \", trailing blanks included; \"(no variables)\" when there are "
          "none).")
      .def(
          "summary", &Summary, py::arg("dont_care") = py::none(),
          py::arg("max_products") = kReadableProducts,
          py::arg("prove") = OverviewControl::kDefaultProofSeconds,
          "The answer overview as a dict with the keys of `boolequ-cli solve --json`: names, "
          "count (an int here), verdict, agree, agree_product_of_sums, differ and form. The "
          "formulas are in the program's syntax and can be solved again. A formula of more "
          "than max_products products (sums) is None, with the keys KEY_left_out (\"products\") "
          "and KEY_products_above, and so is one that the solve's diagram was too large to "
          "read (KEY_left_out \"diagram\"); "
          "max_products=0 computes every formula whole. prove bounds the wait, in seconds, for the "
          "proofs that formulas of 9 to 16 variables are minimal (0: the quick covers), as "
          "--prove does. Computed once per "
          "result; long work releases the GIL and stops on Ctrl+C. Raises EngineError "
          "(too_complex) when the covers outgrow their node limit. With dont_care, a condition "
          "over the sides' variables (as --dont-care takes it), the rows where it holds are "
          "free: the formulas are the shortest that are right on the other rows, and the key "
          "dont_care holds the condition; a variable that neither side uses raises "
          "ValueError.")
      .def("__repr__", &SolutionRepr);

  py::class_<SideExplanation>(module, "Explanation",
                              "How the solver reads one side. str() of it is the text of "
                              "`boolequ-cli explain`.")
      .def_property_readonly(
          "typed", [](const SideExplanation& e) { return Decoded(e.typed); }, "The side as typed.")
      .def_property_readonly(
          "as_read", [](const SideExplanation& e) { return Decoded(e.as_read); },
          "The side as the solver reads it, without the blanks around its parts.")
      .def_property_readonly(
          "parsed", [](const SideExplanation& e) { return Decoded(e.parsed); },
          "The tree after parsing, one indented line per node.")
      .def_property_readonly(
          "differentiated", [](const SideExplanation& e) { return Decoded(e.differentiated); },
          "The tree after the diff calls are expanded.")
      .def_property_readonly(
          "simplified", [](const SideExplanation& e) { return Decoded(e.simplified); },
          "The tree after simplification.")
      .def_property_readonly(
          "tokens", [](const SideExplanation& e) { return Decoded(e.tokens); },
          "The tagged tokens, one per line, the passed-over ones marked.")
      .def_property_readonly(
          "reading", [](const SideExplanation& e) { return Decoded(e.reading); },
          "The expression that the solver evaluates, in the program's syntax.")
      .def_property_readonly(
          "rewrite",
          [](const SideExplanation& e) -> py::object {
            if (e.rewrite.kind != NotationRewrite::Kind::kRewritten) return py::none();
            return Decoded(e.rewrite.text);
          },
          "The text rewritten from other tools' notations into the program's syntax, or None "
          "when it uses none of them or has no reading in them.")
      .def_property_readonly(
          "rewrite_note",
          [](const SideExplanation& e) -> py::object {
            if (e.rewrite.how_read.empty()) return py::none();
            return Decoded(e.rewrite.how_read);
          },
          "How the rewrite read the text, when that may surprise (textbook notation), or None.")
      .def_property_readonly(
          "diagnostics",
          [](const SideExplanation& e) {
            py::list diagnostics;
            for (const Diagnostic& diagnostic : e.diagnostics) {
              diagnostics.append(
                  py::make_tuple(DiagnosticKindName(diagnostic.kind), Decoded(diagnostic.line)));
            }
            return diagnostics;
          },
          "What was passed over or may be read unexpectedly: (kind, line) pairs, kind one of "
          "\"passed_over\", \"note\" and \"hint\", line the whole sentence.")
      .def("__str__", [](const SideExplanation& e) { return Decoded(ExplanationText(e)); })
      .def("__repr__", [](const SideExplanation& e) {
        return py::str("<boolequ.Explanation reading={!r}>").format(Decoded(e.reading));
      });

  module.def("compile", &Compile, py::arg("text"), py::arg("decimal_separator") = py::none(),
             "The tagged token list of the text, as `boolequ-cli compile` prints it: the tree "
             "after parsing, differentiation and simplification, in pre-order. "
             "decimal_separator (one byte) reads and writes numbers; None takes the one of the "
             "LC_NUMERIC locale, as boolequ-cli does. Raises EngineError.");
  module.def("solve", &Solve, py::arg("left"), py::arg("right"), py::arg("engine") = "auto",
             py::arg("decimal_separator") = py::none(),
             "Solves the Boolean equation left = right: + is OR, * is AND, / is XOR, not(...) "
             "is NOT, 0 and 1 are constants, any other name is a variable (at most 64).\n\n"
             "engine: \"auto\" builds decision diagrams and enumerates every row (up to 30 "
             "variables) when they grow too large; \"diagram\" and \"enumerate\" force one "
             "way. decimal_separator as for compile(). The solve releases the GIL and stops "
             "on Ctrl+C (KeyboardInterrupt).\n\n"
             "Raises EngineError (its kind names the failure: too_many_variables, too_complex, "
             "a compile's) and MemoryError.\n\n"
             ">>> r = solve('a+b*c', 'b+a*c')\n"
             ">>> r.count\n6\n"
             ">>> next(r.rows())\n(0, 0, 0)");
  module.def("solve_for", &SolveFor, py::arg("left"), py::arg("right"), py::arg("unknowns"),
             py::kw_only(), py::arg("system") = py::none(), py::arg("engine") = "auto",
             py::arg("decimal_separator") = py::none(),
             "Solves left = right, and the equations of `system` (a text of one LEFT = RIGHT a "
             "line, \"#\" starting a comment), for the unknowns (names, in elimination order), "
             "as `boolequ-cli solve-for --json` does: a dict with solvable_when (the "
             "consistency condition), bounds (per unknown: unknown, lower, upper, determined), "
             "solution (per unknown: unknown, parameter, formula, with the free parameters "
             "T1, T2, ...), parameters and check (\"identity\").\n\n"
             "Raises EngineError (unknown_not_used, equation_line, too_complex, a compile's).\n\n"
             ">>> solve_for('a*x+b', 'c', ['x'])['bounds'][0]['lower']\n'not(B)*C'");
  module.def("explain", &Explain, py::arg("text"), py::arg("decimal_separator") = py::none(),
             "How the solver reads the text: the tree after each stage, the tokens, the "
             "Boolean reading and the diagnostics, as `boolequ-cli explain` prints them. "
             "Raises EngineError when the text does not compile.");
}
