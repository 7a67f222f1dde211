// Numbers of rows: a solve of n variables has 2^n rows, and 2^64 needs one bit more than a
// row number holds.
#pragma once

#include <string>

namespace boolequ {

__extension__ typedef unsigned __int128 BigCount;

// The decimal digits of the count ("0", "18446744073709551616").
std::string BigCountText(BigCount count);

// The same with the thousands grouped by commas when it has more than four digits
// ("2000", "20,000"), as the texts of ours that people read write counts.
std::string GroupedCountText(BigCount count);

}  // namespace boolequ
