#include "m_tree/engine_error.h"

namespace boolequ {

EngineError ListIndexError(long long index_minus_count) {
  return EngineError("List index out of bounds (" + std::to_string(index_minus_count) + ")");
}

namespace {
// "'<text>'<rest>", built by appends (g++ 12 warns falsely on chained + of a string_view).
std::string Quoted(std::string_view text, std::string_view rest) {
  std::string message;
  message.reserve(text.size() + rest.size() + 2);
  message.append(1, '\'').append(text).append(1, '\'').append(rest);
  return message;
}
}  // namespace

EngineError InvalidFloatError(std::string_view text) {
  return EngineError(Quoted(text, " is not a valid floating point value"));
}

EngineError InvalidIntegerError(std::string_view text) {
  return EngineError(Quoted(text, " is not a valid integer value"));
}

EngineError DivisionByZeroError() {
  return EngineError("Floating point division by zero");
}

EngineError InvalidOperationError() {
  return EngineError("Invalid floating point operation");
}

EngineError OverflowError() {
  return EngineError("Floating point overflow");
}

EngineError TooManyNodesError(std::size_t limit) {
  return EngineError("Expression too large: its tree would exceed " + std::to_string(limit) +
                     " nodes");
}

EngineError TooManyVariablesError(std::size_t count, std::size_t limit) {
  return EngineError("Too many variables: " + std::to_string(count) + " (at most " +
                     std::to_string(limit) + ")");
}

EngineError TextTooLongError(std::size_t limit) {
  return EngineError("Expression text too long: more than " + std::to_string(limit) + " bytes");
}

EngineError OutOfMemoryError() {
  return EngineError("Out of memory");
}

EngineError SaveFileError(std::string_view path) {
  std::string message = "Cannot write the file ";
  return EngineError(message.append(Quoted(path, "")));
}

}  // namespace boolequ
