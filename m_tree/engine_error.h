// The system's failures: one exception type that carries the exact text the user sees,
// and one factory per message. Every failure of a compile or a solve is raised from here.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace boolequ {

class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

// "List index out of bounds (%d)": the number is the requested index less the child count.
EngineError ListIndexError(long long index_minus_count);
// "'%s' is not a valid floating point value"
EngineError InvalidFloatError(std::string_view text);
// "'%s' is not a valid integer value"
EngineError InvalidIntegerError(std::string_view text);
EngineError DivisionByZeroError();    // "Floating point division by zero"
EngineError InvalidOperationError();  // "Invalid floating point operation"
EngineError OverflowError();          // "Floating point overflow"

// Limits of our own, beyond the language of expressions.
EngineError TooManyNodesError(std::size_t limit);
EngineError TooManyVariablesError(std::size_t count, std::size_t limit);
EngineError TextTooLongError(std::size_t limit);

// Failures of the window program.
EngineError OutOfMemoryError();                    // "Out of memory"
EngineError SaveFileError(std::string_view path);  // "Cannot write the file '%s'"

}  // namespace boolequ
