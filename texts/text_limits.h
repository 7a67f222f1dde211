// The limits of the texts read as input: how large a truth table may be.
#pragma once

#include <cstddef>

namespace boolequ {

// A table lists its 2^n rows: up to 20 variables (a CSV of about 45 MB, two bitsets of 128 KB).
inline constexpr std::size_t kMaxTableVariables = 20;
// The most bytes of a table's text; more fail before any reading.
inline constexpr std::size_t kMaxTableBytes = std::size_t{1} << 27;

}  // namespace boolequ
