/*
 * Pairs a kind with a finished message and returns the exception by value; raising it is left to
 * the caller's throw. Texts passed in are copied into the message, so the exception does not
 * depend on the caller's buffers. Numbers go through GroupedText, except the list index, which
 * keeps plain digits. Building a message allocates, so std::bad_alloc can come out of a factory in
 * place of its error.
 */
#include "m_tree/engine_error.h"

#include <cstring>

#include "m_tree/count_text.h"

namespace boolequ {

// Signed, because a negative index gives a negative number: index -1 on a node with 2 children
// reads "(-3)", index 2 on the same node "(0)".
EngineError ListIndexError(long long index_minus_count) {
  return EngineError(ErrorKind::kListIndex,
                     "List index out of bounds (" + std::to_string(index_minus_count) + ")");
}

namespace {
// "'<text>'<rest>", built by appends (g++ 12 warns falsely on chained + of a string_view).
std::string Quoted(std::string_view text, std::string_view rest) {
  std::string message;
  // The 2 is for the quotes, so the appends below need no further allocation.
  message.reserve(text.size() + rest.size() + 2);
  message.append(1, '\'').append(text).append(1, '\'').append(rest);
  return message;
}
}  // namespace

// TextToFloat passes its whole input, so blanks around the number show inside the quotes. It also
// uses this error for a well-formed number beyond the extended range.
EngineError InvalidFloatError(std::string_view text) {
  return EngineError(ErrorKind::kInvalidFloat,
                     Quoted(text, " is not a valid floating point value"));
}

EngineError InvalidIntegerError(std::string_view text) {
  return EngineError(ErrorKind::kInvalidInteger, Quoted(text, " is not a valid integer value"));
}

// FoldResult picks this for 5/0, and InvalidOperationError for 0/0.
EngineError DivisionByZeroError() {
  return EngineError(ErrorKind::kDivisionByZero, "Floating point division by zero");
}

EngineError InvalidOperationError() {
  return EngineError(ErrorKind::kInvalidOperation, "Invalid floating point operation");
}

// Raised both for an operand beyond the double range, before any computing, and for a fold whose
// result is infinite.
EngineError OverflowError() {
  return EngineError(ErrorKind::kOverflow, "Floating point overflow");
}

// The limit is the largest size still allowed: 1000000 reads "would exceed 1,000,000 nodes".
EngineError TooManyNodesError(std::size_t limit) {
  return EngineError(ErrorKind::kTooManyNodes, "Expression too large: its tree would exceed " +
                                                   GroupedText(limit) + " nodes");
}

// Shares kTooComplex with the four factories that follow, so a caller that tests only Kind()
// cannot tell a node budget from a deadline; the message alone does.
EngineError TooComplexError(std::size_t variables, std::size_t node_limit) {
  return EngineError(ErrorKind::kTooComplex, "Too complex to solve over " + GroupedText(variables) +
                                                 " variables: the decision diagram passed " +
                                                 GroupedText(node_limit) + " nodes");
}

EngineError TooComplexInTimeError(std::size_t variables, std::size_t seconds) {
  return EngineError(ErrorKind::kTooComplex,
                     "Too complex to solve over " + GroupedText(variables) +
                         " variables: the decision diagram took more than " + GroupedText(seconds) +
                         " seconds");
}

EngineError SatGaveUpError(std::size_t variables) {
  return EngineError(ErrorKind::kTooComplex, "Too complex to decide over " +
                                                 GroupedText(variables) +
                                                 " variables: the search for a row passed its "
                                                 "deadline");
}

EngineError OverviewTooComplexError(std::size_t variables, std::size_t node_limit) {
  return EngineError(ErrorKind::kTooComplex, "Too complex for an overview over " +
                                                 GroupedText(variables) +
                                                 " variables: its decision diagrams passed " +
                                                 GroupedText(node_limit) + " nodes");
}

EngineError OverviewWithoutDiagramError(std::size_t variables) {
  return EngineError(ErrorKind::kTooComplex, "Too complex for an overview over " +
                                                 GroupedText(variables) +
                                                 " variables without the solve's decision diagram");
}

EngineError TextTooLongError(std::size_t limit) {
  return EngineError(ErrorKind::kTextTooLong,
                     "Expression text too long: more than " + GroupedText(limit) + " bytes");
}

// Shares its kind with RowsBeyondLimitError, so Kind() does not tell the two apart.
EngineError TooManyVariablesError(std::size_t count, std::size_t limit) {
  return EngineError(ErrorKind::kTooManyVariables, "Too many variables: " + GroupedText(count) +
                                                       " (at most " + GroupedText(limit) + ")");
}

// The message names the limit first, though the count is the first parameter. Both have the same
// type, so swapped arguments would compile: count 40 and limit 24 read "up to 24 variables: this
// solve has 40".
EngineError RowsBeyondLimitError(std::size_t count, std::size_t limit) {
  return EngineError(ErrorKind::kTooManyVariables, "Rows are listed up to " + GroupedText(limit) +
                                                       " variables: this solve has " +
                                                       GroupedText(count));
}

// The count comes as text and is appended as it stands, so its grouping is up to the caller, while
// the row is grouped here: row 12345 with "1,024" gives "Row 12,345 is out of range: there are
// 1,024".
EngineError RowOutOfRangeError(unsigned long long row, std::string_view count) {
  std::string message = "Row " + GroupedText(row) + " is out of range: there are ";
  return EngineError(ErrorKind::kRowOutOfRange, message.append(count));
}

EngineError EquationLineError(std::size_t line, std::size_t equals) {
  std::string message = "Line " + GroupedText(line);
  // Any count but 0 takes the second wording, so a line with exactly one "=" must not be reported
  // through here.
  message += equals == 0 ? " holds no \"=\"" : " holds more than one \"=\"";
  message += ": each line of a system is one equation LEFT = RIGHT";
  return EngineError(ErrorKind::kEquationLine, message);
}

EngineError UnknownNotUsedError(std::string_view name) {
  std::string message = "The unknown ";
  message.append(name).append(" occurs in no equation");
  return EngineError(ErrorKind::kUnknownNotUsed, message);
}

EngineError DontCareUnusedVariableError(std::string_view name) {
  std::string message = "The don't-care condition uses ";
  message.append(name).append(", which neither side uses");
  return EngineError(ErrorKind::kDontCare, message);
}

EngineError TableLineError(std::size_t line, std::string_view what) {
  std::string message = "Line " + GroupedText(line) + ": ";
  return EngineError(ErrorKind::kTable, message.append(what));
}

EngineError TableEmptyError() {
  return EngineError(ErrorKind::kTable,
                     "The table is empty: its first line names the variables, then the result");
}

EngineError TableTooLongError(std::size_t limit) {
  return EngineError(ErrorKind::kTable,
                     "The table is too long: more than " + GroupedText(limit) + " bytes");
}

// The error number is a parameter, not read from errno here, because building the message may
// itself change errno.
EngineError TextFileError(std::string_view path, int error_number) {
  std::string message = "Cannot read the file '";
  // The system's text is copied at once, since a later strerror call may overwrite it.
  message.append(path).append("': ").append(std::strerror(error_number));
  return EngineError(ErrorKind::kTextFile, message);
}

// The sentence becomes the message unchanged, with no prefix or quotes, so it must already read as
// a complete text for the user.
EngineError NoReadingError(std::string_view sentence) {
  return EngineError(ErrorKind::kNoReading, std::string(sentence));
}

}  // namespace boolequ
