// The limits of a solve: how many variables each way of solving takes. Each bounds the size of
// what the solve holds, which doubles with every variable.
#pragma once

#include <cstddef>

namespace boolequ {

// A solve with more variables fails with "Too many variables: N (at most 64)": a row is one
// 64-bit word, a variable one of its bits.
inline constexpr std::size_t kMaxVariables = 64;
// The enumeration of all rows holds two bitsets of 2^n bits: it stops at 30 variables (two
// bitsets of 128 MB).
inline constexpr std::size_t kMaxEnumeratedVariables = 30;
// Above this many variables an answer overview is read from the solve's diagram only (its
// 2^n rows are too many to read), so the plan of an overview tries the diagram alone first.
inline constexpr std::size_t kMaxOverviewRowsVariables = 20;

}  // namespace boolequ
