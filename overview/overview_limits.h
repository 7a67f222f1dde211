// The limits of an overview: up to how many variables each of its parts works on the truth
// table itself, whose 2^n rows grow too many beyond them.
#pragma once

#include <cstddef>

namespace boolequ {

// Up to this many variables the minimum is always proven, however long it takes.
inline constexpr std::size_t kAlwaysMinimalVariables = 8;
// Truth tables up to this many variables are minimised exactly (when time allows).
inline constexpr std::size_t kMaxMinimisedVariables = 16;
// Tables up to this many variables are improved (a table of 2^16 rows is 8 KB).
inline constexpr std::size_t kMaxImprovedVariables = 16;
// Up to this many variables an overview tells the rows of its don't-care condition.
inline constexpr std::size_t kMaxDontCareRowsVariables = 16;
// A Karnaugh map shows 2 to 6 variables: up to 4 maps of 4 x 4 cells.
inline constexpr std::size_t kMinKarnaughVariables = 2;
inline constexpr std::size_t kMaxKarnaughVariables = 6;

}  // namespace boolequ
