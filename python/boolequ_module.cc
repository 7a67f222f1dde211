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
#include "overview/answer_overview.h"
#include "python/python_text.h"
#include "python/run_interruptibly.h"
#include "solve/big_count.h"
#include "solve/equation_system.h"
#include "solve/solve_types.h"
#include "solve/work_control.h"
#include "texts/explain_side.h"
#include "texts/sat_verdict_text.h"
#include "texts/system_table.h"
#include "texts/table_reader.h"
#include "texts/table_text.h"
#include "use_cases/boolequ.h"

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
  // The docstring of Explanation.diagnostics lists the same three strings and has to follow a
  // change here.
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
  // The handle does not own its reference and nothing releases it, so the type lives as long as
  // the process and no destructor touches Python after the interpreter has shut down.
  static const py::handle type =
      PyErr_NewExceptionWithDoc("boolequ.EngineError", kEngineErrorDoc, PyExc_ValueError, nullptr);
  // A null result means that Python has an error set, which error_already_set picks up and carries
  // out.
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

// The match is exact, so "Left" is refused. Solution.table calls this before it makes its
// iterator, so a wrong side raises at the call and not at the first row.
Side SideNamed(std::string_view name) {
  if (name == "left") return Side::kLeft;
  if (name == "right") return Side::kRight;
  throw py::value_error("side must be \"left\" or \"right\"");
}

// The decimal separator of a call: the one given, else the one of the LC_NUMERIC locale, as
// boolequ-cli takes it.
char SeparatorOf(const std::optional<Text>& separator) {
  if (!separator) return LocaleDecimalSeparator();
  // The length is counted in bytes, not characters: a comma passes, while an empty text or a
  // character encoded in several bytes is refused.
  if (separator->bytes.size() != 1) {
    throw py::value_error("decimal_separator must be exactly one byte");
  }
  return separator->bytes[0];
}

// A count of any size, from its decimal digits.
py::int_ IntOf(const std::string& digits) {
  return py::int_(py::str(digits));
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
  // The tuple gets its final size here and each slot is filled once. Row 5 of three variables
  // gives (1, 0, 1), and with a side that is true there (1, 0, 1, 1), since the first variable is
  // the most significant bit.
  py::tuple values(side ? n + 1 : n);
  for (std::size_t i = 0; i < n; ++i) values[i] = py::int_(result.VariableValue(row, i) ? 1 : 0);
  if (side) values[n] = py::int_(result.Value(*side, row) ? 1 : 0);
  return values;
}

// What solve() returns: the immutable result and the request that was solved, and the
// overview once summary() has computed it, kept with the result that it is derived from.
struct Solution {
  Solved solved;
  EquationsRequest request;
  std::shared_ptr<const AnswerOverview> overview;
  double overview_prove = 0;  // the seconds of the proofs that the overview waited for
};

// Solution.rows(): the agreeing rows in the order of the Answer list, each a tuple of the
// variables' values. They are fetched in batches that grow from kFirstBatch, so the first of
// even 2^63 rows comes at once.
// Beyond 64 variables they come from the agreement's diagram, one at a time.
class AgreeingRows {
 public:
  explicit AgreeingRows(std::shared_ptr<const SolveResult> result) : result_(std::move(result)) {}
  explicit AgreeingRows(std::shared_ptr<const AgreementDiagram> agreement)
      : beyond_(std::move(agreement)) {}

  py::tuple Next() {
    if (!result_) return BeyondTuple(beyond_.Next());
    if (at_ == batch_.size()) Fetch();
    return RowTuple(*result_, batch_[at_++]);
  }

 private:
  // The batch sizes run 64, 128, 256 and so on up to 4096 and stay there, so an iterator holds at
  // most 4096 row numbers however many rows agree.
  static constexpr std::size_t kFirstBatch = 64;
  static constexpr std::size_t kLastBatch = 4096;

  // Past the last row it leaves the batch empty, so every later call ends the iteration too.
  void Fetch() {
    at_ = 0;
    // With 100 agreeing rows the first batch asks for 64, the second for the smaller of 128 and
    // 36, and the third for 0.
    const BigCount rest = result_->AgreeingCount() - next_k_;
    // The minimum is taken as a BigCount and only then narrowed; it is at most kLastBatch, so the
    // cast loses nothing. Narrowing the rest first would turn 2^64 into 0 and end the iteration
    // before its first row.
    batch_.resize(static_cast<std::size_t>(std::min<BigCount>(batch_size_, rest)));
    // The second resize cuts the batch to the number of rows that were really written. After the
    // last of 2^64 rows next_k_ casts to 0, but the size passed is then 0 as well, so the rows do
    // not start over.
    batch_.resize(
        result_->AgreeingRows(static_cast<std::uint64_t>(next_k_), batch_.data(), batch_.size()));
    // Thrown before next_k_ and batch_size_ change; pybind11 turns it into Python's StopIteration.
    if (batch_.empty()) throw py::stop_iteration();
    next_k_ += batch_.size();
    batch_size_ = std::min(2 * batch_size_, kLastBatch);
  }

  static py::tuple BeyondTuple(const std::vector<bool>* row) {
    if (row == nullptr) throw py::stop_iteration();
    py::tuple values(row->size());
    for (std::size_t i = 0; i < row->size(); ++i) values[i] = py::int_((*row)[i] ? 1 : 0);
    return values;
  }

  std::shared_ptr<const SolveResult> result_;
  AgreeingRowCursor beyond_{nullptr};
  BigCount next_k_ = 0;  // the agreeing row after the batch
  // Row numbers of the truth table, not positions among the agreeing rows; RowTuple reads the
  // variables' values from them.
  std::vector<std::uint64_t> batch_;
  // The place in batch_ of the next row to hand out.
  std::size_t at_ = 0;
  // The most rows that the next Fetch asks for.
  std::size_t batch_size_ = kFirstBatch;
};

// Solution.table(side): every row of a side's truth table, from all false to all true; of a
// system ("system"), every row with each side's value and whether all equations hold.
class TableRows {
 public:
  TableRows(std::shared_ptr<const SolveResult> result, Side side)
      : result_(std::move(result)), side_(side) {}
  TableRows(std::shared_ptr<const SolveResult> result, std::shared_ptr<const SystemSolve> system)
      : result_(std::move(result)), system_(std::move(system)) {}

  py::tuple Next() {
    if (row_ >= result_->RowCount()) throw py::stop_iteration();
    const auto row = static_cast<std::uint64_t>(row_++);
    if (!system_) return RowTuple(*result_, row, side_);
    const std::size_t n = result_->VariableCount();
    const std::size_t sides = system_->sides.size();
    py::tuple values(n + sides + 1);
    for (std::size_t i = 0; i < n; ++i)
      values[i] = py::int_(result_->VariableValue(row, i) ? 1 : 0);
    for (std::size_t side = 0; side < sides; ++side) {
      values[n + side] = py::int_(system_->SideValues(side, row) & 1);
    }
    // A system's result holds, as its left side, whether every equation holds.
    values[n + sides] = py::int_(result_->Value(Side::kLeft, row) ? 1 : 0);
    return values;
  }

 private:
  std::shared_ptr<const SolveResult> result_;
  std::shared_ptr<const SystemSolve> system_;
  Side side_ = Side::kLeft;
  // Wider than 64 bits because 64 variables give 2^64 rows: a 64-bit counter would wrap to 0 and
  // the end would never be reached.
  BigCount row_ = 0;
};

// Solution.answer_lines(): the window's Answer list, "Answer" and then one line per agreeing row.
class AnswerLines {
 public:
  explicit AnswerLines(std::shared_ptr<const SolveResult> result) : result_(std::move(result)) {}
  // Beyond 64 variables, from the agreement's diagram.
  AnswerLines(std::shared_ptr<const EquationCount> count,
              std::shared_ptr<const AgreementDiagram> agreement)
      : count_(std::move(count)), beyond_(std::move(agreement)) {}

  py::str Next() {
    if (!result_) {
      if (line_++ == 0) return Decoded(kAnswerHeading);
      const std::vector<bool>* row = beyond_.Next();
      if (row == nullptr) throw py::stop_iteration();
      return Decoded(AnswerLineOf(count_->names, *row));
    }
    if (line_ > result_->AgreeingCount()) throw py::stop_iteration();
    const BigCount line = line_++;
    if (line == 0) return Decoded(kAnswerHeading);
    return Decoded(AnswerLine(*result_, static_cast<std::uint64_t>(line - 1)));
  }

 private:
  std::shared_ptr<const SolveResult> result_;
  std::shared_ptr<const EquationCount> count_;
  AgreeingRowCursor beyond_{nullptr};
  BigCount line_ = 0;
};

py::list Compile(const Text& text, const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  const TokenList tokens = RunInterruptibly(
      [&](const WorkControl& work) { return CompileText(text.bytes, separator, work); });
  return DecodedList(tokens);
}

// The request of solve() and solve_for(): left = right, and the system's equations.
EquationsRequest RequestOf(const std::optional<Text>& left, const std::optional<Text>& right,
                           const std::optional<Text>& system, const std::string& engine,
                           const std::optional<Text>& decimal_separator) {
  if (left.has_value() != right.has_value()) {
    throw py::value_error("left and right must be given together");
  }
  if (!left && !system) throw py::value_error("left and right are required without a system");
  EquationsRequest request;
  request.engine = engine;
  EngineNamed(engine);  // a name that is none of the engines fails before any work
  request.decimal_separator = SeparatorOf(decimal_separator);
  request.with_sides = left.has_value();
  if (left) {
    request.left = left->bytes;
    request.right = right->bytes;
  }
  if (system) request.system = system->bytes;
  return request;
}

Solution Solve(const std::optional<Text>& left, const std::optional<Text>& right,
               const std::string& engine, const std::optional<Text>& decimal_separator,
               const std::optional<Text>& system, bool rows) {
  Solution solution;
  solution.request = RequestOf(left, right, system, engine, decimal_separator);
  if (!rows) {
    // One build gives the count and the diagram that lists the rows beyond 64 variables.
    solution.request.need = SolveNeed::kCount;
    solution.request.rows_beyond_limit = true;
  }
  solution.solved = RunInterruptibly([&request = solution.request](const WorkControl& work) {
    WorkControl control = work;
    control.progress = nullptr;
    return SolveEquations(request, control);
  });
  return solution;
}

// The result that rows are read from (RowsOf: none of a count beyond 64 variables).
std::shared_ptr<const SolveResult> RowsResult(const Solution& solution) {
  RowsOf(solution.solved);
  return solution.solved.result;
}

std::shared_ptr<const SideExplanation> Explain(const Text& text,
                                               const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  return RunInterruptibly(
      [&](const WorkControl& work) { return ExplainText(text.bytes, separator, work); });
}

py::dict JsonObject(const std::string& json) {
  return py::module_::import("json").attr("loads")(py::str(json));
}

// The text that a writer gives, stopped when the call is interrupted.
template <typename Write>
std::string WrittenText(const WorkControl& work, Write write) {
  std::string text;
  const bool whole = write([&](std::string_view piece) {
    text.append(piece);
    return !work.Cancelled();
  });
  if (!whole) throw SolveCancelled();
  return text;
}

// The object of `boolequ-cli solve --json` (with --dont-care when a condition is given), read
// back, with the count as an int. The overview without a condition is kept with the result.
py::dict Summary(Solution& solution, const std::optional<Text>& dont_care,
                 std::uint64_t max_products, double prove, const std::string& syntax) {
  OverviewRequest request;
  request.max_products = max_products;
  request.prove_seconds = prove;
  if (dont_care) request.dont_care = dont_care->bytes;
  SummaryForm form;
  form.lines = false;
  form.json = true;
  form.syntax = syntax;
  const bool reusable = !dont_care && solution.overview &&
                        solution.overview->MaxProducts() == max_products &&
                        solution.overview_prove == prove;
  auto [overview, json] = RunInterruptibly(
      [&solution, known = reusable ? solution.overview : std::shared_ptr<const AnswerOverview>(),
       &request, &form](const WorkControl& work) {
        std::shared_ptr<const AnswerOverview> overview = known;
        if (!overview) {
          overview = OverviewOf(solution.request, solution.solved, request, work);
        }
        std::string json = WrittenText(
            work, [&](const TextSink& sink) { return WriteOverview(*overview, form, sink); });
        return std::make_pair(std::move(overview), std::move(json));
      });
  if (!dont_care) {
    solution.overview = std::move(overview);
    solution.overview_prove = prove;
  }
  py::dict summary = JsonObject(json);
  summary["count"] = py::int_(summary["count"]);
  return summary;
}

// The object of `boolequ-cli solve-for --json` for left = right and the system's equations.
py::dict SolveFor(const std::optional<Text>& left, const std::optional<Text>& right,
                  const std::vector<Text>& unknowns, const std::optional<Text>& system,
                  const std::string& engine, const std::optional<Text>& decimal_separator) {
  SolveForRequest request;
  request.equations = RequestOf(left, right, system, engine, decimal_separator);
  for (const Text& unknown : unknowns) request.unknowns.push_back(unknown.bytes);
  const std::string json = RunInterruptibly([&](const WorkControl& work) {
    const auto solution = SolveForUnknowns(request, work);
    return WrittenText(work,
                       [&](const TextSink& sink) { return WriteSolution(*solution, true, sink); });
  });
  return JsonObject(json);
}

// The names of the agreements in decide()'s dict.
py::str AgreementName(SatAgreement agreement) {
  switch (agreement) {
    case SatAgreement::kEveryAssignment:
      return py::str("every");
    case SatAgreement::kNever:
      return py::str("never");
    case SatAgreement::kSome:
      break;
  }
  return py::str("some");
}

// A row of the verdict as a tuple of 0 and 1, or None.
py::object RowOrNone(const std::optional<std::vector<bool>>& row) {
  if (!row) return py::none();
  py::tuple values(row->size());
  for (std::size_t i = 0; i < row->size(); ++i) values[i] = py::int_((*row)[i] ? 1 : 0);
  return values;
}

// A verdict with its rows as decide() and Result.witness give it: names, agreement, verdict,
// differ_at and agree_at.
py::dict DecisionDict(const Decided& decided) {
  py::dict verdict;
  verdict["names"] = DecodedList(decided.names);
  verdict["agreement"] = AgreementName(decided.verdict.agreement);
  verdict["verdict"] = Decoded(std::string(SatVerdictText(decided.verdict.agreement)));
  verdict["differ_at"] = RowOrNone(decided.verdict.differing_row);
  verdict["agree_at"] = RowOrNone(decided.verdict.agreeing_row);
  return verdict;
}

// The verdict of `boolequ-cli solve --verdict` as a dict.
py::dict Decide(const std::optional<Text>& left, const std::optional<Text>& right,
                const std::optional<Text>& system, const std::optional<Text>& decimal_separator) {
  const EquationsRequest request =
      RequestOf(left, right, system, std::string(EngineNameList()[0]), decimal_separator);
  return DecisionDict(
      RunInterruptibly([&](const WorkControl& work) { return DecideEquations(request, work); }));
}

// The text rewritten into this program's syntax, as `boolequ-cli rewrite` prints it.
py::str Rewrite(const Text& text, const std::optional<Text>& decimal_separator) {
  const char separator = SeparatorOf(decimal_separator);
  const Rewritten rewritten = RunInterruptibly(
      [&](const WorkControl& work) { return RewriteText(text.bytes, separator, work); });
  return Decoded(rewritten.text);
}

// The formulas of a truth table, as `boolequ-cli from-table --summary` prints them, from the
// CSV text or the file that it names.
py::dict FromTable(const Text& table, bool is_path) {
  FromTableRequest request;
  request.csv = is_path ? ReadTableFile(table.bytes) : table.bytes;
  py::dict formulas;
  const auto texts = RunInterruptibly([&](const WorkControl& work) {
    const auto overview = FormulaOfTable(request, work);
    std::vector<std::string> texts;
    for (const AnswerFormula formula :
         {AnswerFormula::kAgree, AnswerFormula::kAgreeProductOfSums}) {
      texts.push_back(WrittenText(work, [&](const TextSink& sink) {
        return overview->Write(formula, FormulaSyntax::kProgram, sink);
      }));
    }
    texts.emplace_back(overview->FormText());
    return texts;
  });
  formulas["sum_of_products"] = Decoded(texts[0]);
  formulas["product_of_sums"] = Decoded(texts[1]);
  formulas["form"] = Decoded(texts[2]);
  return formulas;
}

py::str SolutionRepr(const Solution& solution) {
  py::str names = py::str(", ").attr("join")(DecodedList(NamesOf(solution.solved)));
  return py::str("<boolequ.Result {}: {}>").format(names, Decoded(VerdictOf(solution.solved)));
}

}  // namespace
}  // namespace boolequ::python

PYBIND11_MODULE(_boolequ, module) {
  using namespace boolequ;
  using namespace boolequ::python;

  module.doc() =
      "The compiled part of the package boolequ; import boolequ, which gives the same names.";
  module.attr("__version__") = BOOLEQU_VERSION;
  const auto names_tuple = [](const std::vector<std::string_view>& names) {
    py::tuple tuple(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      tuple[i] = py::str(names[i].data(), names[i].size());
    }
    return tuple;
  };
  module.attr("ENGINES") = names_tuple(EngineNameList());
  module.attr("SYNTAXES") = names_tuple(SyntaxNameList());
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
          "names", [](const Solution& s) { return DecodedList(NamesOf(s.solved)); },
          "The variables, normalized (trimmed, a-z upper-cased) and sorted by bytes.")
      .def_property_readonly(
          "count", [](const Solution& s) { return IntOf(AgreeingCountText(s.solved)); },
          "The exact number of agreeing assignments, of any size.")
      .def_property_readonly(
          "verdict", [](const Solution& s) { return Decoded(VerdictOf(s.solved)); },
          "The verdict, as \"The sides agree for 6 of 8 assignments\".")
      .def_property_readonly(
          "header",
          [](const Solution& s) {
            return DecodedList(TableText(RowsResult(s), ShownList::kLeftTable).Header());
          },
          "The column captions of the truth tables: the names, then \"Result\".")
      .def_property_readonly(
          "system_header",
          [](const Solution& s) -> py::object {
            if (!s.solved.system) return py::none();
            return DecodedList(SystemTableWriter(*s.solved.system).Header());
          },
          "The column captions of a system's table (table(\"system\")): the names, each "
          "side's text, \"all hold\"; None for the result of one equation.")
      .def_property_readonly(
          "witness", [](const Solution& s) { return DecisionDict(WitnessesOf(s.solved)); },
          "The verdict with its first rows, in the dict of decide(): differ_at is the first row "
          "where the sides differ and agree_at the first where they agree (the first of "
          "rows()), each checked on both sides, or None. Up to 64 variables; at once at any "
          "size.")
      .def_property_readonly(
          "left", [](const Solution& s) { return Decoded(s.request.left); },
          "The left side's text.")
      .def_property_readonly(
          "right", [](const Solution& s) { return Decoded(s.request.right); },
          "The right side's text.")
      .def(
          "value",
          [](const Solution& s, std::string_view side, std::uint64_t row) {
            return RowsResult(s)->Value(SideNamed(side), row);
          },
          py::arg("side"), py::arg("row"),
          "The value of side \"left\" or \"right\" in a row of its truth table. Rows count from "
          "0 (all variables false) to 2**len(names) - 1 (all true); the first variable is the "
          "most significant bit. A row past the end raises EngineError (row_out_of_range).")
      .def(
          "rows",
          [](const Solution& s) {
            return s.solved.agreement ? AgreeingRows(s.solved.agreement)
                                      : AgreeingRows(RowsResult(s));
          },
          "An iterator over the agreeing assignments in the order of the Answer list, each a "
          "tuple of the variables' values (0 or 1) in the order of names. Made as it is read: "
          "the first row of a 64-variable parity comes at once, and of a rows=False result "
          "beyond 64 variables too.")
      .def(
          "table",
          [](const Solution& s, std::string_view side) {
            if (side == "system") {
              if (!s.solved.system) throw py::value_error("the result is no system's");
              return TableRows(RowsResult(s), s.solved.system);
            }
            return TableRows(RowsResult(s), SideNamed(side));
          },
          py::arg("side"),
          "An iterator over every row of the truth table of side \"left\" or \"right\": the "
          "variables' values, then the side's value (0 or 1), the columns of header. Of a "
          "system (solve(system=...)), side \"system\" gives each row with the value of every "
          "equation's left and right side and last whether all equations hold, the table of "
          "`boolequ-cli solve --system --tables`.")
      .def(
          "answer_lines",
          [](const Solution& s) {
            return s.solved.agreement ? AnswerLines(s.solved.count, s.solved.agreement)
                                      : AnswerLines(RowsResult(s));
          },
          "An iterator over the window's Answer list: \"Answer\", then one line per agreeing "
          "row (\"A=0  B=1  \", trailing blanks included; \"(no variables)\" when there are "
          "none).")
      .def(
          "summary", &Summary, py::arg("dont_care") = py::none(),
          py::arg("max_products") = kReadableProducts,
          py::arg("prove") = OverviewControl::kDefaultProofSeconds, py::arg("syntax") = "program",
          "The answer overview as a dict with the keys of `boolequ-cli solve --json`: names, "
          "count (an int here), verdict, agree, agree_product_of_sums, differ and form. The "
          "formulas are in the program's syntax and can be solved again. A formula of more "
          "than max_products products (sums) is None, with the keys KEY_left_out (\"products\") "
          "and KEY_products_above, and so is one that the solve's diagram was too large to "
          "read (KEY_left_out \"diagram\"); "
          "max_products=0 computes every formula whole. prove bounds the wait, in seconds, for the "
          "proofs that formulas of 9 to 16 variables are minimal (0: the quick covers), as "
          "--prove does. syntax writes the formulas in one of SYNTAXES (\"latex\", \"c\", ...), as "
          "--syntax does. Computed once per "
          "result; long work releases the GIL and stops on Ctrl+C. Raises EngineError "
          "(too_complex) when the covers outgrow their node limit. With dont_care, a condition "
          "over the sides' variables (as --dont-care takes it), the rows where it holds are "
          "free: the formulas are the shortest that are right on the other rows, and the key "
          "dont_care holds the condition; a variable that neither side uses raises "
          "ValueError.")
      .def("__repr__", &SolutionRepr);

  py::class_<SideExplanation, std::shared_ptr<SideExplanation>>(
      module, "Explanation",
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
      .def_property_readonly(
          "sentences",
          [](const SideExplanation& e) {
            py::list sentences;
            for (const Diagnostic& diagnostic : e.diagnostics) {
              sentences.append(Decoded(diagnostic.plain));
            }
            return sentences;
          },
          "The diagnostics in plain words, as the window shows them: one sentence each, in the "
          "order of diagnostics, without the engine's tags; a hint's begins with \"Hint: \".")
      .def("__str__", [](const SideExplanation& e) { return Decoded(ExplanationText(e)); })
      .def("__repr__", [](const SideExplanation& e) {
        return py::str("<boolequ.Explanation reading={!r}>").format(Decoded(e.reading));
      });

  module.def("compile", &Compile, py::arg("text"), py::arg("decimal_separator") = py::none(),
             "The tagged token list of the text, as `boolequ-cli compile` prints it: the tree "
             "after parsing, differentiation and simplification, in pre-order. "
             "decimal_separator (one byte) reads and writes numbers; None takes the one of the "
             "LC_NUMERIC locale, as boolequ-cli does. Raises EngineError.");
  module.def("solve", &Solve, py::arg("left") = py::none(), py::arg("right") = py::none(),
             py::arg("engine") = "auto", py::arg("decimal_separator") = py::none(), py::kw_only(),
             py::arg("system") = py::none(), py::arg("rows") = true,
             "Solves the Boolean equation left = right: + is OR, * is AND, / is XOR, not(...) "
             "is NOT, 0 and 1 are constants, any other name is a variable (at most 64).\n\n"
             "rows=False solves for count and verdict alone, which one equation has over any "
             "number of variables while its decision diagram fits; beyond 64 variables its "
             "rows() and answer_lines() come from that diagram in the same order, while tables "
             "and the summary raise EngineError (too_many_variables).\n\n"
             "engine: \"auto\" builds decision diagrams and enumerates every row (up to 30 "
             "variables) when they grow too large; \"diagram\" and \"enumerate\" force one "
             "way. system: a text of further equations, one LEFT = RIGHT a line (\"#\" starts a "
             "comment), as `boolequ-cli solve --system` reads them; left and right may then be "
             "left out. decimal_separator as for compile(). The solve releases the GIL and stops "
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
  module.def("decide", &Decide, py::arg("left") = py::none(), py::arg("right") = py::none(),
             py::kw_only(), py::arg("system") = py::none(),
             py::arg("decimal_separator") = py::none(),
             "Decides left = right (and the equations of `system`, as for solve()) by a "
             "satisfiability search, with no limit on the variables, as `boolequ-cli solve "
             "--verdict` does: a dict with names, agreement (\"every\", \"never\" or \"some\"), "
             "verdict (the sentence), differ_at (a row where the sides differ, one 0 or 1 per "
             "name, or None when there is none) and agree_at (a row where they agree, or None). "
             "Each row is checked by evaluating both sides on it. The search releases the GIL "
             "and stops on Ctrl+C (KeyboardInterrupt).\n\n"
             "Raises EngineError (a compile's kinds, equation_line, too_complex) and "
             "MemoryError.\n\n"
             ">>> d = decide('a*b', 'a+b')\n"
             ">>> d['agreement'], d['names']\n('some', ['A', 'B'])");
  module.def(
      "rewrite", &Rewrite, py::arg("text"), py::arg("decimal_separator") = py::none(),
      "The text rewritten from other tools' notations (&, |, !, ~, ', ^, ->, ==, and, or, "
      "not, ...) into this program's syntax, as `boolequ-cli rewrite` prints it; a text "
      "that uses none of them comes back unchanged. Raises EngineError (no_reading) when "
      "the text has no reading in them. decimal_separator as for compile(): the constants that "
      "the engine folds as numbers are read with it.\n\n"
      ">>> rewrite('a|b&!c')\n'A+B*not(C)'");
  module.def("_from_table", &FromTable, py::arg("table"), py::arg("is_path"),
             "The formulas of a truth table; from_table() is the call to use.");
  module.def("explain", &Explain, py::arg("text"), py::arg("decimal_separator") = py::none(),
             "How the solver reads the text: the tree after each stage, the tokens, the "
             "Boolean reading and the diagnostics, as `boolequ-cli explain` prints them. "
             "Raises EngineError when the text does not compile.");
}
