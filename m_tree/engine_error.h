// The failures of the engine, the solver, the overview and the readers of texts: one exception
// type that carries a kind, for callers to test, and the exact text that the user reads. Each
// message has one factory below, the only place where it is written; the table of kinds says
// how each face names a kind. Failures of the window and of boolequ-cli that only they show
// live with them.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace boolequ {

enum class ErrorKind {
  // The language's own failures, raised by a compile.
  kListIndex,         // a tree node asked for a child that it does not have
  kInvalidFloat,      // a text that the number conversion cannot read
  kInvalidInteger,    // a text that the integer conversion cannot read
  kDivisionByZero,    // a fold divides by zero
  kInvalidOperation,  // a fold has no real result (0/0, sqrt of a negative, ...)
  kOverflow,          // a fold's result is too large for the number format
  // Limits of our own, beyond the language of expressions.
  kTooManyNodes,      // a compile's tree would pass the store's node limit
  kTextTooLong,       // a text longer than the parser accepts
  kTooManyVariables,  // a solve with more variables than it can take
  kTooComplex,        // a solve whose decision diagram passed its node budget, with no way left
  kRowOutOfRange,     // a row or agreeing-row number past the end of a result
  kEquationLine,      // a line of a system of equations that is no LEFT = RIGHT
  kUnknownNotUsed,    // an unknown to solve for that no equation uses
  // Failures of the inputs beside the equation.
  kDontCare,   // a don't-care condition over a variable that neither side uses
  kTable,      // a text that is no truth table, or one too long to read
  kTextFile,   // a file that cannot be opened or read
  kNoReading,  // a text in other tools' notations that has no reading in them
};

// How the faces name a kind: its name in Python's error.kind, the Python exception that it is
// raised as, and the exit status of boolequ-cli. boolequ.EngineError is a subclass of
// ValueError, so a caller that catches ValueError catches every kind.
struct FailureKind {
  ErrorKind kind;
  std::string_view name;
  std::string_view python_class;
  int exit_code;
};

inline constexpr std::array kFailureKinds = {
    FailureKind{ErrorKind::kListIndex, "list_index", "EngineError", 1},
    FailureKind{ErrorKind::kInvalidFloat, "invalid_float", "EngineError", 1},
    FailureKind{ErrorKind::kInvalidInteger, "invalid_integer", "EngineError", 1},
    FailureKind{ErrorKind::kDivisionByZero, "division_by_zero", "EngineError", 1},
    FailureKind{ErrorKind::kInvalidOperation, "invalid_operation", "EngineError", 1},
    FailureKind{ErrorKind::kOverflow, "overflow", "EngineError", 1},
    FailureKind{ErrorKind::kTooManyNodes, "too_many_nodes", "EngineError", 1},
    FailureKind{ErrorKind::kTextTooLong, "text_too_long", "EngineError", 1},
    FailureKind{ErrorKind::kTooManyVariables, "too_many_variables", "EngineError", 1},
    FailureKind{ErrorKind::kTooComplex, "too_complex", "EngineError", 1},
    FailureKind{ErrorKind::kRowOutOfRange, "row_out_of_range", "EngineError", 1},
    FailureKind{ErrorKind::kEquationLine, "equation_line", "EngineError", 1},
    FailureKind{ErrorKind::kUnknownNotUsed, "unknown_not_used", "EngineError", 1},
    FailureKind{ErrorKind::kDontCare, "dont_care", "EngineError", 1},
    FailureKind{ErrorKind::kTable, "table", "EngineError", 1},
    FailureKind{ErrorKind::kTextFile, "text_file", "EngineError", 1},
    FailureKind{ErrorKind::kNoReading, "no_reading", "EngineError", 1},
};

// The row of the kind: the table lists the kinds in their order, each once.
constexpr const FailureKind& FailureKindOf(ErrorKind kind) {
  return kFailureKinds[static_cast<std::size_t>(kind)];
}

constexpr bool FailureKindsInOrder() {
  for (std::size_t i = 0; i < kFailureKinds.size(); ++i) {
    if (static_cast<std::size_t>(kFailureKinds[i].kind) != i) return false;
  }
  return static_cast<std::size_t>(ErrorKind::kNoReading) + 1 == kFailureKinds.size();
}
static_assert(FailureKindsInOrder(), "kFailureKinds lists every ErrorKind once, in order");

class EngineError : public std::runtime_error {
 public:
  EngineError(ErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  ErrorKind Kind() const noexcept { return kind_; }

 private:
  ErrorKind kind_;
};

// "Out of memory": what a caller that catches std::bad_alloc reports, written without
// allocating a message.
inline constexpr char kOutOfMemoryMessage[] = "Out of memory";

// "List index out of bounds (%d)": the number is the requested index less the child count.
EngineError ListIndexError(long long index_minus_count);
// "'%s' is not a valid floating point value"
EngineError InvalidFloatError(std::string_view text);
// "'%s' is not a valid integer value"
EngineError InvalidIntegerError(std::string_view text);
EngineError DivisionByZeroError();    // "Floating point division by zero"
EngineError InvalidOperationError();  // "Invalid floating point operation"
EngineError OverflowError();          // "Floating point overflow"

// "Expression too large: its tree would exceed %d nodes"
EngineError TooManyNodesError(std::size_t limit);
// "Expression text too long: more than %d bytes"
EngineError TextTooLongError(std::size_t limit);
// "Too many variables: %d (at most %d)"
EngineError TooManyVariablesError(std::size_t count, std::size_t limit);
// "Rows are listed up to %d variables: this solve has %d", of a solve beyond them that was
// asked for its count alone (kind kTooManyVariables).
EngineError RowsBeyondLimitError(std::size_t count, std::size_t limit);
// "Too complex to solve over %d variables: the decision diagram passed %d nodes"
EngineError TooComplexError(std::size_t variables, std::size_t node_limit);
// The same for a diagram that ran out of its time.
EngineError TooComplexInTimeError(std::size_t variables, std::size_t seconds);
// "Too complex to decide over %d variables: the search for a row passed its deadline"
EngineError SatGaveUpError(std::size_t variables);
// "Too complex for an overview over %d variables: its decision diagrams passed %d nodes": the
// overview's formulas outgrew its node limit after the solve succeeded.
EngineError OverviewTooComplexError(std::size_t variables, std::size_t node_limit);
// "Too complex for an overview over %d variables without the solve's decision diagram": a
// result of the enumeration, whose rows are too many to read for an overview.
EngineError OverviewWithoutDiagramError(std::size_t variables);
// "Line N holds no \"=\": each line of a system is one equation LEFT = RIGHT" when `equals`
// is 0, "Line N holds more than one \"=\": ..." when it is 2 or more.
EngineError EquationLineError(std::size_t line, std::size_t equals);
// "The unknown NAME occurs in no equation".
EngineError UnknownNotUsedError(std::string_view name);
// "Row %d is out of range: there are %d"
EngineError RowOutOfRangeError(unsigned long long row, std::string_view count);

// "The don't-care condition uses NAME, which neither side uses", NAME as our syntax writes it.
EngineError DontCareUnusedVariableError(std::string_view name);
// "Line N: WHAT": a line of a table that is no row of it.
EngineError TableLineError(std::size_t line, std::string_view what);
// "The table is empty: its first line names the variables, then the result"
EngineError TableEmptyError();
// "The table is too long: more than N bytes", for a table that its reader never sees whole.
EngineError TableTooLongError(std::size_t limit);
// "Cannot read the file 'PATH': REASON", REASON the system's text for the error number.
EngineError TextFileError(std::string_view path, int error_number);
// The rewrite's sentence on where and why a text has no reading in other tools' notations
// ("No reading at character N: ..."), which the notation layer writes.
EngineError NoReadingError(std::string_view sentence);

}  // namespace boolequ
